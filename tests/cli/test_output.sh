#!/usr/bin/env bash
# What kelvarn-data writes is all written or it says so: an --output file takes its place
# only whole, every write to standard output is checked to its close, and "-" stands for
# standard input and output.
source "$(dirname "$0")/lib.sh"
data=${KELVARN_DATA:?KELVARN_DATA names the built kelvarn-data}
demo=$(cd "$(dirname "$0")/../../scripts/demo-data" && pwd)

# An old program would write "-" as a file where it runs.
cd "$scratch"
game=$scratch/game
mkdir -p "$game"
cp -a "$demo/." "$game/"

# A full disk: a small file system of its own, filled up, where an export replaces an older
# file. The old file stays byte for byte, nothing is left beside it, and the system's reason
# is told with the file's full path.
small=$scratch/small
mkdir -p "$small"
if timeout 20 mount -t tmpfs -o size=64k tmpfs "$small" 2>/dev/null; then
    trap 'umount "$small" 2>/dev/null || true; rm -rf "$scratch"' EXIT
    # name | export arguments
    full_disk=(
        "CSV|drinks"
        "JSON|monsters --format json"
        "CSV of the biggest table|monsters"
    )
    for case in "${full_disk[@]}"; do
        IFS='|' read -r name arguments <<<"$case"
        rm -f "$small"/*
        printf 'the old export\n' >"$small/out.txt"
        # Everything but a few bytes is taken; no table fits in what is left.
        timeout 20 dd if=/dev/zero of="$small/filler" bs=1k count=62 status=none 2>/dev/null || true
        # shellcheck disable=SC2086
        run "$data" -g "$game" export $arguments --output "$small/out.txt"
        expect_status "full disk, $name" 3
        [ "$(cat "$small/out.txt")" = "the old export" ] ||
            fail "full disk, $name: the old file was replaced"
        [ "$(ls -A "$small")" = "$(printf 'filler\nout.txt')" ] ||
            fail "full disk, $name: left $(ls -A "$small")"
        [[ $err == "kelvarn-data: $small/out.txt: cannot be written (No space left on device)" ]] ||
            fail "full disk, $name: said: $err"
    done
    umount "$small"
    note "an export to a full disk leaves the old file"
else
    echo "SKIP: a tmpfs cannot be mounted here (not root, or no mount namespace), so no full disk"
fi

# An export that works keeps the mode of the file it replaces and writes through a link to it.
printf 'old\n' >"$scratch/kept.csv"
chmod 640 "$scratch/kept.csv"
ln -s kept.csv "$scratch/link.csv"
run "$data" -g "$game" export armor --output "$scratch/link.csv"
expect_status "export through a link" 0
[ -L "$scratch/link.csv" ] || fail "export through a link: the link was replaced"
[ "$(stat -c %a "$scratch/kept.csv")" = 640 ] || fail "export: the file's mode was not kept"
head -n 1 "$scratch/kept.csv" | grep -q '^Record,' || fail "export through a link: not written"

# Every command that prints, to a full device: status 3 and the system's reason, as coreutils
# say it. name | arguments
printing=(
    "help|--help"
    "version|--version"
    "a command's help|export --help"
    "export as CSV|-g $game export monsters"
    "export as JSON|-g $game export monsters --format json"
    "export to -|-g $game export armor --output -"
    "status|-g $game status"
    "status as JSON|-g $game status --json"
    "check as JSON|-g $game check --json"
    "history as JSON|-g $game history --json"
    "dungeon|-g $game dungeon 1"
    "dry run of an import|-g $game import armor $scratch/changed.csv --dry-run"
)
timeout 20 "$data" -g "$game" export armor | sed '2s/^1,[^,]*,/1,Changed,/' >"$scratch/changed.csv"
for case in "${printing[@]}"; do
    IFS='|' read -r name arguments <<<"$case"
    status=0
    # shellcheck disable=SC2086
    timeout 20 "$data" $arguments >/dev/full 2>"$scratch/err" || status=$?
    err=$(cat "$scratch/err")
    expect_status "$name to /dev/full" 3
    grep -qx 'kelvarn-data: write error: No space left on device' "$scratch/err" ||
        fail "$name to /dev/full said: $err"
    # A closed standard output: nothing else may take its place.
    status=0
    # shellcheck disable=SC2086
    timeout 20 "$data" $arguments >&- 2>"$scratch/err" || status=$?
    err=$(cat "$scratch/err")
    expect_status "$name to a closed standard output" 3
    grep -qx 'kelvarn-data: write error: Bad file descriptor' "$scratch/err" ||
        fail "$name to a closed standard output said: $err"
    # A pipe nobody reads, with SIGPIPE ignored as a service manager may leave it.
    status=0
    timeout 20 python3 - "$data" $arguments 2>"$scratch/err" <<'PY' || status=$?
import os, signal, subprocess, sys
signal.signal(signal.SIGPIPE, signal.SIG_IGN)
read, write = os.pipe()
os.close(read)
sys.exit(subprocess.run(sys.argv[1:], stdout=write, restore_signals=False).returncode)
PY
    err=$(cat "$scratch/err")
    expect_status "$name to a pipe nobody reads" 3
    grep -qx 'kelvarn-data: write error: Broken pipe' "$scratch/err" ||
        fail "$name to a pipe nobody reads said: $err"
done
note "every write to standard output is checked"

# "-": standard output for --output, standard input for import.
before=$(fingerprint "$game")
run "$data" -g "$game" export armor --output -
expect_status "export --output -" 0
[ ! -e "$scratch/-" ] || fail "export --output - made a file named -"
[ "$out" = "$(timeout 20 "$data" -g "$game" export armor | tr -d '\0')" ] ||
    fail "export --output - is not what standard output gets"
# name | export arguments | import arguments after the table
dash=(
    "CSV through a pipe|armor|armor -"
    "JSON through a pipe|armor --format json|armor - --format json"
)
for case in "${dash[@]}"; do
    IFS='|' read -r name exported imported <<<"$case"
    status=0
    # shellcheck disable=SC2086
    timeout 20 "$data" -g "$game" export $exported |
        timeout 20 "$data" -g "$game" import $imported 2>"$scratch/err" || status=$?
    err=$(cat "$scratch/err")
    expect_status "$name" 0
    [ "$before" = "$(fingerprint "$game")" ] || fail "$name: the round trip changed a file"
done
# Standard input that is a file, and its problems told by the name compilers give it.
run "$data" -g "$game" import armor - <"$scratch/changed.csv"
expect_status "import - from a file" 0
[ "$(sed -n 1p "$game/Armor.dat" | tr -d '\r')" = Changed ] ||
    fail "import - from a file: Armor.dat line 1 is $(sed -n 1p "$game/Armor.dat")"
sed '3s/^2,/2,"/' "$scratch/changed.csv" >"$scratch/broken.csv"
before=$(fingerprint "$game")
run "$data" -g "$game" import armor - <"$scratch/broken.csv"
expect_status "a broken import from -" 1
[[ $err == "<stdin>:3:"* ]] || fail "a broken import from - said: $err"
[ "$before" = "$(fingerprint "$game")" ] || fail "a broken import from - wrote"
note "- is standard input and output"

finish
