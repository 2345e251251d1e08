#!/usr/bin/env bash
# Sets up and starts Quorvel: installs what is missing, builds into build/, puts the seven sound
# files into the sound folder where they are missing (never replacing one), and starts the program.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
source "$top/scripts/setup.sh"

quorvel_install_packages "${QUORVEL_PACKAGES[@]}"
quorvel_build "$top" quorvel quorvel-sounds

# The program plays its sounds from this fixed folder at the root of the file system.
sound_dir="/QuorvelSetup/Quorvel教学软件"
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
"$top/build/quorvel-sounds" "$fresh"
for name in 0.wav 1.wav 2.wav 11.wav 12.wav Im.wav Buzz.wav; do
  target="$sound_dir/$name"
  if [ -e "$target" ] || [ -L "$target" ]; then
    continue
  fi
  if [ -w "$sound_dir" ] || { [ ! -e "$sound_dir" ] && [ -w / ]; }; then
    install -D -m 0644 "$fresh/$name" "$target"
  else
    quorvel_as_root install -D -m 0644 "$fresh/$name" "$target"
  fi
done
# Folders made on the way are readable by everyone, whatever the umask.
for dir in "/QuorvelSetup" "$sound_dir"; do
  [ "$(stat -c %a "$dir")" = 755 ] || quorvel_as_root chmod 0755 "$dir" 2>/dev/null || true
done

exec "$top/build/quorvel"
