#!/usr/bin/env bash
# The soak: the program for hours of virtual time under a random stream of events, its memory
# sampled every ten virtual minutes once every screen and picture has been drawn:
#   scripts/soak.sh [HOURS [SEED]]     (8 hours, seed 1 by default)
# Needs a build (./test.sh or cmake --build build --target quorvel_soak).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
exec "$top/build/tests/app/quorvel_soak" "${1:-8}" "${2:-1}"
