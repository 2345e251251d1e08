#!/usr/bin/env bash
# check_deb_install.sh DEB_DIR APP_ID SOUND_DIR: installs the package on this machine with dpkg,
# checks the sounds it writes (and a teacher's sound it keeps), starts the installed program on
# a virtual display to its title screen, removes and purges the package, and leaves the machine
# as it found it: a sound folder already there is moved aside and put back, also when a check
# fails, or in the next run when this one was killed. Needs root; exits 77 (skipped) without it or
# when a quorvel package is installed already.
set -euo pipefail
dir=$1 id=$2 sound_dir=$3
# The folder at the root that holds the sound folder: the one this test moves aside and puts back.
top_dir=/$(cut -d/ -f2 <<<"$sound_dir")
case "$top_dir" in /?*) ;; *) echo "FAIL: no folder in $sound_dir" >&2; exit 1 ;; esac
state=/var/lib/quorvel
names=(0.wav 1.wav 2.wav 11.wav 12.wav Im.wav Buzz.wav)

if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: installing a package needs root"
  exit 77
fi
installed() { dpkg-query -W -f='${Status}' quorvel 2>/dev/null | grep -q 'installed\|config-files'; }
debs=("$dir"/quorvel_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || { echo "FAIL: no package in $dir" >&2; exit 1; }

# One such test at a time on this machine.
lock_dir=/run/lock
[ -d "$lock_dir" ] || lock_dir=/tmp
exec 9>"$lock_dir/quorvel-package-test.lock"
flock -w 900 9 || { echo "FAIL: another package test holds the lock" >&2; exit 1; }

work=$(mktemp -d)
fail() { echo "FAIL: $*" >&2; exit 1; }
# dpkg, waiting while another dpkg or apt on this machine holds its lock.
run_dpkg() {
  local tries=0
  until dpkg "$@" >"$work/dpkg.log" 2>&1; do
    if grep -q 'lock' "$work/dpkg.log" && [ $((tries += 1)) -lt 60 ]; then sleep 5; continue; fi
    cat "$work/dpkg.log" >&2
    return 1
  done
}

# While the test has the machine, this note says where the folder that was there lies ("-": there
# was none), so that a run killed before it could clean up is undone by the next one.
note=/var/lib/quorvel-package-test
undo() {
  local aside
  aside=$(cat "$note")
  if installed; then run_dpkg --purge quorvel || return 1; fi
  rm -rf "$state"
  if [ "$aside" = - ]; then
    rm -rf -- "$top_dir"
  elif [ -e "$aside" ] || [ -L "$aside" ]; then
    rm -rf -- "$top_dir"
    mv -T -- "$aside" "$top_dir" || { echo "could not put $top_dir back from $aside" >&2; return 1; }
  fi
  rm -f "$note"
}
if [ -f "$note" ]; then
  echo "undoing what an interrupted run left: $(cat "$note")"
  undo || fail "could not undo an interrupted run"
fi
if installed || [ -e "$state" ]; then
  echo "skipped: a quorvel package is installed on this machine (or left its notes in $state); not touching it"
  rm -rf "$work"
  exit 77
fi

xvfb="" wm="" app=""
restore() {
  local status=$?
  for pid in $app $wm $xvfb; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ -f "$note" ]; then undo || status=1; fi
  rm -rf "$work"
  exit "$status"
}
trap restore EXIT
trap 'exit 130' INT TERM HUP
if [ -e "$top_dir" ] || [ -L "$top_dir" ]; then
  aside=$(mktemp -d "${top_dir}.kept-by-package-test.XXXXXX")
  rmdir "$aside"
  echo "$aside" >"$note"
  mv -T -- "$top_dir" "$aside"
  echo "$top_dir moved aside to $aside for the test"
else
  echo - >"$note"
fi

mode() { stat -c %a "$1"; }
listed() { [ -f "$state/sounds.sha256" ] && sed 's/^[0-9a-f]*  //' "$state/sounds.sha256" | sort | tr '\n' ' '; }

echo "== a machine without the sound folder"
run_dpkg -i "$deb" || fail "dpkg -i"
/usr/bin/quorvel-sounds "$work/fresh" || fail "the installed sound tool"
for name in "${names[@]}"; do
  file="$sound_dir/$name"
  [ -f "$file" ] || fail "$file was not written"
  cmp -s "$file" "$work/fresh/$name" || fail "$file is not the tool's sound"
  [ "$(mode "$file")" = 644 ] && [ "$(stat -c %U "$file")" = root ] || fail "$file: mode $(mode "$file")"
