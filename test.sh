#!/usr/bin/env bash
# Sets up and runs every test of Quorvel headless: the plain build's tests and, unless
# QUORVEL_SKIP_SANITIZERS=1 (ignored under CI=true), the same tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/, names starting "asan.") with a bounded run of the
# sound-file fuzzer (QUORVEL_FUZZ_SECONDS, 60 by default). One CTest run holds them all: the last
# line is its summary, the exit status that of every test.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
source "$top/scripts/setup.sh"

quorvel_install_packages "${QUORVEL_PACKAGES[@]}"
quorvel_build "$top"
builds=("$top/build")
if [ "${QUORVEL_SKIP_SANITIZERS:-0}" = 1 ] && [ "${CI:-}" != true ]; then
  echo "QUORVEL_SKIP_SANITIZERS=1: the sanitizer build and the fuzzer are left out"
else
  # The walks from outside wait on the program more than they work: they walk now, on the plain
  # build, while the sanitizer build compiles, and the CTest run below reports what they found.
  export QUORVEL_WALK_RESULTS="$top/build/walk-results"
  rm -rf "$QUORVEL_WALK_RESULTS"
  mkdir -p "$QUORVEL_WALK_RESULTS"
  (cd "$top/build" && QUORVEL_WALK_EARLY=1 exec setsid ctest -L '^walk$' >"$QUORVEL_WALK_RESULTS/ctest.log" 2>&1) &
  walks=$!
  trap 'kill -- -"$walks" 2>/dev/null || true' EXIT
  # One build after the other: side by side, four compilers on two cores took longer (measured:
  # 12 min 50 s against 11 min 13 s for the two in turn).
  quorvel_build_sanitized "$top"
  builds+=("$top/build-asan")
fi

suite="$top/build/suite"
mkdir -p "$suite"
printf 'subdirs("%s")\n' "${builds[@]}" > "$suite/CTestTestfile.cmake"
cd "$suite"
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
# Each build names its tests apart; a name given twice would hide one of the two results.
twice=$(ctest -N | sed -n 's/^ *Test *#[0-9]*: //p' | sort | uniq -d)
if [ -n "$twice" ]; then
  echo "Tests registered twice in one run:" $twice >&2
  exit 1
fi
set +e
ctest --output-on-failure -j2 2>&1 | tee ctest.log
status=${PIPESTATUS[0]}
set -e
grep -E 'tests passed' ctest.log | tail -n 1
exit "$status"
