#!/usr/bin/env bash
# The real program, started as a user starts it, on a virtual display with a window manager, driven
# only from outside: clicks and keys through xdotool, screenshots through ImageMagick, the window
# state through xwininfo and wmctrl, the sound recorded by SDL's disk driver from a folder of test
# tones (QUORVEL_TEST_SOUND_DIR), one pitch per cue. walk_probe tells the screens and the cues.
#
#   walk.sh course    a student's walk through the whole course, every screen and cue checked
#   walk.sh random    two minutes of random clicks, keys, minimising and restoring
#
# QUORVEL, GALLERY_TOOL, PROBE and PING name the program, quorvel-gallery, walk_probe and walk_ping. On a failure
# the screenshots, the recording and the program's output stay in the folder named.
set -uo pipefail
mode=${1:?usage: walk.sh course|random}
: "${QUORVEL:?}" "${GALLERY_TOOL:?}" "${PROBE:?}" "${PING:?}"

# test.sh walks early, beside the sanitizer build: there QUORVEL_WALK_RESULTS names a folder and
# QUORVEL_WALK_EARLY=1 makes this run walk and keep its output and status in that folder. Its later
# CTest run over both builds then reports what the walk found, waiting for it if still under way.
results=${QUORVEL_WALK_RESULTS:-}
if [ -n "$results" ] && [ "${QUORVEL_WALK_EARLY:-0}" = 1 ]; then
  : >"$results/$mode.started"
  env -u QUORVEL_WALK_RESULTS -u QUORVEL_WALK_EARLY bash "$0" "$mode" >"$results/$mode.log" 2>&1
  status=$?
  echo "$status" >"$results/$mode.status.new" && mv "$results/$mode.status.new" "$results/$mode.status"
  cat "$results/$mode.log"
  exit "$status"
elif [ -n "$results" ] && [ -e "$results/$mode.started" ]; then
  until [ -e "$results/$mode.status" ]; do sleep 1; done
  echo "walk: walked early, beside the sanitizer build; its output:"
  cat "$results/$mode.log"
  exit "$(cat "$results/$mode.status")"
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-walk.XXXXXX")
export QUORVEL_TEST_SOUND_DIR=$work/tones
# The learner history goes to a fresh folder of the walk's own, never the real home.
export XDG_DATA_HOME=$work/data
unset QT_QPA_PLATFORM SDL_AUDIODRIVER SDL_DISKAUDIOFILE
app='' pids=() passed=0

cleanup() {
  # The program before its display.
  if [ -n "$app" ]; then kill "$app" 2>/dev/null; wait "$app" 2>/dev/null; fi
  stop_started
  if [ "$passed" = 1 ]; then rm -rf "$work"; else echo "walk: what it saw and heard is in $work" >&2; fi
}
trap cleanup EXIT

fail() {
  echo "walk: FAILED: $*" >&2
  exit 1
}
step() { printf '%6.1f s  %s\n' "$(( $(date +%s%N) / 1000000 - t0 ))e-3" "$*"; }
t0=$(( $(date +%s%N) / 1000000 ))

source "$(dirname "$0")/display.sh"

# ---- The display ----

open_display() {
  start_display display wm
  export DISPLAY=$display
}

# ---- The program's windows ----

