/*
 * A default destructor, and a prepare that loads nothing ahead.
 */
#include "sound/cue_player.h"

CuePlayer::~CuePlayer() = default;

void CuePlayer::prepare(const std::vector<std::string> &) {}
