#!/usr/bin/env bash
# A long random stream of events over the real screens, the program's rules checked after each:
#   scripts/event-stream.sh [EVENTS [SEED]]     (100000 events, seed 1 by default)
# A failure prints its seed and event number and the command that repeats it. Needs a build
# (./test.sh or cmake --build build --target test_event_stream).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
events=${1:-100000}
seed=${2:-1}
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
# The learner history goes to a folder of the run's own, never the real home.
XDG_DATA_HOME=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-stream.XXXXXX")
export XDG_DATA_HOME
trap 'rm -rf "$XDG_DATA_HOME"' EXIT
export QUORVEL_STREAM_EVENTS=$events QUORVEL_STREAM_SEED=$seed
SECONDS=0
set +e
"$top/build/tests/app/test_event_stream" --gtest_filter='Seeds/RandomStreamTest.EveryRuleHoldsAfterEveryEvent/0'
status=$?
echo "$events events, seed $seed: $SECONDS s"
exit "$status"
