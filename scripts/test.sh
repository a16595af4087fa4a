#!/usr/bin/env bash
# The one test command: installs what is missing, builds, and runs every test
# (normal build, then the sanitizer builds of the targets that ask for them,
# then a short run of each fuzz target).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

JOBS=$(nproc)
export CTEST_PARALLEL_LEVEL=$JOBS
export QT_QPA_PLATFORM=offscreen

cmake --preset default >/dev/null
cmake --build --preset default -j "$JOBS"
ctest --preset default -j "$JOBS"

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

for san in asan tsan; do
  list="build/default/sanitize-$san.txt"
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
    ctest --test-dir "build/$san" -L "$san" -j "$JOBS" --output-on-failure
done

if [ -f fuzz/CMakeLists.txt ]; then
  echo "== fuzz build"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$JOBS"
  bash scripts/run-fuzzers.sh build/fuzz "${LC_FUZZ_SECONDS:-20}"
fi
