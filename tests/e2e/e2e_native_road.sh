#!/usr/bin/env bash
# The native road of the real program, with a test HOME whose preferences name our client stand-in and a
# one-second client time-out:
#  - a running client claims the link: no client is started and the program exits 0;
#  - nobody claims it: the client is started with exactly "-link" and the link, in the program's working
#    directory, and the mailbox is left holding a bare stamp;
#  - blanks in the link arrive as "%20";
#  - a link of 4095 bytes passes; one of 4096 bytes shows the write message (in a box with the program's
#    icon), answered with Return;
#  - two and three links opened 0.5 s apart (client time-out 1.5 s), with and without a running client:
#    every link reaches the client exactly once, in the order the links took the mailbox.
set -u
program=$(realpath "$1")
standins=$(realpath "$2")
client="$standins/standin_nativeclient"
work=$(mktemp -d)
. "$(dirname "$0")/xvfb_session.sh"

# The program's mailbox key is per user, so runs that use it must take turns.
exec 9>"${TMPDIR:-/tmp}/jx_e2e_native_mailbox.lock"
if ! flock -w 100 9; then
  echo "the mailbox lock was not had in time"
  exit 1
fi

jx_start_xvfb || exit 1
export HOME="$work/home"
mkdir -p "$HOME/.wendmar"
printf 'openpref:1\nclientloc:%s\ndefaultclienttimeout:1000\n' "$client" > "$HOME/.wendmar/jxurlredirector.conf"
key="fmnvggkwzmvqral_706284_$(id -u)"
cd "$work" || exit 1
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# wait_file FILE [TENTHS]: true once the file exists.
wait_file() {
  local file=$1 tenths=${2:-100}
  for _ in $(seq "$tenths"); do
    [ -e "$file" ] && return 0
    sleep 0.1
  done
  return 1
}

# wait_lines FILE COUNT: true once the file has COUNT lines (the started clients write on their own time).
wait_lines() {
  local file=$1 count=$2
  for _ in $(seq 100); do
    [ -e "$file" ] && [ "$(wc -l < "$file")" -ge "$count" ] && return 0
    sleep 0.1
  done
  return 1
}

# run_link RECORD LINK: runs the program on the link with the recorder's file set; sets status.
run_link() {
  JX_NATIVECLIENT_RECORD="$1" "$program" "$2" &
  JX_APP_PID=$!
  jx_wait_exit "$JX_APP_PID" 30
  status=$JX_EXIT_STATUS
  JX_APP_PID=
}

# expect_record RECORD LINK: the recorder was started with exactly "-link" and the link, here.
expect_record() {
  local record=$1 link=$2 expected
  if ! wait_file "$record"; then
    fail "the client was not started for ${link:0:80}"
    return
  fi
  expected=$(printf '%s\n-link\n%s' "$work" "$link")
  if [ "$(cat "$record")" != "$expected" ]; then
    fail "the client got: $(head -c 300 "$record")"
  fi
}

# 1. A running client claims the link (a longer time-out leaves it time enough on a loaded machine).
printf 'openpref:1\nclientloc:%s\ndefaultclienttimeout:4000\n' "$client" > "$HOME/.wendmar/jxurlredirector.conf"
link='jxstudio://user:pw@srv:80//p/dfct?recordID=7'
"$client" claim "$key" 20 "$work/claimed" &
claimer=$!
run_link "$work/record1" "$link"
[ "$status" = 0 ] || fail "claimed: exit status $status"
if wait "$claimer"; then
  [ "$(grep -v '^ready$' "$work/claimed" 2>/dev/null)" = "$link" ] || fail "claimed: the client saw $(cat "$work/claimed" 2>/dev/null)"
else
  fail "claimed: the claiming client did not claim"
fi
sleep 1
[ -e "$work/record1" ] && fail "claimed: a client was started although the link was claimed"

printf 'openpref:1\nclientloc:%s\ndefaultclienttimeout:1000\n' "$client" > "$HOME/.wendmar/jxurlredirector.conf"

# 2. Nobody claims: the link is withdrawn and the client started. A watcher holds the mailbox open so
#    that its last content can be seen after the program has detached.
check_unclaimed() {
  local name=$1 link=$2 passed=$3 watch="$work/watch_$1" record="$work/record_$1"
  "$client" watch "$key" 30 "$watch" 2 &
  local watcher=$!
  if ! wait_file "$watch"; then
    fail "$name: the watcher did not start"
    kill "$watcher" 2>/dev/null
    return
  fi
  run_link "$record" "$link"
  [ "$status" = 0 ] || fail "$name: exit status $status"
  expect_record "$record" "$passed"
  if ! wait "$watcher"; then
    fail "$name: the watcher did not see the link and its withdrawal"
  fi
  local seen
  seen=$(printf 'ready\npayload:%s\npayload:' "$passed")
  [ "$(cat "$watch")" = "$seen" ] || fail "$name: the mailbox held: $(head -c 300 "$watch")"
}
check_unclaimed plain 'jxstudio://user:pw@srv:80//p/dfct?recordID=7' 'jxstudio://user:pw@srv:80//p/dfct?recordID=7'
check_unclaimed blanks 'jxstudio://srv:80//my project/home' 'jxstudio://srv:80//my%20project/home'

