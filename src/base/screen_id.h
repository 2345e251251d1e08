#pragma once

#include "common/case_count.h"

#include <QString>

#include <vector>

// The program's screens: the backdrop, the title, the 27 case screens, the case index, the quiz,
// the learner's record and practice.
enum class ScreenKind { Backdrop, Title, Case, Index, Quiz, Record, Practice };

struct ScreenId {
    ScreenKind kind = ScreenKind::Title;
    int caseNumber = 0; // 1..27 for a case screen, else 0

    static constexpr ScreenId backdrop() { return {ScreenKind::Backdrop, 0}; }
    static constexpr ScreenId title() { return {ScreenKind::Title, 0}; }
    static constexpr ScreenId caseScreen(int number) { return {ScreenKind::Case, number}; }
    static constexpr ScreenId index() { return {ScreenKind::Index, 0}; }
    static constexpr ScreenId quiz() { return {ScreenKind::Quiz, 0}; }
    static constexpr ScreenId record() { return {ScreenKind::Record, 0}; }
    static constexpr ScreenId practice() { return {ScreenKind::Practice, 0}; }

    friend constexpr bool operator==(const ScreenId &, const ScreenId &) = default;
};


// The screen's form name: Form28 the backdrop, Form1 the title, Form2 .. Form27 cases 1 to 26,
// Form31 case 27, Form30 the case index, Form29 the quiz, Form32 the learner's record, Form33
// practice.
QString formName(ScreenId id);

// Every screen of the set but the backdrop: the title, cases 1 to 27, the case index, the quiz,
// the learner's record, practice.
std::vector<ScreenId> allScreens();
