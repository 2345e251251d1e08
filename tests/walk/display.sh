# Sourced by the walks and the desktop checks: waiting on a condition, and virtual displays with or
# without a window manager. The sourcing script provides $work, fail and the array pids, into which
# every process started here goes (its cleanup stops them, the last started first).

# until_true SECONDS COMMAND...: runs the command every 0.1 s until it succeeds; status 1 after SECONDS.
until_true() {
  local limit=$(( $(date +%s%N) / 1000000 + $1 * 1000 )); shift
  until "$@"; do
    [ "$(( $(date +%s%N) / 1000000 ))" -lt "$limit" ] || return 1
    sleep 0.1
  done
}

# start_display NAME [wm]: a display of its own, its name (":N") in $NAME, with openbox if asked.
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

# stop_started: the processes of pids stopped, the last started first.
stop_started() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null
    wait "${pids[i]}" 2>/dev/null
  done
}
