#!/usr/bin/env bash
# The program among other windows on a virtual display with a window manager (Xvfb and openbox),
# read from outside as a taskbar and a user read it: the window states through xprop, the windows
# through xdotool, minimising and restoring through xdotool and wmctrl.
#
#   desktop.sh backdrop   the backdrop stays off the taskbar and the pager, after a minimise and
#                         restore as well, behind the screen and never active
#
# QUORVEL names the program. Each run has displays of its own, so runs may go side by side. On a
# failure the program's output stays in the folder named.
set -uo pipefail
mode=${1:?usage: desktop.sh backdrop}
: "${QUORVEL:?}"
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-desktop.XXXXXX")
chmod 755 "$work"
unset XDG_RUNTIME_DIR WAYLAND_DISPLAY SDL_DISKAUDIOFILE
export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy
pids=() passed=0

cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  if [ "$passed" = 1 ]; then rm -rf "$work"; else echo "desktop: the program's output is in $work" >&2; fi
}
trap cleanup EXIT

fail() {
  echo "desktop: FAILED: $*" >&2
  exit 1
}

# until_true SECONDS COMMAND...: runs the command every 0.1 s until it succeeds; status 1 after SECONDS.
until_true() {
  local limit=$(( $(date +%s%N) / 1000000 + $1 * 1000 )); shift
  until "$@"; do
    [ "$(( $(date +%s%N) / 1000000 ))" -lt "$limit" ] || return 1
    sleep 0.1
  done
}

# start_display NAME [wm]: a display of its own, its number in $NAME, with openbox if asked.
start_display() {
  local fd_file=$work/display-$1
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fd_file" >"$work/xvfb-$1.txt" 2>&1 &
  pids+=($!)
  until_true 20 test -s "$fd_file" || fail "Xvfb did not start"
  printf -v "$1" ':%s' "$(head -n 1 "$fd_file")"
  if [ "${2:-}" = wm ]; then
    DISPLAY=${!1} openbox >"$work/openbox-$1.txt" 2>&1 &
    pids+=($!)
    until_true 20 wm_running "${!1}" || fail "openbox did not start"
  fi
}
wm_running() { DISPLAY=$1 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# start_program NAME DISPLAY [USER]: the program started, its process id in $NAME.
start_program() {
  local as=()
  [ -n "${3:-}" ] && as=(runuser -u "$3" --)
  DISPLAY=$2 "${as[@]}" "$QUORVEL" >"$work/program-$1.txt" 2>&1 &
  printf -v "$1" '%s' "$!"
  pids+=($!)
}
# window PID NAME: the id of the program's viewable window of that caption, if there is one.
window() { xdotool search --all --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window "$1" "$2")" ]; }
# The first screen, the title, and the backdrop behind it: sets $screen and $backdrop.
wait_started() {
  until_true 60 has_window "$1" Quorvel || fail "no screen of process $1 came up"
  until_true 20 has_window "$1" Form28 || fail "no backdrop of process $1 came up"
  screen=$(window "$1" Quorvel) backdrop=$(window "$1" Form28)
}
alive() { kill -0 "$1" 2>/dev/null; }
hex() { printf '0x%x' "$1"; }

# What a taskbar reads of a window: its _NET_WM_STATE atoms.
states() { xprop -id "$1" _NET_WM_STATE 2>/dev/null; }
# The windows a taskbar shows: those the window manager holds that do not skip it.
taskbar_entries() {
  local w
  for w in $(xprop -root _NET_CLIENT_LIST | sed 's/.*#//; s/,/ /g'); do
    states "$w" | grep -q _NET_WM_STATE_SKIP_TASKBAR || xprop -id "$w" WM_NAME | sed 's/.*= //'
  done
}
active_window() { xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //; s/,.*//'; }
# Stacking order, bottom to top, of the windows the window manager holds.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,/ /g'; }
above() { # above UPPER LOWER
  local list; list=" $(stacking) "
  [[ "$list" == *" $1 "* && "$list" == *" $2 "* ]] || return 1
  local upper=${list%% $1 *} lower=${list%% $2 *}
  [ ${#upper} -gt ${#lower} ]
}
is_active() { [ "$(active_window)" = "$(hex "$1")" ]; }

# The backdrop's states, the one taskbar entry, the backdrop under the screen and not active.
check_backdrop() {
  local s
  s=$(states "$backdrop")
  grep -q _NET_WM_STATE_SKIP_TASKBAR <<<"$s" && grep -q _NET_WM_STATE_SKIP_PAGER <<<"$s" ||
    fail "$1: the backdrop's states are: $s"
  [ "$(taskbar_entries)" = '"Quorvel"' ] || fail "$1: the taskbar shows: $(taskbar_entries | tr '\n' ' ')"
  above "$(hex "$screen")" "$(hex "$backdrop")" || fail "$1: the backdrop is not under the screen: $(stacking)"
  until_true 10 is_active "$screen" || fail "$1: the active window is $(active_window), not the screen"
  echo "$1: $s; taskbar: $(taskbar_entries)"
}

test_backdrop() {
  start_display one wm
  export DISPLAY=$one
  start_program app "$one"
  wait_started "$app"
  check_backdrop "after start"
  xdotool windowminimize "$screen"
  until_true 10 eval '! has_window "$app" Form28' || fail "the backdrop stayed when the screen was minimised"
  xdotool windowactivate "$screen" 2>/dev/null
  until_true 10 has_window "$app" Form28 || fail "the backdrop did not come back when the screen was restored"
  backdrop=$(window "$app" Form28)
  check_backdrop "after a minimise and restore"
}

"test_$mode" || exit 1
passed=1
