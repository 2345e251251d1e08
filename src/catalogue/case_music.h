#pragma once

#include "sound/sound_cue.h"

// The music cue of each case screen's music loop; the loop's interval follows from the cue.
// Case numbers run from 1 to 27.
Cue caseMusicCue(int caseNumber);
// The case index plays music A.
inline constexpr Cue kIndexMusicCue = Cue::MusicA;
