#!/usr/bin/env bash
# Sets up and runs every test of Quorvel headless; the last line is CTest's summary.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
source "$top/scripts/setup.sh"

quorvel_install_packages "${QUORVEL_PACKAGES[@]}"
quorvel_build "$top"

cd "$top/build"
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
set +e
ctest --output-on-failure -j2 2>&1 | tee ctest.log
status=${PIPESTATUS[0]}
set -e
grep -E 'tests passed' ctest.log | tail -n 1
exit "$status"