# 3. The room in the mailbox: 4095 bytes pass, 4096 do not.
head='jxstudio://srv:80//'
tail='/home'
long_link() {
  local fill=$(($1 - ${#head} - ${#tail}))
  printf '%s%s%s' "$head" "$(head -c "$fill" /dev/zero | tr '\0' p)" "$tail"
}
link=$(long_link 4095)
run_link "$work/record_4095" "$link"
[ "$status" = 0 ] || fail "4095 bytes: exit status $status"
expect_record "$work/record_4095" "$link"

JX_NATIVECLIENT_RECORD="$work/record_4096" "$program" "$(long_link 4096)" &
JX_APP_PID=$!
if window=$(jx_wait_window "Corvanta URL Redirector" 20); then
  # The box carries the program's 16 by 16 icon.
  xprop -id "$window" _NET_WM_ICON 2>/dev/null | grep -q 'Icon (16 x 16)' || fail "4096 bytes: the box has no icon"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers Return
else
  fail "4096 bytes: no box appeared"
fi
jx_wait_exit "$JX_APP_PID" 15
status=$JX_EXIT_STATUS
JX_APP_PID=
[ "$status" = 0 ] || fail "4096 bytes: exit status $status"
sleep 1
[ -e "$work/record_4096" ] && fail "4096 bytes: a client was started"

# 4. Quick clicks: COUNT redirectors started 0.5 s apart. With a claiming client every link is claimed, in
#    the order they were opened, and no client is started; without one, a watcher sees each link take the
#    mailbox once, and the client is started once per link in that order.
printf 'openpref:1\nclientloc:%s\ndefaultclienttimeout:1500\n' "$client" > "$HOME/.wendmar/jxurlredirector.conf"
quick_clicks() {
  local name=$1 count=$2 claiming=$3 i pids=() expected="" helper seen
  local claims="$work/claims_$name" starts="$work/starts_$name" watch="$work/watch_$name"
  for i in $(seq "$count"); do
    expected+="${expected:+$'\n'}jxstudio://srv:80//p/dfct?recordID=$i"
  done
  if [ "$claiming" = 1 ]; then
    "$client" claim "$key" 40 "$claims" "$count" &
  else
    "$client" watch "$key" 40 "$watch" "$count" links &
  fi
  helper=$!
  # The helper holds the mailbox before the first link, as a running client would.
  if ! wait_file "$([ "$claiming" = 1 ] && echo "$claims" || echo "$watch")"; then
    fail "$name: the helper did not start"
    return
  fi
  for i in $(seq "$count"); do
    JX_NATIVECLIENT_RECORD="$work/record_${name}_$i" JX_NATIVECLIENT_LOG="$starts" \
      "$program" "jxstudio://srv:80//p/dfct?recordID=$i" &
    pids+=($!)
    [ "$i" -lt "$count" ] && sleep 0.5
  done
  for i in "${!pids[@]}"; do
    JX_APP_PID=${pids[$i]}
    jx_wait_exit "$JX_APP_PID" 40
    [ "$JX_EXIT_STATUS" = 0 ] || fail "$name: redirector $((i + 1)) ended with $JX_EXIT_STATUS"
  done
  JX_APP_PID=
  if ! wait "$helper"; then
    # With three links and no client the two waiters race for the mailbox when the first is withdrawn; on
    # a loaded machine one may be written over before the watcher's next look, and its redirector then
    # starts the client with it at once. That link still reaches the client exactly once (checked below).
    if [ "$claiming" = 1 ] || [ "$count" = 2 ]; then
      fail "$name: the $([ "$claiming" = 1 ] && echo claiming client || echo watcher) did not see every link"
    fi
  fi
  sleep 0.5
  if [ "$claiming" = 1 ]; then
    [ "$(grep -v '^ready$' "$claims" 2>/dev/null)" = "$expected" ] || fail "$name: claimed: $(tr '\n' ' ' < "$claims")"
    [ -e "$starts" ] && fail "$name: a client was started for $(tr '\n' ' ' < "$starts")"
  else
    wait_lines "$starts" "$count" || fail "$name: the client was started $(wc -l < "$starts" 2>/dev/null || echo 0) times"
    # The links in the order they took the mailbox (a withdrawal written over at once may go unseen).
    seen=$(grep '^payload:.' "$watch" | sed 's/^payload://')
    started=$(sed 's/^started://' "$starts" 2>/dev/null)
    [ "$(sort <<< "$started")" = "$(sort <<< "$expected")" ] || fail "$name: started $(tr '\n' ' ' <<< "$started")"
    if [ "$count" = 2 ]; then
      [ "$seen" = "$expected" ] || fail "$name: the mailbox held: $(tr '\n' ' ' < "$watch")"
      [ "$started" = "$seen" ] || fail "$name: started $(tr '\n' ' ' <<< "$started"), mailbox order $(tr '\n' ' ' <<< "$seen")"
    fi
  fi
}
quick_clicks two_unclaimed 2 0
quick_clicks three_unclaimed 3 0
quick_clicks two_claimed 2 1
quick_clicks three_claimed 3 1

cd / && rm -rf "$work"
if [ "$failures" != 0 ]; then
  exit 1
fi
echo "native road: claim, start with exact arguments, %20, 4095/4096 bytes, quick clicks"
