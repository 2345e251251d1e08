#!/usr/bin/env bash
# check_deb.sh DEB_DIR APP_ID: the Debian package's control fields and its files.
set -euo pipefail
dir=$1 id=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
debs=("$dir"/quorvel_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one quorvel_*.deb in $dir"
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quorvel ] || fail "Package: $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = education ] || fail "Section: $(field Section)"
[ -n "$(field Version)" ] && [ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ] ||
  fail "Version, Maintainer and Description must be set"

# The summary, then the long description, each line indented once.
description=$(field Description)
[ "$(sed -n 2p <<<"$description")" = " Quorvel teaches nursing and medical students 27 heart rhythms, in" ] &&
  ! grep -q '^  ' <<<"$description" || fail "Description: $description"

# Depends: the libraries, found by dpkg-shlibdeps with their versions, and what is only loaded
# at run time.
depends=$(field Depends)
echo "Depends: $depends"
for package in libqt6widgets6 libqt6gui6 libqt6network6 libqt6printsupport6 libqt6sql6 libqt6core6 libsdl2-2.0-0 libsndfile1 libc6 libstdc++6; do
  [[ ", $depends," == *", $package (>= "* ]] || fail "Depends lacks $package with its version"
done
for package in qt6-qpa-plugins libqt6sql6-sqlite qt6-translations-l10n fonts-arphic-gbsn00lp fonts-arphic-gkai00mp fonts-cwtex-fs fonts-wqy-microhei fonts-dejavu-core; do
  [[ ", $depends," == *", $package,"* ]] || fail "Depends lacks $package"
done

# The maintainer scripts, executable.
dpkg-deb -I "$deb" >"$dir/info.txt"
for script in postinst postrm; do
  grep -Eq "^ +[0-9]+ bytes, +[0-9]+ lines +\* +$script +#!/bin/sh" "$dir/info.txt" ||
    fail "$script missing or not executable: $(cat "$dir/info.txt")"
done

# The files: exactly these, all under /usr (the sound folder is written by postinst, not shipped).
dpkg-deb -c "$deb" | awk '{print $NF}' | grep -v '/$' | sort >"$dir/files.txt"
expected=$(printf '%s\n' ./usr/bin/quorvel ./usr/bin/quorvel-gallery ./usr/bin/quorvel-sounds \
  "./usr/share/applications/$id.desktop" "./usr/share/metainfo/$id.metainfo.xml" \
  "./usr/share/icons/hicolor/"{32x32,64x64,128x128,256x256}"/apps/$id.png" \
  ./usr/share/doc/quorvel/{copyright,changelog.gz} ./usr/share/man/man1/{quorvel,quorvel-sounds,quorvel-gallery}.1.gz |
  sort)
[ "$(cat "$dir/files.txt")" = "$expected" ] || fail "files differ: $(diff <(echo "$expected") "$dir/files.txt")"
dpkg-deb -c "$deb" | awk '$1 ~ /^-/ && $6 ~ /usr\/bin\// && $1 != "-rwxr-xr-x" {bad=1} END {exit bad}' ||
  fail "programs not 0755"
echo "package $(basename "$deb"): fields and files as expected"
