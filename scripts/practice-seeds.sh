#!/bin/sh
# Draws many practice strips of every rhythm, as the CTest run draws 50: each held to its rhythm's
# criteria on the pixels, to its ranges and to differ from the others; and as many reasons held to
# what the pixels show. Prints, per rhythm, the seeds that failed (replay one with
# QUORVEL_PRACTICE_FIRST_SEED=seed QUORVEL_PRACTICE_SEEDS=1) and ends with the tests' summary.
#
#   scripts/practice-seeds.sh [SEEDS [FIRST_SEED [BUILD_DIR]]]     (default: 1000 1 build)
set -eu
seeds=${1:-1000}
first=${2:-1}
build=${3:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
cmake --build "$build" -j2 --target test_fresh_strips >/dev/null
program="$build/tests/strips/test_fresh_strips"
echo "practice strips: $seeds seeds per rhythm from seed $first, and $seeds reasons"
start=$(date +%s)
status=0
QT_QPA_PLATFORM=offscreen QUORVEL_PRACTICE_SEEDS=$seeds QUORVEL_PRACTICE_FIRST_SEED=$first "$program" \
    >"$build/practice-seeds.log" 2>&1 || status=$?
grep -a -E "strips of rhythm|reasons failed" "$build/practice-seeds.log" || echo "no strip and no reason failed"
grep -a -E "^\[  (PASSED|FAILED)  \]" "$build/practice-seeds.log"
echo "$(($(date +%s) - start)) s; the whole output in $build/practice-seeds.log"
exit $status
