# shellcheck shell=bash
# Helpers of the command-line tests, sourced by each tests/cli/test_*.sh. The programs run
# as a sysop runs them over SSH: no display, no platform chosen for Qt, and the user's
# folders in a scratch folder of the test's own.
set -euo pipefail

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kelvarn-cli.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home XDG_STATE_HOME=$scratch/state XDG_CONFIG_HOME=$scratch/config \
    XDG_RUNTIME_DIR=$scratch/runtime
mkdir -p "$HOME" "$XDG_STATE_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM KELVARN_GAME

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
note() { echo "-- $*"; }
finish() {
    [ "$failures" -eq 0 ] || {
        echo "$failures failure(s)" >&2
        exit 1
    }
}
crlf() { printf '%s\r\n' "$@"; }

# run PROGRAM ARGS...: runs it bounded, keeping its output in $out, $err and $status.
run() {
    status=0
    timeout 20 "$@" >"$scratch/out" 2>"$scratch/err" || status=$?
    # A NUL byte cannot stand in a shell variable; it is left out of what is compared.
    out=$(tr -d '\0' <"$scratch/out")
    err=$(tr -d '\0' <"$scratch/err")
}

# expect_status WHAT WANTED: the last run ended with the status.
expect_status() {
    [ "$status" -eq "$2" ] || fail "$1: status $status, not $2 (stderr: $err)"
}

# A checksum of every file under the folder, to see whether a run touched anything.
fingerprint() { (cd "$1" && find . -type f -exec md5sum {} + | sort -k 2; find . | sort); }
