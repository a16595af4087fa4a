#!/usr/bin/env bash
# The one test command: installs what is missing, builds, and runs every test
# (normal build, then the sanitizer builds of the targets that ask for them,
# then a short run of each fuzz target). Among the normal tests, the build is
# installed into a temporary prefix and the installed station started to its
# connection step (scripts/check-install.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

JOBS=$(nproc)
export CTEST_PARALLEL_LEVEL=$JOBS
export QT_QPA_PLATFORM=offscreen

# A hung test is named with its threads' stacks by the test mains' watchdog
# (after 300 s; ctest's own limit catches a hang outside a test), and gets
# one more run, so that one rare hang on a loaded machine does not stop the
# whole run. Whatever failed once is repeated at the end of the log.
mkdir -p build
export LC_TEST_WATCHDOG_LOG="$PWD/build/watchdog.log"
rm -f "$LC_TEST_WATCHDOG_LOG" build/ctest-*.log
CTEST_GUARD=(--timeout 900 --repeat until-pass:2)

# On CI, or when the disk runs short, each finished build tree gives its
# room to the next: the normal tree keeps its programs (the run command uses
# them) but drops objects and archives; a sanitizer tree goes whole.
prune_build() {
  local dir=$1 whole=$2 free_kb
  free_kb=$(df -Pk build | awk 'NR==2 {print $4}')
  [ -n "${CI:-}" ] || [ "${free_kb:-0}" -lt $((30 * 1024 * 1024)) ] || return 0
  echo "== freeing the disk: $dir"
  if [ "$whole" = whole ]; then
    rm -rf "$dir"
  else
    find "$dir" \( -name '*.o' -o -name '*.a' \) -delete
  fi
}
report_retries() {
  local logs=(build/ctest-*.log)
  [ -e "${logs[0]}" ] || return 0
  if grep -aqE '\*\*\*(Failed|Timeout|Exception)' "${logs[@]}"; then
    if [ -s "$LC_TEST_WATCHDOG_LOG" ]; then
      echo "== the watchdog's report (its last 400 lines)"
      tail -n 400 "$LC_TEST_WATCHDOG_LOG"
    fi
    echo "== tests that failed on a first run"
    grep -ahE '\*\*\*(Failed|Timeout|Exception)' "${logs[@]}" | sed -E 's/ \.{3,}/ /' || true
  fi
  return 0
}
trap report_retries EXIT

cmake --preset default >/dev/null
cmake --build --preset default -j "$JOBS"
ctest --preset default -j "$JOBS" "${CTEST_GUARD[@]}" 2>&1 | tee build/ctest-default.log

# Each benchmark once, briefly: it must run and print its ratios. No figure
# is checked here; the timing itself is for a quiet machine.
for b in build/default/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  if ! out=$("$b" --benchmark_min_time=0.01 --benchmark_repetitions=1 --benchmark_color=false 2>&1); then
    echo "$out"
    exit 1
  fi
  grep -aE 'ratio .* = |reaches' <<<"$out" || { echo "$out"; echo "$(basename "$b"): no ratio printed"; exit 1; }
done
cp build/default/sanitize-*.txt build/ 2>/dev/null || true
prune_build build/default objects

for san in asan tsan; do
  list="build/sanitize-$san.txt"
  targets=$(grep -v '^$' "$list" 2>/dev/null || true)
  [ -z "$targets" ] && continue
  echo "== $san build: $(echo $targets)"
  cmake --preset "$san" >/dev/null
  # shellcheck disable=SC2086
  cmake --build --preset "$san" -j "$JOBS" --target $targets
  # GCC 12's leak checker follows __tls_get_addr into dynamic TLS that glibc
  # 2.36 keeps in the static block, and its tracer crashes on the bogus range
  # it recorded; without the interception the leak check still runs.
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ASAN_OPTIONS="detect_leaks=1:intercept_tls_get_addr=0" \
    ctest --test-dir "build/$san" -L "$san" -j "$JOBS" --output-on-failure "${CTEST_GUARD[@]}" 2>&1 \
    | tee "build/ctest-$san.log"
  prune_build "build/$san" whole
done

if [ -f fuzz/CMakeLists.txt ]; then
  echo "== fuzz build"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$JOBS"
  bash scripts/run-fuzzers.sh build/fuzz "${LC_FUZZ_SECONDS:-20}"
fi
