/*
 * Writes down each play in order, then tells the optional observer.
 */
#include "sound/recording_player.h"

void RecordingPlayer::play(const std::string &path, PlayMode mode)
{
    plays.push_back({path, mode});
    if (onPlay)
        onPlay(plays.back());
}