done
[ "$(mode "$top_dir")" = 755 ] && [ "$(mode "$sound_dir")" = 755 ] || fail "folders not 0755"
[ "$(ls -A "$sound_dir" | wc -l)" -eq 7 ] || fail "stray files: $(ls -A "$sound_dir")"
[ "$(listed)" = "$(printf '%s\n' "${names[@]/#/$sound_dir/}" | sort | tr '\n' ' ')" ] || fail "the list: $(listed)"
[ -f "/usr/share/applications/$id.desktop" ] && [ -f "/usr/share/icons/hicolor/256x256/apps/$id.png" ] ||
  fail "the menu entry or the icon is missing"

echo "== the installed program starts to its title screen"
if command -v Xvfb >/dev/null; then
  Xvfb -displayfd 8 -screen 0 1024x768x24 -nolisten tcp 8>"$work/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=:$(cat "$work/display")
  # A window manager, ready before the program maps its windows, as on a desktop.
  openbox >/dev/null 2>&1 &
  wm=$!
  for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  # Its learner history in the test's folder, never the real home.
  SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb XDG_DATA_HOME=$work/data /usr/bin/quorvel >"$work/program.log" 2>&1 &
  app=$!
  # Up to a minute and a half on a busy machine; it is usually there within a second or two.
  window=""
  for _ in $(seq 180); do
    window=$(xdotool search --onlyvisible --name '^Quorvel$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    kill -0 "$app" 2>/dev/null || { wait "$app" && status=0 || status=$?; fail "the program ended with status $status: $(cat "$work/program.log")"; }
    sleep 0.5
  done
  if [ -z "$window" ]; then
    kill -0 "$wm" 2>/dev/null && wm_state="running" || wm_state="gone"
    fail "no Quorvel window after 90 s (window manager $wm_state); windows: $(xdotool search --name . getwindowname %@ 2>&1 | tr '\n' ',') program: $(cat "$work/program.log")"
  fi
  sleep 1
  geometry=$(xdotool getwindowgeometry --shell "$window")
  grep -qx 'WIDTH=632' <<<"$geometry" && grep -qx 'HEIGHT=453' <<<"$geometry" || fail "window geometry: $geometry"
  # The title's yellow, below the monitor strip.
  colour=$(import -window "$window" -crop 1x1+20+440 -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -n 1)
  [ "$colour" = "#FFFF00" ] || fail "not the title screen: colour $colour at its foot"
  kill -0 "$app" 2>/dev/null || fail "the program ended: $(cat "$work/program.log")"
  kill "$app"; wait "$app" 2>/dev/null || true; app=""
  kill "$wm" "$xvfb" 2>/dev/null || true; wait 2>/dev/null || true; wm="" xvfb=""
else
  fail "Xvfb is not installed (scripts/setup.sh installs it)"
fi

echo "== remove leaves the sounds, purge takes them and the folders it made"
run_dpkg -r quorvel || fail "dpkg -r"
[ ! -e /usr/bin/quorvel ] || fail "the program is still there after removal"
for name in "${names[@]}"; do [ -f "$sound_dir/$name" ] || fail "removal took $name"; done
run_dpkg --purge quorvel || fail "dpkg --purge"
[ ! -e "$top_dir" ] || fail "purge left $(find "$top_dir")"
[ ! -e "$state" ] || fail "purge left $state"

echo "== a teacher's sounds are kept"
install -d -m 0755 "$sound_dir"
printf 'a teacher chose this beep' >"$sound_dir/1.wav"
run_dpkg -i "$deb" || fail "dpkg -i over a teacher's sound"
[ "$(cat "$sound_dir/1.wav")" = "a teacher chose this beep" ] || fail "the teacher's 1.wav was replaced"
[ "$(listed)" = "$(printf '%s\n' "${names[@]/#/$sound_dir/}" | grep -v '/1\.wav$' | sort | tr '\n' ' ')" ] ||
  fail "the list: $(listed)"
printf 'a teacher changed the music' >"$sound_dir/11.wav"
run_dpkg --purge quorvel || fail "dpkg --purge"
[ "$(ls "$sound_dir" | sort | tr '\n' ' ')" = "1.wav 11.wav " ] || fail "after purge: $(ls -A "$sound_dir")"
[ "$(cat "$sound_dir/11.wav")" = "a teacher changed the music" ] || fail "the teacher's 11.wav"
echo "installed, started, removed and purged; the machine is as it was"
