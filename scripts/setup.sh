#!/usr/bin/env bash
# Installs the Debian packages the program needs to build, run and be tested, when missing.
# Sourced by run.sh and test.sh.
set -euo pipefail

# libqt6sql6-sqlite: Qt SQL's SQLite driver, which keeps the learner history (the headers of Qt SQL
# come with qt6-base-dev, and so do Qt PrintSupport's, with libqt6printsupport6 and its printing
# plugin for the print dialog). qt6-translations-l10n: Qt's own texts (its dialogs, a message box's
# buttons) in Chinese.
QUORVEL_PACKAGES=(
  build-essential cmake pkg-config
  clang libclang-rt-dev lld
  qt6-base-dev libsdl2-dev libsndfile1-dev
  libqt6sql6-sqlite qt6-translations-l10n
  libgtest-dev googletest libbenchmark-dev
  fonts-arphic-gbsn00lp fonts-arphic-gkai00mp fonts-cwtex-fs fonts-wqy-microhei fonts-dejavu-core
)
# Packaging and its checks: the Debian package, the menu entry and metainfo validators, and a
# virtual display to start the installed program on.
QUORVEL_PACKAGES+=(dpkg-dev file desktop-file-utils appstream xvfb openbox x11-utils xdotool imagemagick)
# The walk through the whole program from outside: the same display, the window manager's close and
# activate requests, and the X connection of its ping (the backdrop sets its window states through
# it too).
QUORVEL_PACKAGES+=(wmctrl libxcb1-dev)
# Debian's own checker of the package, and man, which reads the manual pages as a user would.
QUORVEL_PACKAGES+=(lintian man-db)
# The case book read back as a user would: its pages rendered, its text and fonts listed.
QUORVEL_PACKAGES+=(poppler-utils)

quorvel_as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

quorvel_install_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if ! quorvel_as_root apt-get install -y -q "${missing[@]}"; then
    quorvel_as_root apt-get update -q
    quorvel_as_root apt-get install -y -q "${missing[@]}"
  fi
}

# quorvel_build TOP [TARGET...]: configures build/ and builds the targets (all when none given).
quorvel_build() {
  local top=$1; shift
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$top/build" -j"$(nproc)" "${targets[@]}"
}

# quorvel_build_sanitized TOP: the second build, in build-asan/ with clang: the program and every
# test under AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz target; no benchmarks.
quorvel_build_sanitized() {
  local top=$1
  CC=clang CXX=clang++ cmake -S "$top" -B "$top/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUORVEL_SANITIZE=ON -DQUORVEL_BUILD_BENCH=OFF >/dev/null
  cmake --build "$top/build-asan" -j"$(nproc)"
}
