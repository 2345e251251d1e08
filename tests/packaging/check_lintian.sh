#!/usr/bin/env bash
# check_lintian.sh DEB_DIR: Debian's own checker finds no error and no warning in the package. A
# finding the package overrides (each with its reason) is printed, not counted.
set -uo pipefail
dir=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v lintian >/dev/null || fail "lintian is not installed (scripts/setup.sh installs it)"
debs=("$dir"/quorvel_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one quorvel_*.deb in $dir"
lintian --display-level '>=warning' --show-overrides "${debs[0]}" >"$dir/lintian.txt" 2>&1
status=$?
# Its own note that it runs as root is no finding about the package.
output=$(grep -v '^running with root privileges' "$dir/lintian.txt")
echo "$output"
findings=$(grep -E '^[EW]: ' <<<"$output")
[ -z "$findings" ] || fail "lintian finds: $findings"
[ "$status" -eq 0 ] || fail "lintian ended with status $status"
echo "lintian: no error and no warning"
