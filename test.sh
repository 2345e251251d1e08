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
  quorvel_build_sanitized "$top"
  builds+=("$top/build-asan")
fi

suite="$top/build/suite"
mkdir -p "$suite"
printf 'subdirs("%s")\n' "${builds[@]}" > "$suite/CTestTestfile.cmake"
cd "$suite"
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
set +e
ctest --output-on-failure -j2 2>&1 | tee ctest.log
status=${PIPESTATUS[0]}
set -e
grep -E 'tests passed' ctest.log | tail -n 1
exit "$status"
