#!/usr/bin/env bash
# Builds everything and runs every test: the unit, window and end-to-end tests, the same
# suite again with AddressSanitizer and UndefinedBehaviorSanitizer, and a short run of each
# fuzz target (30 seconds; pass another number of seconds as the first argument).
#
# build/ is made as the package is made and as README's installing steps make it (Release,
# -O3), with every warning an error: the suite and the package test run on that build, so
# one build shows the shipped programs warning-free, tested and packaged.
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_seconds=${1:-30}
bash scripts/install-deps.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
ctest --test-dir build --output-on-failure -j2
bash scripts/sanitize.sh build-asan
bash scripts/fuzz.sh "$fuzz_seconds"
