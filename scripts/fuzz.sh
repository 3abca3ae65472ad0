#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and runs each for the given number of
# seconds (default 30), printing how many inputs each ran. Fails when a target crashes,
# leaks, hangs or finds an input that breaks one of its checks; the input is then kept in
# build-fuzz/crashes/<target>/. Once the fault is fixed, copy it to
# fuzz/regressions/<target>/ so the normal test run replays it for good.
#
# New inputs that libFuzzer finds go to a scratch folder (the first corpus folder it is
# given); the committed seeds come second and are only read, so runs never grow the
# repository. Installs nothing: scripts/install-deps.sh brings clang-14 and its runtime.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
build=${FUZZ_BUILD:-build-fuzz}
targets=(line_reader value_input numbers number_text record_table cell_line table_check table_merge)

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKELVARN_FUZZ=ON -DKELVARN_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzz_targets

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kelvarn-fuzz-corpus.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
# The targets read and write in memory; should one ever save a file, its backups go to a home
# and base folders of this run's own, never to the operator's.
export HOME="$scratch/home" XDG_STATE_HOME="$scratch/home/state" XDG_CONFIG_HOME="$scratch/home/config"
mkdir -p "$XDG_STATE_HOME" "$XDG_CONFIG_HOME"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

failed=()
for target in "${targets[@]}"; do
  mkdir -p "$scratch/$target" "$build/crashes/$target"
  corpora=("$scratch/$target" "fuzz/seeds/$target")
  [ -d "fuzz/regressions/$target" ] && corpora+=("fuzz/regressions/$target")
  log="$build/crashes/$target.log"
  status=0
  "$build/fuzz/fuzz_$target" "${corpora[@]}" -max_total_time="$seconds" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$build/crashes/$target/" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ "$status" -ne 0 ]; then
    failed+=("$target")
    echo "fuzz_$target: FAILED after ${runs:-?} executions (log $log):"
    grep -E 'check failed|ERROR|SUMMARY|Test unit written' "$log" | head -20 || tail -20 "$log"
  else
    echo "fuzz_$target: ${runs:-?} executions in ${seconds}s, no fault"
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing found faults in: ${failed[*]}"
  exit 1
fi
