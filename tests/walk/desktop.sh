#!/usr/bin/env bash
# The program among other windows on a virtual display with a window manager (Xvfb and openbox),
# read from outside as a taskbar and a user read it: the window states through xprop, the windows
# through xdotool, minimising and restoring through xdotool and wmctrl.
#
#   desktop.sh backdrop   the backdrop stays off the taskbar and the pager, after a minimise and
#                         restore as well, behind the screen and never active
#   desktop.sh copies     a second start raises the first and ends; a socket left by a killed copy
#                         does not stop a start; other users and other displays run their own
#
# QUORVEL names the program. Each run has displays of its own, so runs may go side by side. On a
# failure the program's output stays in the folder named.
set -uo pipefail
mode=${1:?usage: desktop.sh backdrop|copies}
: "${QUORVEL:?}"
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-desktop.XXXXXX")
chmod 755 "$work"
# The sockets of every user of this run in one shared folder, told apart by their names alone.
mkdir -m 1777 "$work/tmp"
export TMPDIR=$work/tmp
# Each user's learner history in a folder of the run's own, never a real home.
mkdir -m 700 "$work/data"
export XDG_DATA_HOME=$work/data
unset XDG_RUNTIME_DIR WAYLAND_DISPLAY SDL_DISKAUDIOFILE
export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy
pids=() passed=0

cleanup() {
  # The programs before their displays, the last started first.
  stop_started
  if [ "$passed" = 1 ]; then rm -rf "$work"; else echo "desktop: the program's output is in $work" >&2; fi
}
trap cleanup EXIT

fail() {
  echo "desktop: FAILED: $*" >&2
  exit 1
}
source "$(dirname "$0")/display.sh"

# start_program NAME DISPLAY [USER]: the program started, its process id in $NAME.
# data_home_of USER: the learner history's folder for another user of the run, that user's own.
data_home_of() {
  local folder=$work/data-$1
  [ -d "$folder" ] || { mkdir -m 700 "$folder" && chown "$1" "$folder"; }
  echo "$folder"
}
start_program() {
  local as=()
  [ -n "${3:-}" ] && as=(runuser -u "$3" -- env "XDG_DATA_HOME=$(data_home_of "$3")")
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

# second_start DISPLAY [USER]: a second start, which ends at once with status 0.
second_start() {
  local status
  DISPLAY=$1 ${2:+runuser -u "$2" -- env "XDG_DATA_HOME=$(data_home_of "$2")"} timeout 20 "$QUORVEL" >>"$work/program-second.txt" 2>&1
  status=$?
  [ "$status" -eq 0 ] || fail "the second start ended with status $status"
}
count_screens() { xdotool search --onlyvisible --name '^Quorvel$' 2>/dev/null | wc -l; }

test_copies() {
  start_display one wm
  export DISPLAY=$one
  start_program first "$one"
  wait_started "$first"

  # Behind another window: a second start brings the first to the front and ends.
  xmessage -name other -geometry 1000x700+0+0 'another program' &
  pids+=($!)
  until_true 10 eval '[ -n "$(xdotool search --onlyvisible --name "^other$" | head -n 1)" ]' ||
    fail "the other window did not come up"
  other=$(xdotool search --onlyvisible --name '^other$' | head -n 1)
  until_true 10 is_active "$other" || fail "the other window did not become active"
  second_start "$one"
  until_true 10 is_active "$screen" || fail "the first copy's screen is not active: $(active_window)"
  above "$(hex "$screen")" "$(hex "$other")" || fail "the first copy's screen is not in front: $(stacking)"
  [ "$(count_screens)" -eq 1 ] || fail "$(count_screens) screens after a second start"
  alive "$first" || fail "the first copy ended"
  echo "behind another window: raised, one screen"

  # Minimised: restored.
  xdotool windowminimize "$screen"
  until_true 10 eval '! has_window "$first" Quorvel' || fail "the screen did not minimise"
  second_start "$one"
  until_true 10 has_window "$first" Quorvel || fail "a second start did not restore the minimised screen"
  until_true 10 is_active "$screen" || fail "the restored screen is not active"
  [ "$(count_screens)" -eq 1 ] || fail "$(count_screens) screens after a second start"
  echo "minimised: restored, one screen"

  # A copy killed leaves its socket; the next start runs all the same ...
  local socket
  socket=$(find "$TMPDIR" -type s -name "quorvel-$(id -u)-x11$one")
  [ -n "$socket" ] || fail "no socket quorvel-$(id -u)-x11$one in $TMPDIR: $(ls "$TMPDIR")"
  kill -9 "$first"
  wait "$first" 2>/dev/null
  until_true 10 eval '[ "$(count_screens)" -eq 0 ]' || fail "the killed copy's screen stayed"
  [ -S "$socket" ] || fail "the killed copy left no socket behind: the case is not tested"
  start_program after "$one"
  wait_started "$after"
  # ... and listens in its place: the start after it finds it.
  second_start "$one"
  [ "$(count_screens)" -eq 1 ] && alive "$after" || fail "the copy started over a dead one's socket is not found"
  echo "after kill -9 with its socket left: started, and found by the next start"

  # Another display: a copy of its own, not the one above.
  start_display two
  start_program elsewhere "$two"
  DISPLAY=$two until_true 60 has_window "$elsewhere" Quorvel || fail "no copy came up on a second display"
  alive "$after" && alive "$elsewhere" || fail "a copy ended"
  [ "$(count_screens)" -eq 1 ] || fail "the second display's copy showed on the first"
  echo "another display: its own copy"

  # Two starts at the same moment: one copy, the other start ends with status 0.
  start_display three
  DISPLAY=$three "$QUORVEL" >"$work/program-together-1.txt" 2>&1 &
  local together_1=$!
  DISPLAY=$three "$QUORVEL" >"$work/program-together-2.txt" 2>&1 &
  local together_2=$!
  pids+=("$together_1" "$together_2")
  one_of_two_ended() { ! alive "$together_1" || ! alive "$together_2"; }
  until_true 60 one_of_two_ended || fail "two starts at once both run"
  local ended=$together_1 running=$together_2
  alive "$together_1" && ended=$together_2 running=$together_1
  wait "$ended"
  local status=$?
  [ "$status" -eq 0 ] || fail "of two starts at once, the one that ended has status $status"
  DISPLAY=$three until_true 60 has_window "$running" Quorvel || fail "of two starts at once, neither showed a screen"
  [ "$(DISPLAY=$three count_screens)" -eq 1 ] || fail "$(DISPLAY=$three count_screens) screens after two starts at once"
  echo "two starts at once: one copy"

  # Another user on the same display: a copy of its own.
  if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then
    start_program other_user "$one" nobody
    until_true 60 eval '[ "$(count_screens)" -eq 2 ]' ||
      fail "another user's start showed no screen of its own: $(cat "$work/program-other_user.txt")"
    alive "$after" || fail "the first user's copy ended"
    [ -S "$TMPDIR/quorvel-$(id -u nobody)-x11$one" ] || fail "no socket of the other user: $(ls "$TMPDIR")"
    # And that user's second start raises that user's copy, not this one.
    second_start "$one" nobody
    [ "$(count_screens)" -eq 2 ] || fail "$(count_screens) screens after the other user's second start"
    echo "another user: its own copy"
  else
    echo "another user: not tried, as it needs root to start the program as nobody"
  fi
}

"test_$mode" || exit 1
passed=1
