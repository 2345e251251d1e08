#pragma once

#include "sound/wav_decoder.h"

// The sound played in place of a file that cannot be played: a soft falling two-note tone of
// about 0.3 s, unlike any of the program's own cues.
DecodedSound defaultTone();