# The program's viewable windows, one line each: kind (screen, backdrop or other: the quiz's
# message box), window id, left and top of the client area on the display. A screen is a window
# named "Quorvel" of the screens' client size.
program_windows() {
  local visible
  visible=$(xdotool search --onlyvisible --class '^quorvel$' 2>/dev/null | awk '{printf "0x%x\n", $1}')
  [ -n "$visible" ] || return 0
  xwininfo -root -tree 2>/dev/null | awk -v visible="$visible" '
    BEGIN {n = split(visible, v, "\n"); for (i = 1; i <= n; i++) shown[v[i]] = 1}
    $1 in shown {
      name = $0; sub(/^[^"]*"/, "", name); sub(/".*$/, "", name)
      split($(NF - 1), size, /[x+]/); split($NF, at, "+")
      kind = name == "Form28" ? "backdrop" : (name == "Quorvel" && size[1] == 632 && size[2] == 453 ? "screen" : "other")
      print kind, $1, at[2], at[3]
    }'
}
shown_screens() { program_windows | awk '$1 == "screen" {print $2, $3, $4}'; }
shown_messages() { program_windows | awk '$1 == "other" {print $2}'; }
one_screen() { [ "$(shown_screens | wc -l)" -eq 1 ]; }

win='' wx=0 wy=0
# Takes a screenshot of the one screen shown and tells which it is: sets $seen.
look() {
  local lines
  lines=$(shown_screens)
  seen="no screen"
  [ "$(wc -l <<<"$lines")" -eq 1 ] && [ -n "$lines" ] || { seen="$(wc -l <<<"$lines") screens"; return 1; }
  read -r win wx wy <<<"$lines"
  # A window the window manager has not yet framed still stands where its frame will go: its
  # place is final once the manager has set its WM_STATE.
  xprop -id "$win" WM_STATE 2>/dev/null | grep -q 'Normal' || { seen="a screen not yet managed"; return 1; }
  import -window root -crop "632x453+$wx+$wy" +repage "$work/shot.png" 2>/dev/null || return 1
  seen=$("$PROBE" screen "$work/shot.png" "$work/gallery")
}
is_showing() { look && [ "$seen" = "$1" ]; }
wait_screen() {
  until_true "${2:-30}" is_showing "$1" || { cp "$work/shot.png" "$work/failed-shot.png" 2>/dev/null; fail "expected $1, saw $seen"; }
  cp "$work/shot.png" "$work/last-$1.png"
  step "$1"
}

# click X Y: a left click at a point of the shown screen's client area.
click() { xdotool mousemove "$((wx + $1))" "$((wy + $2))" click 1; }

start_program() {
  SDL_AUDIODRIVER=${1:-disk} SDL_DISKAUDIOFILE=$work/recording.raw QT_QPA_PLATFORM=xcb \
    "$QUORVEL" >"$work/program.txt" 2>&1 &
  app=$!
}

# close_and_end: closes the shown screen through the window manager, as its close box does, and
# checks that the program ends by itself with status 0.
close_and_end() {
  wmctrl -i -c "$win" || fail "cannot ask the window manager to close the screen"
  until_true 20 eval '! kill -0 "$app" 2>/dev/null' || fail "the program did not end when its screen was closed"
  wait "$app"
  local status=$?
  app=''
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
  step "closed, status 0"
}

# ---- What is heard ----

# The cues heard other than the monitor's (cue 1, the beep, and cue 2, the flat-line cue of case
# 11), which may sound any number of times between the moves. The recording grows as the program
# plays, so it is read from the start of the last cue confirmed ($mark) on, after the cues
# confirmed before that one ($confirmed).
expected=() confirmed='' mark=0
expected_text() { local e; for e in "${expected[@]}"; do printf '%s ' "$e"; done; }
heard_from_mark() {
  "$PROBE" heard "$work/recording.raw" "$mark" | tr ' ' '\n' | grep -v -e '^1@' -e '^2@' -e '^$'
}
heard_moves() { printf '%s' "$confirmed"; heard_from_mark | sed 's/@.*//' | tr '\n' ' '; }
# expect_cue CUE: the next cue heard, after those expected so far; CUE may give choices, "Im|Buzz".
expect_cue() {
  expected+=("$1")
  local want got count=${#expected[@]}
  enough() { got=$(heard_moves); [ "$(wc -w <<<"$got")" -ge "$count" ]; }
  until_true 20 enough || fail "expected cue $1; heard only: $(heard_moves)"
  got=$(cut -d ' ' -f "1-$count" <<<"$got")
  local last=${got##* }
  [[ "$last" =~ ^($1)$ ]] && expected[count - 1]=$last
  want=$(expected_text)
  [ "$got " = "$want" ] || fail "cues heard: $(heard_moves); expected: $want"
  local token
  token=$(heard_from_mark | sed -n "$(( count - $(wc -w <<<"$confirmed") ))p")
  mark=${token#*@}
  confirmed=$(printf '%s ' "${expected[@]:0:count-1}")
  [ "$count" -gt 1 ] || confirmed=''
  step "cue ${expected[count - 1]}"
}
# no_cue_since: nothing but beeps has been heard since the last expected cue.
no_cue_since() {
  local got; got=$(heard_moves)
  [ "$got" = "$(expected_text)" ] || fail "a cue was heard where none should be: $got; expected: $(expected_text)"
}
new_recording() {
  [ -e "$work/recording.raw" ] && mv "$work/recording.raw" "$work/recording-$1.raw"
  expected=() confirmed='' mark=0
}

# ---- The screens' controls, in the client area's pixels (15 twips to a pixel) ----

readonly MONITOR_STRIP='316 60' PAPER_ANALYSIS='164 176' P_WAVE='64 256' NEXT='476 176' CASE_INDEX='580 176'
readonly INDEX_LABEL_5='100 300' DRAW='384 372' OK='384 372' OPTION_1='60 216' BACK_TO_STUDY='480 372'

walk_course() {
  "$GALLERY_TOOL" "$work/gallery" >"$work/gallery.txt" 2>&1 || fail "quorvel-gallery failed"
  step "gallery written"
  open_display
  step "display started"
  start_program
  wait_screen title 60

  # The title: a click on its strip opens case 1, in silence.
  click $MONITOR_STRIP
  wait_screen "case 1"
  no_cue_since

  # Paper analysis stops the monitor and starts case 1's music, once; the P wave plays nothing.
  click $PAPER_ANALYSIS
  expect_cue 11
  import -window root -crop "632x453+$wx+$wy" +repage "$work/before-p.png" 2>/dev/null
  click $P_WAVE
  p_shown() {
    import -window root -crop "632x453+$wx+$wy" +repage "$work/after-p.png" 2>/dev/null &&
      [ "$("$PROBE" changed "$work/before-p.png" "$work/after-p.png" 0 40 632 115)" -gt 300 ]
  }
  until_true 20 p_shown || fail "\"P波\" did not change the strip"
  step "P波"
  no_cue_since

  # The next-case button of every case, with the stop cue each time a case is left.
  local n
  for n in $(seq 2 27); do
    click $NEXT
    expect_cue 0
    wait_screen "case $n"
  done
  click $NEXT
  expect_cue 0
  wait_screen quiz

  read_counts "0 0"

  # The quiz: the first question drawn; OK without a choice is answered by the message, and
  # nothing is counted.
  import -window root -crop "632x453+$wx+$wy" +repage "$work/before-draw.png" 2>/dev/null
  click $DRAW
  drawn() {
    import -window root -crop "632x453+$wx+$wy" +repage "$work/drawn.png" 2>/dev/null &&
      [ "$("$PROBE" changed "$work/before-draw.png" "$work/drawn.png" 0 24 632 107)" -gt 300 ]
  }
  until_true 20 drawn || fail "\"第一道题\" drew no strip"
  step "first question drawn"
  click $OK
  until_true 20 eval '[ -n "$(shown_messages)" ]' || fail "OK without a choice showed no message"
  step "the message shown"
  answer_messages
  until_true 20 eval '[ -z "$(shown_messages)" ]' || fail "the message stayed after Enter"
  until_true 10 one_screen || fail "not one screen after the message"
  no_cue_since
  read_counts "0 0"

  # Three questions answered with their first option, each counted, the right ones as right.
  local q right=0
  for q in 1 2 3; do
    if [ "$q" -gt 1 ]; then
      import -window root -crop "632x453+$wx+$wy" +repage "$work/before-draw.png" 2>/dev/null
      click $DRAW
      until_true 20 drawn || fail "\"下一道题\" drew no new strip"
    fi
    click $OPTION_1
    click $OK
    expect_cue 'Im|Buzz'
    [ "${expected[-1]}" = Im ] && right=$((right + 1))
  done
  read_counts "3 $right"

  # Back to study: the index, with its music at once; case 5 by its label, in silence; back to the
  # index with the stop cue; closing the index plays the stop cue and ends the program.
  click $BACK_TO_STUDY
  wait_screen index
  expect_cue 11
  click $INDEX_LABEL_5
  wait_screen "case 5"
  no_cue_since
  click $CASE_INDEX
  expect_cue 0
  wait_screen index
  expect_cue 11
  close_and_end
  expect_cue 0
  no_cue_since
  check_flat_line_only_on_case_11
  check_history_kept "$right"
  passed=1
}

# check_history_kept RIGHT: the three answers are in the fresh history, read back by the
# program's own export with no display; the folder and the file are the user's alone.
check_history_kept() {
  local csv=$work/answers.csv rows
  env -u DISPLAY "$QUORVEL" --export-history "$csv" || fail "--export-history ended with status $?"
  rows=$(tail -n +2 "$csv" | tr -d '\r')
  [ "$(wc -l <<<"$rows")" -eq 3 ] || fail "the history holds $(wc -l <<<"$rows") answers, not 3: $rows"
  [ "$(cut -d , -f 10 <<<"$rows" | grep -c '^1$')" -eq "$1" ] || fail "the history's right answers differ from the $1 heard"
  [ "$(cut -d , -f 4 <<<"$rows" | sort -u | wc -l)" -eq 1 ] || fail "the three answers are not of one quiz run"
  [ "$(stat -c %a "$XDG_DATA_HOME/Quorvel")" = 700 ] && [ "$(stat -c %a "$XDG_DATA_HOME/Quorvel/history.sqlite")" = 600 ] ||
    fail "the history is not the user's alone"
  step "history: 3 answers kept, $1 right"
}

# read_counts "ANSWERED CORRECT": the quiz's count lines read so, within a few seconds.
read_counts() {
  counts_are() {
    look || return 1
    import -window root -crop "632x453+$wx+$wy" +repage "$work/counts.png" 2>/dev/null &&
      counts=$("$PROBE" counts "$work/counts.png") && [ "$counts" = "$1" ]
  }
  counts=''
  until_true 10 counts_are "$1" || fail "the quiz's counts read \"$counts\" (answered, correct); expected \"$1\""
  step "quiz counts $1"
}

# Cue 2 sounds on case 11 only: between the 10th and the 11th stop cue of the walk.
check_flat_line_only_on_case_11() {
  local order
  order=$("$PROBE" heard "$work/recording.raw" | tr ' ' '\n' | sed 's/@.*//' | grep -vx -e 1 -e '' |
    awk '$0 == "0" {stops++} $0 == "2" && stops != 10 {print "cue 2 after " stops " stop cues"}')
  [ -z "$order" ] || fail "$order"
}

# ---- The random run ----

readonly RANDOM_SECONDS=${QUORVEL_WALK_RANDOM_SECONDS:-120}
# The longest synchronous cue of the test tones (the stop cue and the quiz's two answer sounds) is
# 0.3 s; the program answers the window manager's ping within that, with room for a screen built
# on its first showing on a busy machine.
readonly LONGEST_SYNC_MS=300 PING_ALLOWANCE_MS=1200
worst_ping=0

alive() { kill -0 "$app" 2>/dev/null || fail "the program ended (after $actions actions)"; }
# The quiz's message box, when one is shown, is answered with Enter (KEY: Escape, which also
# cancels the record's file dialog rather than saving into the home folder).
answer_messages() {
  local m key=${1:-Return}
  for m in $(shown_messages); do
    xdotool windowactivate --sync "$m" >/dev/null 2>&1
    xdotool key "$key"
    step "message answered"
  done
}
settled() {
  alive
  local windows
  windows=$(program_windows)
  if grep -q '^other ' <<<"$windows"; then answer_messages Escape; return 1; fi
  [ "$(grep -c '^screen ' <<<"$windows")" -eq 1 ] && grep -q '^backdrop ' <<<"$windows" || return 1
  read -r _ win wx wy < <(grep '^screen ' <<<"$windows")
}
# Fails, keeping the windows as the program and the window manager left them and the whole display.
unsettled() {
  program_windows >"$work/windows.txt"
  xwininfo -root -tree >"$work/tree.txt" 2>&1
  import -window root "$work/display.png" 2>/dev/null
  fail "$1: $(grep -c '^screen ' "$work/windows.txt") screens (the windows in windows.txt, the actions in actions.txt)"
}
# After the shown screen is minimised: nothing of the program is shown, or, when the program was
# still leaving that screen for another as it was minimised, the next screen with the backdrop.
minimised() {
  alive
  local windows
  windows=$(program_windows)
  grep -q -e '^screen ' -e '^backdrop ' <<<"$windows" || return 0
  [ "$(grep -c '^screen ' <<<"$windows")" -eq 1 ] && ! grep -q "^screen $win " <<<"$windows" &&
    grep -q '^backdrop ' <<<"$windows"
}
# Whether the window manager still holds a window: one the program has hidden is not restored, as
# a user restores only what the taskbar offers.
held() { xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -qw "$1"; }
ping_screen() {
  local ms
  ms=$("$PING" "$win" $((LONGEST_SYNC_MS + PING_ALLOWANCE_MS))) ||
    fail "the program did not answer within $((LONGEST_SYNC_MS + PING_ALLOWANCE_MS)) ms (after $actions actions)"
  worst_ping=$(awk -v a="$worst_ping" -v b="$ms" 'BEGIN {print (b > a ? b : a)}')
}

# A click at a random point of the shown screen, noted in the list of actions (with NOTE after it).
click_anywhere() {
  local x=$((RANDOM % 632)) y=$((RANDOM % 453))
  echo "click $x $y on $win$1" >>"$work/actions.txt"
  xdotool mousemove "$((wx + x))" "$((wy + y))" click 1
}
walk_random() {
  open_display
  start_program dummy
  wait_screen title 60
  local end=$(( $(date +%s) + RANDOM_SECONDS )) r keys=(Tab Tab space Return Escape)
  actions=0
  while [ "$(date +%s)" -lt "$end" ]; do
    # One screen and the backdrop; the program's own window id for the ping, even if it moves on.
    until_true 10 settled || unsettled "not one screen and the backdrop (after $actions actions)"
    r=$((RANDOM % 100))
    if [ "$r" -lt 60 ]; then
      click_anywhere ""
    elif [ "$r" -lt 92 ]; then
      local key=${keys[RANDOM % ${#keys[@]}]}
      echo "key $key on $win" >>"$work/actions.txt"
      xdotool key "$key"
    else
      # Half the time straight after a click, which may still be leaving the screen.
      [ $((RANDOM % 2)) -eq 0 ] && click_anywhere ", at once:"
      echo "minimise and restore $win" >>"$work/actions.txt"
      xdotool windowminimize "$win"
      until_true 10 minimised || unsettled "minimised, yet shown (after $actions actions)"
      # Once the program answers, whatever it was doing as the screen was minimised is done.
      ping_screen
      if held "$win"; then
        xdotool windowactivate "$win" 2>/dev/null
        step "minimised and restored"
      else
        step "minimised as it was left for another screen"
      fi
    fi
    actions=$((actions + 1))
    ping_screen
  done
  until_true 10 settled || unsettled "not one screen and the backdrop at the end"
  step "$actions actions; the longest wait for an answer to a ping: $worst_ping ms"
  close_and_end
  passed=1
}

main() {
  mkdir -p "$QUORVEL_TEST_SOUND_DIR"
  "$PROBE" tones "$QUORVEL_TEST_SOUND_DIR" || fail "cannot write the test tones"
  case "$mode" in
    course) walk_course ;;
    random) walk_random ;;
    *) fail "unknown mode $mode" ;;
  esac
  echo "walk: $mode passed"
}
main
