#!/usr/bin/env bash
# history, diff and restore against real backups, made by saves of kelvarn-data itself: which
# backups are listed, what differs field by field or line by line, and a restore that puts
# the old bytes back while keeping the file it replaces.
source "$(dirname "$0")/lib.sh"
data=${KELVARN_DATA:?KELVARN_DATA names the built kelvarn-data}
demo=$(cd "$(dirname "$0")/../../scripts/demo-data" && pwd)

game=$scratch/game
mkdir -p "$game"
cp -a "$demo/." "$game/"
run "$data" -g "$game" export armor --output "$scratch/armor.csv"

# Three runs that each change a file: the armor twice, the age once.
edit_armor() {
    python3 - "$scratch/armor.csv" "$scratch/edited.csv" "$1" <<'PY'
import sys
a = open(sys.argv[1], "rb").read().decode("utf-8").split("\r\n")
exec(sys.argv[3])
open(sys.argv[2], "wb").write("\r\n".join(a).encode("utf-8"))
PY
    run "$data" -g "$game" import armor "$scratch/edited.csv"
    expect_status "import for a backup" 0
}
edit_armor 'a[3] = a[3].replace(",95,", ",99,")'
cp "$game/Armor.dat" "$scratch/armor-first.dat"
run "$data" -g "$game" set minimum-age 21
edit_armor 'a[3] = a[3].replace(",95,", ",99,"); a[5] = a[5].replace("Hide", "Hyde")'

run "$data" -g "$game" history
expect_status "history" 0
listed=$(awk '{print $3 " " $2}' <<<"$out" | tr '\n' ';')
[ "$listed" = "Armor.dat $(stat -c %s "$scratch/armor-first.dat");Age.dat 4;Armor.dat $(stat -c %s "$demo/Armor.dat");" ] ||
    fail "history lists: $out"
mapfile -t runs < <(awk '{print $1}' <<<"$out")
[[ "${runs[2]}" < "${runs[1]}" && "${runs[1]}" < "${runs[0]}" ]] || fail "history is not newest first: ${runs[*]}"
first_run=${runs[2]}
run "$data" -g "$game" history armor.DAT --json
files=$(python3 -c 'import json,sys; print(" ".join(b["run"] + ":" + b["file"] for b in json.load(sys.stdin)))' <<<"$out")
[ "$files" = "${runs[0]}:Armor.dat $first_run:Armor.dat" ] || fail "history of one file gives $files"
note "history"

# name | arguments | wanted status | wanted output
cases=(
    "newest backup of a table|diff Armor.dat|1|armor 5 Armor Name: \"Hide Armor\" -> \"Hyde Armor\""
    "backup of a named run|diff Armor.dat --run $first_run|1|armor 3 Cost: \"95\" -> \"99\"
armor 5 Armor Name: \"Hide Armor\" -> \"Hyde Armor\""
    "a file that is no table|diff age.dat|1|Age.dat:1: \"18\" -> \"21\""
    "a file without a backup|diff Weapon.dat|2|"
    "a run that kept no such file|diff Age.dat --run $first_run|2|"
    "restore without a run|restore Armor.dat|2|"
)
for case in "${cases[@]}"; do
    IFS='|' read -r -d '' name arguments wanted_status wanted <<<"$case" || true
    wanted=${wanted%$'\n'}
    before=$(fingerprint "$game")
    # shellcheck disable=SC2086 # the arguments are words
    run "$data" -g "$game" $arguments
    expect_status "$name" "$wanted_status"
    [ "$out" = "$wanted" ] || fail "$name: told
$out
instead of
$wanted"
    [ "$before" = "$(fingerprint "$game")" ] || fail "$name: the game folder changed"
done
note "diff"

# Restoring the first run's backup puts the demo's bytes back, tells what that changed, and
# keeps the replaced file as a backup of its own run; then diff finds nothing.
replaced=$(cat "$game/Armor.dat" | md5sum)
run "$data" -g "$game" restore Armor.dat --run "$first_run"
expect_status "restore" 0
[ "$out" = 'armor 3 Cost: "99" -> "95"
armor 5 Armor Name: "Hyde Armor" -> "Hide Armor"' ] || fail "restore told: $out"
cmp -s "$game/Armor.dat" "$demo/Armor.dat" || fail "restore did not put the old bytes back"
run "$data" -g "$game" history Armor.dat
newest=$(head -1 <<<"$out" | awk '{print $1}')
[ "$(grep -c . <<<"$out")" -eq 3 ] || fail "the restore kept no backup: $out"
[ "$(md5sum <"$XDG_STATE_HOME"/kelvarn/backups/*/"$newest"/Armor.dat)" = "$replaced" ] ||
    fail "the restore's backup is not the replaced file"
run "$data" -g "$game" diff Armor.dat --run "$first_run"
expect_status "diff after the restore" 0
[ -z "$out" ] || fail "diff after the restore told: $out"
note "restore"

# A save killed before it needed a note leaves its hidden temporary file; the next command
# removes it before it reads the folder, and says so on standard error. A file that only
# looks like one (not six letters and digits at the end) stays.
printf 'new bytes never put in place\r\n' >"$game/.Armor.dat.kelvarn-Ab12Cd"
printf 'the sysop'"'"'s own\r\n' >"$game/.Armor.dat.kelvarn-notes"
run "$data" -g "$game" status
expect_status "status after a cut-off save" 0
[ ! -e "$game/.Armor.dat.kelvarn-Ab12Cd" ] || fail "the leftover temporary file stayed"
[ -e "$game/.Armor.dat.kelvarn-notes" ] || fail "a file that is no temporary one was removed"
grep -q 'was removed: .Armor.dat.kelvarn-Ab12Cd' <<<"$err" || fail "the removal was not told: $err"
run "$data" -g "$game" status
[ -z "$err" ] || fail "the second command told again: $err"
note "leftover of a cut-off save"
finish
