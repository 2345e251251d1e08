#pragma once

#include <array>
#include <string_view>

// The seven sounds of the program. Each one is a WAV file in the sound folder;
// the enumerator's comment gives the file name without ".wav".
enum class Cue {
    Stop,     // "0": played before a case screen is left and before the program ends
    Beat,     // "1": the monitor's beep at a QRS complex
    FlatLine, // "2": the flat-line alarm of the cardiac-arrest case
    MusicA,   // "11"
    MusicB,   // "12"
    Right,    // "Im": a right answer in the quiz
    Wrong,    // "Buzz": a wrong answer in the quiz
};

inline constexpr std::array<Cue, 7> kAllCues = {Cue::Stop,   Cue::Beat,   Cue::FlatLine, Cue::MusicA,
                                                Cue::MusicB, Cue::Right,  Cue::Wrong};

// The player's flag values: play and wait, play in the background,
// play and wait but stay silent when the file cannot be played.
enum class PlayMode : int {
    Sync = 0,      // SND_SYNC
    Async = 1,     // SND_ASYNC
    NoDefault = 2, // SND_NODEFAULT
};

// A cue together with the mode it is played in.
struct SoundCue {
    Cue cue = Cue::Beat;
    PlayMode mode = PlayMode::Sync;
    friend constexpr bool operator==(const SoundCue &, const SoundCue &) = default;
};

// The cue's name as the user sees it in the sound folder: "0", "1", "2", "11", "12", "Im", "Buzz".
std::string_view cueName(Cue cue);
// The file name, the name followed by ".wav".
std::string_view cueFileName(Cue cue);
// The mode each cue is normally played in.
PlayMode usualMode(Cue cue);
inline SoundCue usualCue(Cue cue) { return {cue, usualMode(cue)}; }

// Music loops: cue 11 restarts every 38250 ms, cue 12 every 47550 ms.
int musicIntervalMs(Cue music);
