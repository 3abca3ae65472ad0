#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/
# (or the folder given) and runs the whole test suite there. Any fault a sanitizer sees ends
# its test program at once, and ctest then fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVARN_SANITIZE=ON >/dev/null
cmake --build "$build"

# strict_string_checks stays off: the X keyboard library that the end-to-end tests load
# through Qt's xcb plugin hands strndup a length beyond its string's end, which is legal.
#
# fontconfig keeps its caches for the life of the process, and D-Bus (which the toolkit
# reaches on a real X display, as in the end-to-end tests) its connection; those are the
# only leaks we accept. Any other leak, overread or undefined behaviour fails the test.
cat >"$build/lsan.supp" <<'SUPP'
leak:libfontconfig.so
leak:libdbus-1.so
SUPP
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=1:check_initialization_order=1:detect_leaks=1"
export LSAN_OPTIONS="suppressions=$PWD/$build/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
ctest --test-dir "$build" --output-on-failure -j2 "${@:2}"
