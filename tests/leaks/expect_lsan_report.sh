#!/usr/bin/env bash
# Runs the leak probe with the project's leak suppressions.
#   expect_lsan_report.sh PROBE SUPPRESSIONS fast|full SCENARIO [FUNCTION]
# fast: the default unwinder, as CI runs; full: whole stacks, so that every Qt frame is matched too.
# With FUNCTION: the run must fail with LeakSanitizer's report of the probe's block, allocated in FUNCTION.
# Without: the run must end with status 0 and no leak report.
set -u
probe=$1 supp=$2 unwind=$3 scenario=$4 function=${5:-}
fast=1
[ "$unwind" = full ] && fast=0
[ -r "$supp" ] || { echo "no suppressions file $supp"; exit 1; }
out=$(ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:fast_unwind_on_malloc=$fast \
      LSAN_OPTIONS="suppressions=$supp:print_suppressions=0" \
      QT_QPA_PLATFORM=offscreen timeout 60 "$probe" "$scenario" 2>&1)
status=$?
printf '%s\n' "$out"
if [ -z "$function" ]; then
  if [ $status -ne 0 ] || grep -q 'LeakSanitizer' <<<"$out"; then
    echo "FAIL: expected a clean run, got status $status"; exit 1
  fi
  echo "PASS: clean run, no leak reported"; exit 0
fi
if [ $status -eq 0 ]; then
  echo "FAIL: the probe's leak was not reported (status 0)"; exit 1
fi
# The report block of the probe's block: from its "Direct leak of 4321 byte(s)" line to the blank line.
block=$(awk '/^Direct leak of 4321 byte\(s\)/ {on=1} on && /^$/ {exit} on {print}' <<<"$out")
if [ -z "$block" ]; then
  echo "FAIL: no report of the probe's 4321-byte block"; exit 1
fi
if ! grep -q " in ${function}\b" <<<"$block"; then
  echo "FAIL: the report does not name ${function}"; exit 1
fi
echo "PASS: the leak in ${function} was reported"
