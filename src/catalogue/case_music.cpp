#include "catalogue/case_music.h"

Cue caseMusicCue(int caseNumber)
{
    // Cases 2 to 8 and 24 to 26 play music B; all others music A.
    const bool musicB = (caseNumber >= 2 && caseNumber <= 8) || (caseNumber >= 24 && caseNumber <= 26);
    return musicB ? Cue::MusicB : Cue::MusicA;
}
