#!/usr/bin/env bash
# Sets up, builds and runs every test: a plain build, a build with AddressSanitizer and
# UndefinedBehaviorSanitizer running the same tests, bounded fuzzing runs and a short run of every
# benchmark (to prove they work; their numbers are for reading, not for passing).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/install-deps.sh" test
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
build() { # dir, cmake options...
  local dir=$1; shift
  cmake -S "$top" -B "$top/$dir" -G Ninja -DJX_WERROR=ON "$@" >/dev/null
  cmake --build "$top/$dir" -j "$jobs"
}

echo "== plain build"
build build
ctest --test-dir "$top/build" --output-on-failure -j "$jobs" || status=1

echo "== sanitizer build"
build build-asan -DJX_SANITIZE=ON -DJX_BUILD_BENCH=OFF
ctest --test-dir "$top/build-asan" --output-on-failure -j "$jobs" || status=1

# Fuzzing: one total budget (JX_FUZZ_BUDGET seconds, 9 minutes by default) shared by every target, so the
# whole run stays well inside CI's limit however many targets there are; JX_FUZZ_SECONDS sets the time of
# each target instead.
if command -v clang++ >/dev/null && ls "$top"/fuzz/fuzz_*.cpp >/dev/null 2>&1; then
  CC=clang CXX=clang++ build build-fuzz -DJX_BUILD_FUZZ=ON -DJX_SANITIZE=ON -DJX_BUILD_TESTS=OFF -DJX_BUILD_BENCH=OFF
  targets=()
  for target in "$top"/build-fuzz/fuzz/fuzz_*; do
    if [ -f "$target" ] && [ -x "$target" ]; then targets+=("$target"); fi
  done
  if [ -n "${JX_FUZZ_SECONDS:-}" ]; then
    seconds=$JX_FUZZ_SECONDS
  elif [ ${#targets[@]} -gt 0 ]; then
    seconds=$(( ${JX_FUZZ_BUDGET:-540} / ${#targets[@]} ))
    [ "$seconds" -ge 10 ] || seconds=10
  fi
  echo "== fuzzing (${#targets[@]} targets, ${seconds:-0} s each)"
  for target in "${targets[@]}"; do
    name=$(basename "$target")
    corpus=$(mktemp -d)
    [ -d "$top/fuzz/corpus/$name" ] && cp "$top/fuzz/corpus/$name"/* "$corpus"/ 2>/dev/null || true
    if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "$corpus" \
         >"$top/build-fuzz/$name.log" 2>&1; then
      echo "$name failed:"; tail -n 40 "$top/build-fuzz/$name.log"; status=1
    else
      echo "$name: $(grep -c . "$top/build-fuzz/$name.log") log lines, no finding"
    fi
    rm -rf "$corpus"
  done
fi

echo "== benchmarks (short runs)"
for bench in "$top"/build/bench/bench_*; do
  [ -f "$bench" ] && [ -x "$bench" ] || continue
  if ! "$bench" --benchmark_min_time=0.01 >"$top/build/$(basename "$bench").txt" 2>&1; then
    echo "$(basename "$bench") failed:"; tail -n 20 "$top/build/$(basename "$bench").txt"; status=1
  fi
done

exit $status
