#pragma once

#include "app/screen.h"
#include "sound/music_loop.h"

// One case study screen, configured by its case number: Form2 .. Form27 for cases 1 to 26,
// Form31 for case 27.
class CaseScreen : public Screen {
    Q_OBJECT
public:
    CaseScreen(ScreenSet &screens, int caseNumber);

    int caseNumber() const { return m_caseNumber; }
    MusicLoop &musicLoop() { return m_music; }

    // Leaving the case: the music loop is switched off, the stop cue plays to its end, then the
    // target is shown.
    void leaveTo(ScreenId target);
    // Command14: the next case, or the quiz after the last case.
    void goNext();
    // Command15: the case index.
    void goToIndex();

private:
    int m_caseNumber;
    MusicLoop m_music;
};
