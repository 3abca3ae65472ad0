#!/usr/bin/env bash
# kelvarn-data as a sysop uses it over SSH: no display, no Qt Gui linked, its exit statuses,
# the game folder it works in, the backups it lists, and the status and option commands
# judged by the bytes of the files.
source "$(dirname "$0")/lib.sh"
data=${KELVARN_DATA:?KELVARN_DATA names the built kelvarn-data}

# Qt Core only: a library of the window system would need a display to start.
needed=$(timeout 20 readelf -d "$data" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
grep -q '^libQt6Core' <<<"$needed" || fail "kelvarn-data does not link Qt Core: $needed"
grep -E '^libQt6(Gui|Widgets|DBus|XcbQpa)|^libX|^libxcb|^libwayland|^libGL' <<<"$needed" &&
    fail "kelvarn-data links a window-system library"

# The backups a save keeps: <state>/kelvarn/backups/<game folder as one name>/<run>/<file>.
backups_of() { echo "$XDG_STATE_HOME/kelvarn/backups/$(realpath "$1" | sed 's|^/||; s|%|%25|g; s|-|%2D|g; s|/|-|g')"; }
backup() { # game folder, run, file, bytes
    mkdir -p "$(backups_of "$1")/$2"
    printf '%s' "$4" >"$(backups_of "$1")/$2/$3"
}

game=$scratch/game
other=$scratch/other
mkdir -p "$game" "$other" "$scratch/plain"
echo "not a folder" >"$scratch/plain/file"
backup "$game" 2026-12-14T01-00-00.000Z Armor.dat "12345"
backup "$game" 2026-12-14T03-00-00.000Z Age.dat "18"
backup "$game" 2026-12-14T03-00-00.000Z Armor.dat "1234567"
# The run found the file changed again by someone else and kept it a second time.
backup "$game" 2026-12-14T03-00-00.000Z Armor.dat.2 "12345678"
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
    "status with an argument|2|err:status: takes no arguments|status now"
    "set without a value|2|err:needs an option and its value|set no-boink"
    "set a flag to neither on nor off|2|err:no-boink is on or off, not 'yes'|set no-boink yes"
    "set an unknown option|2|err:'colour' is no option|set colour on"
    "an age outside the code page|2|err:the age holds a character the game's code page has not|set minimum-age 18Ω"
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

# history: newest run first, each run's files by name, a file's later backups in its run
# first and marked, with their sizes; one file's alone.
run "$data" -g "$game" history
expect_status "history" 0
[ "$(tr -s ' ' <<<"$out")" = "2026-12-14T03-00-00.000Z 2 Age.dat
2026-12-14T03-00-00.000Z 8 Armor.dat (backup 2)
2026-12-14T03-00-00.000Z 7 Armor.dat
2026-12-14T01-00-00.000Z 5 Armor.dat" ] || fail "history lists:
$out"
run "$data" -g "$game" history armor.DAT --json
listed=$(python3 -c 'import json,sys; print(" ".join("%s:%s:%d:%d" % (b["run"], b["file"], b["backup"], b["size"]) for b in json.load(sys.stdin)))' <<<"$out")
[ "$listed" = "2026-12-14T03-00-00.000Z:Armor.dat:2:8 2026-12-14T03-00-00.000Z:Armor.dat:1:7 2026-12-14T01-00-00.000Z:Armor.dat:1:5" ] ||
    fail "history of one file gives $listed"
run "$data" -g "$scratch/plain" history --json
expect_status "history without backups" 0
[ "$out" = "[
]" ] || fail "history without backups gives $out"

# Which backup diff compares: the newest, a run's newest, or the run's backup asked for.
# name | arguments | wanted status | wanted standard output, or what standard error holds
for case in "newest|diff Armor.dat|1|Armor.dat:1: \"12345678\" -> (no line)" \
    "a run's newest|diff Armor.dat --run 2026-12-14T03-00-00.000Z|1|Armor.dat:1: \"12345678\" -> (no line)" \
    "a run's first|diff Armor.dat --run 2026-12-14T03-00-00.000Z --backup 1|1|Armor.dat:1: \"1234567\" -> (no line)" \
    "an older run|diff armor.dat --run 2026-12-14T01-00-00.000Z|1|Armor.dat:1: \"12345\" -> (no line)" \
    "a backup the run did not keep|diff Armor.dat --run 2026-12-14T01-00-00.000Z --backup 2|2|err:kept no backup 2" \
    "a backup without its run|diff Armor.dat --backup 2|2|err:--backup needs --run RUN" \
    "a backup that is no number|diff Armor.dat --run 2026-12-14T03-00-00.000Z --backup two|2|err:--backup takes a number"; do
    IFS='|' read -r name arguments wanted_status wanted <<<"$case"
    # shellcheck disable=SC2086 # the arguments are words
    run "$data" -g "$game" $arguments
    expect_status "diff: $name" "$wanted_status"
    if [ "${wanted#err:}" != "$wanted" ]; then
        grep -qF -- "${wanted#err:}" <<<"$err" || fail "diff: $name: standard error: $err"
    else
        [ "$out" = "$wanted" ] || fail "diff: $name: told $out"
    fi
done
run "$data" -g "$game" restore Armor.dat --run 2026-12-14T03-00-00.000Z --backup 1
expect_status "restore of a run's first backup" 0
[ "$(cat "$game/Armor.dat")" = "1234567" ] || fail "restore --backup 1 wrote $(cat "$game/Armor.dat")"
rm "$game/Armor.dat"
note "history"

# status shows what the main window shows, absent files with the window's texts.
status_game=$scratch/status
mkdir -p "$status_game"
: >"$status_game/AUTO.ON"
crlf '"21, or so"' >"$status_game/age.DAT"
printf 'v1.2\x80\r\nnot read\r\n' >"$status_game/Version.dat"
crlf 3 17 22 5 40 99 >"$status_game/Winning.Lotto"
crlf "Red Hand" "" "Caf"$'\xe9' >"$status_game/GANGS.dat"
run "$data" -g "$status_game" status
expect_status "status" 0
wanted='Auto High Score: on
No Boink Option: off
Age Minimum: 21, or so
Maintenance: Never
Version: v1.2€
Lottery Numbers: 3 17 22 5 40
Gangs:
  Red Hand
  
  Café'
[ "$out" = "$wanted" ] || fail "status shows:
$out"
run "$data" -g "$status_game" status --json
expect_status "status --json" 0
json=$(python3 -c 'import json,sys; print(json.dumps(json.load(sys.stdin), sort_keys=True, ensure_ascii=False))' <<<"$out")
[ "$json" = '{"autoHighScore": true, "gangs": ["Red Hand", "", "Café"], "lottery": ["3", "17", "22", "5", "40"], "maintenance": null, "minimumAge": "21, or so", "noBoink": false, "version": "v1.2€"}' ] ||
    fail "status --json gives $json"
run "$data" --new-game -g "$scratch/home" status --json
json=$(python3 -c 'import json,sys; print(json.dumps(json.load(sys.stdin), sort_keys=True))' <<<"$out")
[ "$json" = '{"autoHighScore": false, "gangs": null, "lottery": null, "maintenance": null, "minimumAge": null, "noBoink": false, "version": null}' ] ||
    fail "status --json of an empty folder gives $json"
note "status"

# A folder with none of the game's files (the home folder, a mistyped name) is refused before
# anything is read or written there, unless --new-game says a game starts there. Its backups
# are still listed and put back: the files may all have been deleted.
empty=$scratch/empty
mkdir -p "$empty"
printf 'Record,Armor Name,Cost,Weight,Class\r\n' >"$scratch/armor-header.csv"
# name | arguments
refused=(
    "status|status"
    "status as JSON|status --json"
    "set|set no-boink on"
    "set the age|set minimum-age 18"
    "export|export armor"
    "import|import armor $scratch/armor-header.csv"
    "check|check"
    "dungeon|dungeon 1"
)
for case in "${refused[@]}"; do
    IFS='|' read -r name arguments <<<"$case"
    # shellcheck disable=SC2086 # the arguments are words
    run "$data" -g "$empty" $arguments
    expect_status "$name in a folder without the game's files" 2
    [ "$err" = "kelvarn-data: $empty: holds none of the game's files; --game names the game's folder, --new-game works on this one anyway" ] ||
        fail "$name in a folder without the game's files said: $err"
    [ -z "$out" ] || fail "$name in a folder without the game's files printed $out"
    [ -z "$(ls -A "$empty")" ] || fail "$name in a folder without the game's files made $(ls -A "$empty")"
done
(cd "$empty" && run "$data" status && declare -p status err >"$scratch/result")
source "$scratch/result"
expect_status "status in a current folder without the game's files" 2
run "$data" -g "$empty" history
expect_status "history of a folder without the game's files" 0
run "$data" --new-game -g "$empty" set no-boink on
expect_status "set with --new-game" 0
[ -e "$empty/NoBoink.dat" ] || fail "set with --new-game made no NoBoink.dat"
run "$data" -g "$empty" status
expect_status "status once the folder holds a file of the game" 0
note "a folder without the game's files"

# set writes what the main window writes, under the name the folder already uses, and keeps
# a backup of what it replaces or deletes.
set_game=$scratch/set
mkdir -p "$set_game"
printf 'stale' >"$set_game/noboink.DAT"
crlf 16 >"$set_game/AGE.dat"
# name | arguments | file | its bytes afterwards as printf writes them, or "absent"
steps=(
    "flag on creates it empty|set auto-high-score on|Auto.On|"
    "flag on again leaves it|set auto-high-score on|Auto.On|"
    "flag on empties another spelling|set no-boink on|noboink.DAT|"
    "flag off deletes it|set no-boink off|noboink.DAT|absent"
    "flag off when absent|set no-boink off|noboink.DAT|absent"
    "age under its spelling|set minimum-age 21|AGE.dat|21\r\n"
    "age of code page text|set minimum-age Zwölf|AGE.dat|Zw\xf6lf\r\n"
    "age 0 deletes it as the window's prompt does|set minimum-age 0|AGE.dat|absent"
    "age when absent|set minimum-age 18|Age.dat|18\r\n"
    "age as it is leaves it|set minimum-age 18|Age.dat|18\r\n"
    "age 00 is kept as a text|set minimum-age 00|Age.dat|00\r\n"
    "age off deletes it|set minimum-age off|Age.dat|absent"
)
for step in "${steps[@]}"; do
    IFS='|' read -r name arguments file bytes <<<"$step"
    # shellcheck disable=SC2086 # the arguments are words
    run "$data" --game "$set_game" $arguments
    expect_status "$name" 0
    [ -z "$out$err" ] || fail "$name: printed $out$err"
    if [ "$bytes" = absent ]; then
        [ ! -e "$set_game/$file" ] || fail "$name: $file is still there"
    elif ! cmp -s "$set_game/$file" <(printf "$bytes"); then
        fail "$name: $file holds $(od -c "$set_game/$file" | head -3)"
    fi
    others=$(ls -A "$set_game" | grep -vxE 'Auto.On|noboink.DAT|AGE.dat|Age.dat' || true)
    [ -z "$others" ] || fail "$name: left $others"
done
# Every run that changed or deleted a file kept it first; the runs that changed nothing and
# the files that were new kept nothing.
backups=$(find "$(backups_of "$set_game")" -type f ! -name B2SUMS -printf '%f\n' | LC_ALL=C sort | tr '\n' ' ')
[ "$backups" = "AGE.dat AGE.dat AGE.dat Age.dat Age.dat noboink.DAT noboink.DAT " ] ||
    fail "the backups kept are: $backups"
first_backup() { find "$(backups_of "$set_game")" -name "$1" | sort | head -1; }
[ "$(cat "$(first_backup noboink.DAT)")" = stale ] || fail "the backup of noboink.DAT is not the old file"
cmp -s "$(first_backup AGE.dat)" <(crlf 16) || fail "the backup of AGE.dat is not the old file"
note "set"

# A file that cannot be written: nothing is left half-written, the path is named, status 3.
blocked=$scratch/blocked
mkdir -p "$blocked/NoBoink.dat"
run "$data" --new-game --game "$blocked" set no-boink on
expect_status "set into a folder in the way" 3
grep -qF "$blocked/NoBoink.dat" <<<"$err" || fail "the write failure does not name the file: $err"
[ "$(find "$blocked" | sort | tr '\n' ' ')" = "$blocked $blocked/NoBoink.dat " ] ||
    fail "a failed write left $(find "$blocked")"
note "a failed write"

finish
