#!/usr/bin/env bash
# The web road of the real program, with a test HOME whose preferences choose the web browser and name
# the browser stand-in, against the stand-in server program:
#  - in clear and with encryption on, the browser is started with exactly the converted address as its
#    only argument, the program exits 0, and the browser keeps running (and writing) after the exit;
#  - a server failure code and each hostile answer of the stand-in show one critical box titled
#    "Corvanta URL Redirector"; Return answers it and the program exits 0 without starting the browser.
set -u
program=$(realpath "$1")
standins=$(realpath "$2")
browser="$standins/standin_browser"
server="$standins/standin_server"
work=$(mktemp -d)
. "$(dirname "$0")/xvfb_session.sh"

jx_start_xvfb || exit 1
export HOME="$work/home"
mkdir -p "$HOME/.wendmar"
printf 'openpref:2\nbrowserloc:%s\n' "$browser" > "$HOME/.wendmar/jxurlredirector.conf"
cd "$work" || exit 1
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# wait_line FILE PATTERN [TENTHS]: true once a line of the file matches.
wait_line() {
  local file=$1 pattern=$2 tenths=${3:-100}
  for _ in $(seq "$tenths"); do
    grep -q -- "$pattern" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# start_server NAME ARGS...: starts the stand-in server and sets port and server_pid.
start_server() {
  local name=$1
  shift
  "$server" --lifetime=20 --connections=1 "$@" > "$work/$name.port" &
  server_pid=$!
  port=
  for _ in $(seq 100); do
    port=$(head -n1 "$work/$name.port" 2>/dev/null)
    [ -n "$port" ] && return 0
    sleep 0.1
  done
  return 1
}

for encryption in off on; do
  record="$work/browser-$encryption"
  if ! start_server "$encryption" --web-base=HTTPS://corvanta.example.test/web --project-id=7 --encryption="$encryption"; then
    fail "$encryption: the stand-in server gave no port"
    continue
  fi
  link="jxstudio://user:pw@127.0.0.1:$port//My%20Project/dfct?recordID=42"
  JX_BROWSER_RECORD="$record" JX_BROWSER_TALK=3 "$program" "$link" > "$work/stdout-$encryption" 2>&1 &
  JX_APP_PID=$!
  jx_wait_exit "$JX_APP_PID" 30
  status=$JX_EXIT_STATUS
  JX_APP_PID=
  [ "$status" = 0 ] || fail "$encryption: exit status $status"
  if ! wait_line "$record" '^args='; then
    fail "$encryption: the browser was not started"
  else
    expected=$(printf 'arg=https://corvanta.example.test/web/7/issues/42/\nargs=1')
    [ "$(grep -v '^started' "$record" | head -n2)" = "$expected" ] || fail "$encryption: the browser got: $(cat "$record")"
    pid=$(sed -n 's/^started pid=//p' "$record" | head -n1)
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null && ! grep -q '^alive' "$record"; then
      fail "$encryption: the browser did not outlive the program"
    fi
    wait_line "$record" '^alive' 50 || fail "$encryption: the browser died at its first output"
    wait_line "$record" '^done' 60 || { fail "$encryption: the browser did not run to its end"; [ -n "$pid" ] && kill "$pid" 2>/dev/null; }
  fi
  wait "$server_pid" 2>/dev/null
done

# Hostile answers from the server: each shows one box within a bounded time; Return answers it and the
# program exits 0 without starting the browser. (Answers that only stall are bounded by the program's
# 120-second wait; the connection tests prove that bound with short time-outs.)
hostile_rows=(
  "failure-code-1 --failure-code=1"
  "failed-code-zero --misbehave=failed-code-zero"
  "cut-after-web-address --misbehave=cut-after-web-address"
  "unusable-key --misbehave=unusable-key"
  "close-mid-body --misbehave=close-mid-body"
  "bad-checksum --misbehave=bad-checksum"
)
for row in "${hostile_rows[@]}"; do
  read -r name options <<< "$row"
  record="$work/browser-$name"
  # shellcheck disable=SC2086 # the options are words of their own
  if ! start_server "$name" --encryption=on $options; then
    fail "$name: the stand-in server gave no port"
    continue
  fi
  link="jxstudio://127.0.0.1:$port//P/dfct?recordID=42"
  JX_BROWSER_RECORD="$record" "$program" "$link" > "$work/stdout-$name" 2>&1 &
  JX_APP_PID=$!
  if window=$(jx_wait_window "Corvanta URL Redirector" 20); then
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --clearmodifiers Return
  else
    fail "$name: no box appeared within 20 seconds"
  fi
  jx_wait_exit "$JX_APP_PID" 15
  status=$JX_EXIT_STATUS
  JX_APP_PID=
  [ "$status" = 0 ] || fail "$name: exit status $status"
  [ -e "$record" ] && fail "$name: the browser was started"
  kill "$server_pid" 2>/dev/null
  wait "$server_pid" 2>/dev/null
done

rm -rf "$work"
if [ "$failures" != 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "web road: browser started with the address in clear and encrypted, failure and hostile-answer boxes answered, exit 0"
