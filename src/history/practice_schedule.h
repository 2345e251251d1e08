#pragma once

#include "history/history_model.h"
#include "rhythm/rhythms.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Practice's schedule of spaced retrieval over the 27 rhythms, as plain logic: which rhythm the
// next strip shows. Within a session it counts strips; across sessions it counts days. Its rule is
// a table (practice_schedule.cpp); nothing here knows Qt or SQL.

// What the learner history keeps of one rhythm for practice.
struct PracticeCard {
    ecg::Rhythm rhythm = ecg::Rhythm::NormalSinusRhythm;
    int box = 0;                  // the Leitner box: 0 never answered right (or wrong last), 1 … up
    int answered = 0;
    int right = 0;
    std::optional<Moment> lastRight; // when last answered right
    std::optional<Moment> lastSeen;
    friend bool operator==(const PracticeCard &, const PracticeCard &) = default;
};

// One practice answer as the store keeps it.
struct PracticeAnswerRecord {
    std::string id;        // UUID
    std::string sessionId; // UUID of the practice session (one visit of the screen)
    ecg::Rhythm rhythm = ecg::Rhythm::NormalSinusRhythm;  // what the strip showed
    ecg::Rhythm chosen = ecg::Rhythm::NormalSinusRhythm;
    std::uint64_t seed = 0;  // the strip's seed: the strip can be drawn again
    bool hard = false;       // answered among all 27 rather than four options
    bool correct = false;
    std::int64_t answerMs = 0;
    Moment when;
};

class PracticeSchedule {
public:
    // The cards the history holds (rhythms missing are new), the moment the session begins, and
    // the seed of its random choices.
    PracticeSchedule(const std::vector<PracticeCard> &cards, Moment sessionStart, std::uint64_t seed);

    // The rhythm of the next strip.
    ecg::Rhythm next();
    // The answer to the strip `next` gave; returns the rhythm's card as it now stands, to keep.
    PracticeCard answered(ecg::Rhythm rhythm, bool right, Moment when);

    const PracticeCard &card(ecg::Rhythm rhythm) const;
};
