#!/usr/bin/env bash
# check_install.sh BUILD APP_ID: `cmake --install` under a chosen prefix and under DESTDIR puts
# the program, its two tools, the menu entry, the icon at four sizes, the metainfo, the copyright,
# the changelog and a manual page for each program in place, all valid, and writes nothing else (the sound folder belongs to the package and ./run.sh).
set -euo pipefail
build=$1 id=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# PNG width and height, from the header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }

check_tree() {
  local root=$1
  for tool in quorvel quorvel-sounds quorvel-gallery; do
    [ -x "$root/bin/$tool" ] || fail "$root/bin/$tool is not installed"
  done
  local desktop=$root/share/applications/$id.desktop
  local metainfo=$root/share/metainfo/$id.metainfo.xml
  [ -f "$desktop" ] || fail "no menu entry $desktop"
  [ -f "$metainfo" ] || fail "no metainfo $metainfo"
  for size in 32 64 128 256; do
    local icon=$root/share/icons/hicolor/${size}x${size}/apps/$id.png
    [ -f "$icon" ] || fail "no icon $icon"
    [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "$icon is $(png_size "$icon"), not ${size}x${size}"
  done
  desktop-file-validate "$desktop" || fail "desktop-file-validate finds fault with $desktop"
  appstreamcli validate --no-net --explain "$metainfo" || fail "appstreamcli finds fault with $metainfo"
  [ -f "$root/share/doc/quorvel/copyright" ] || fail "no copyright file"
  gzip -t "$root/share/doc/quorvel/changelog.gz" || fail "no changelog.gz"
  for tool in quorvel quorvel-sounds quorvel-gallery; do
    local page=$root/share/man/man1/$tool.1.gz
    gzip -t "$page" || fail "no manual page $page"
    # The page as man shows it, with groff's warnings as failures.
    local shown
    shown=$(zcat "$page" | LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l - 2>&1 >/dev/null) ||
      fail "man cannot show $page"
    [ -z "$shown" ] || fail "man finds fault with $page: $shown"
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES; do
      zcat "$page" | grep -qx "\.SH $section" || fail "$page has no $section section"
    done
  done
  zcat "$root/share/man/man1/quorvel.1.gz" | grep -qF "/QuorvelSetup/Quorvel教学软件" ||
    fail "the manual page does not name the sound folder"
  grep -qx "Exec=quorvel" "$desktop" || fail "the entry does not start quorvel"
  grep -qx "Icon=$id" "$desktop" || fail "the entry does not name the icon $id"
  grep -qx "Categories=Education;MedicalSoftware;" "$desktop" || fail "the entry's categories are not Education and MedicalSoftware"
  grep -q "^Name\[zh_CN\]=" "$desktop" || fail "the entry has no Chinese name"
  ! find "$root" -name '*.wav' | grep -q . || fail "the install wrote sounds: $(find "$root" -name '*.wav')"
  "$root/bin/quorvel-sounds" --help >/dev/null || fail "the installed sound tool does not run"
}

# A chosen prefix: everything under it, nothing else.
cmake --install "$build" --prefix "$work/prefix" >"$work/prefix.log" || { cat "$work/prefix.log"; fail "install under a prefix"; }
check_tree "$work/prefix"
outside=$(grep -v "^$work/prefix/" "$build/install_manifest.txt" || true)
[ -z "$outside" ] || fail "installed outside the prefix: $outside"
[ "$(grep -c . "$build/install_manifest.txt")" -eq 14 ] || fail "expected 14 files: $(cat "$build/install_manifest.txt")"

# DESTDIR with the configured prefix (/usr/local unless chosen otherwise).
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
DESTDIR="$work/dest" cmake --install "$build" >"$work/dest.log" || { cat "$work/dest.log"; fail "install with DESTDIR"; }
check_tree "$work/dest$prefix"
# The manifest names the files without DESTDIR; each of them lies under it.
outside=$(grep -v "^$prefix/" "$build/install_manifest.txt" || true)
[ -z "$outside" ] || fail "installed outside the prefix: $outside"
while IFS= read -r file || [ -n "$file" ]; do
  [ -f "$work/dest$file" ] || fail "$file is not under DESTDIR"
done <"$build/install_manifest.txt"
echo "installed and valid under $work/prefix and DESTDIR $work/dest$prefix"
