#!/usr/bin/env bash
# kelvarn-data as a sysop uses it over SSH: no display, no Qt Gui linked, its exit statuses,
# the game folder it works in, and the backups it lists.
source "$(dirname "$0")/lib.sh"
data=${KELVARN_DATA:?KELVARN_DATA names the built kelvarn-data}

# Qt Core only: a library of the window system would need a display to start.
needed=$(timeout 20 readelf -d "$data" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
grep -q '^libQt6Core' <<<"$needed" || fail "kelvarn-data does not link Qt Core: $needed"
grep -E '^libQt6(Gui|Widgets|DBus|XcbQpa)|^libX|^libxcb|^libwayland|^libGL' <<<"$needed" &&
    fail "kelvarn-data links a window-system library"

# The backups a save keeps: <state>/kelvarn/backups/<game folder as one name>/<run>/<file>.
backup() { # game folder, run, file, bytes
    local name
    name=$(realpath "$1" | sed 's|^/||; s|%|%25|g; s|-|%2D|g; s|/|-|g')
    mkdir -p "$XDG_STATE_HOME/kelvarn/backups/$name/$2"
    printf '%s' "$4" >"$XDG_STATE_HOME/kelvarn/backups/$name/$2/$3"
}

game=$scratch/game
other=$scratch/other
mkdir -p "$game" "$other" "$scratch/plain"
echo "not a folder" >"$scratch/plain/file"
backup "$game" 2026-12-14T01-00-00.000Z Armor.dat "12345"
backup "$game" 2026-12-14T03-00-00.000Z Age.dat "18"
backup "$game" 2026-12-14T03-00-00.000Z Armor.dat "1234567"
backup "$other" 2026-12-13T22-00-00.000Z Level.dat "x"

# name | wanted status | where the output goes and what it holds | arguments...
cases=(
    "help|0|out:history +lists the backups|--help"
    "version|0|out:^kelvarn-data [0-9]+\.[0-9]+\.[0-9]+$|--version"
    "command help|0|out:Usage: kelvarn-data \[--game FOLDER\] history \[FILE\] \[--json\]|history --help"
    "command help in a missing folder|0|out:--json|-g $scratch/none history --help"
    "no command|2|err:no command was given|"
    "unknown command|2|err:'frobnicate' is no command|frobnicate"
    "unknown option|2|err:Unknown option 'bogus'|--bogus history"
    "unknown option of a command|2|err:history: Unknown option 'bogus'|history --bogus"
    "too many arguments|2|err:history: names one file at most|history a b"
    "missing folder|2|err:$scratch/none: no such folder|--game $scratch/none history"
    "folder that is a file|2|err:$scratch/plain/file: is not a folder|-g $scratch/plain/file history"
)
for case in "${cases[@]}"; do
    IFS='|' read -r name wanted expected arguments <<<"$case"
    # shellcheck disable=SC2086 # the arguments are words
    (cd "$game" && run "$data" $arguments && declare -p status out err >"$scratch/result")
    source "$scratch/result"
    expect_status "$name" "$wanted"
    stream=${expected%%:*}
    pattern=${expected#*:}
    if [ "$stream" = out ]; then
        grep -qE -- "$pattern" <<<"$out" || fail "$name: standard output lacks '$pattern': $out"
        [ -z "$err" ] || fail "$name: standard error is not empty: $err"
    else
        grep -qF -- "$pattern" <<<"$err" || fail "$name: standard error lacks '$pattern': $err"
        [ -z "$out" ] || fail "$name: standard output is not empty: $out"
    fi
done
note "help, version and wrong use"

# The folder: --game first, then KELVARN_GAME, then the current folder.
# name | current folder | --game | KELVARN_GAME | the file its backups hold
for where in "--game|$scratch/plain|$other||Level.dat" "environment|$scratch/plain||$other|Level.dat" \
    "current folder|$other|||Level.dat" "-g over the environment|$scratch/plain|$game|$other|Armor.dat"; do
    IFS='|' read -r name current option environment wanted <<<"$where"
    (
        cd "$current"
        export KELVARN_GAME=$environment
        if [ -n "$option" ]; then run "$data" -g "$option" history; else run "$data" history; fi
        declare -p status out err >"$scratch/result"
    )
    source "$scratch/result"
    expect_status "folder from $name" 0
    grep -q " $wanted\$" <<<"$out" || fail "folder from $name: $out"
done
note "the game folder"

# history: newest run first, each run's files by name, with their sizes; one file's alone.
run "$data" -g "$game" history
expect_status "history" 0
[ "$(awk '{print $1 " " $2 " " $3}' <<<"$out")" = "2026-12-14T03-00-00.000Z 2 Age.dat
2026-12-14T03-00-00.000Z 7 Armor.dat
2026-12-14T01-00-00.000Z 5 Armor.dat" ] || fail "history lists:
$out"
run "$data" -g "$game" history armor.DAT --json
listed=$(python3 -c 'import json,sys; print(" ".join("%s:%s:%d" % (b["run"], b["file"], b["size"]) for b in json.load(sys.stdin)))' <<<"$out")
[ "$listed" = "2026-12-14T03-00-00.000Z:Armor.dat:7 2026-12-14T01-00-00.000Z:Armor.dat:5" ] ||
    fail "history of one file gives $listed"
run "$data" -g "$scratch/plain" history --json
expect_status "history without backups" 0
[ "$out" = "[
]" ] || fail "history without backups gives $out"
note "history"
finish
