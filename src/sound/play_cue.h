#pragma once

#include "sound/sound_cue.h"

#include <QString>

#include <functional>
#include <string>

class CuePlayer;

// playCue is the one way the program plays a sound. Every cue is played from the fixed folder
// "\QuorvelSetup\Quorvel教学软件\" at the root of the current drive; on POSIX systems the root of
// the file system plays the drive's part, so cue 11 is "/QuorvelSetup/Quorvel教学软件/11.wav".
// For tests of the whole program only, QUORVEL_TEST_SOUND_DIR in the environment names a folder
// that holds the seven files in place of that one; users never need it.
void playCue(Cue cue, PlayMode mode);
inline void playCue(SoundCue cue) { playCue(cue.cue, cue.mode); }

namespace sound {

// The player every cue goes to (not owned); without one, cues are silent.
void setPlayer(CuePlayer *player);
CuePlayer *player();

// The folder that stands for the drive's root. Tests point it at a folder of their own.
void setSoundRoot(const QString &root);
// A cue's full path, as text and as handed to the player (the file system's encoding).
QString cuePath(Cue cue);
const std::string &encodedCuePath(Cue cue);

// Runs before a synchronous cue blocks the thread: the screen is brought up to date first, so that
// the picture stands still where the sound is.
void setBeforeBlocking(std::function<void()> hook);

} // namespace sound
