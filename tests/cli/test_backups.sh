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

# A backup whose bytes are not the ones its run recorded in B2SUMS is listed as damaged and
# never restored; a sysop's b2sum finds the same.
age_backup=$(echo "$XDG_STATE_HOME"/kelvarn/backups/*/"${runs[1]}"/Age.dat)
(cd "$(dirname "$age_backup")" && timeout 10 b2sum -c --quiet B2SUMS) || fail "b2sum finds a whole backup damaged"
printf ' 1' >"$age_backup"
run "$data" -g "$game" history Age.dat
grep -q "Age.dat  (damaged)$" <<<"$out" || fail "history does not mark the damaged backup: $out"
before=$(fingerprint "$game")
run "$data" -g "$game" restore Age.dat --run "${runs[1]}"
expect_status "restore of a damaged backup" 3
grep -qF "$age_backup is damaged" <<<"$err" || fail "the refusal does not name the backup: $err"
[ "$before" = "$(fingerprint "$game")" ] || fail "a damaged backup changed the game folder"
note "damaged backup"

# The monster pair goes back as one from a run that kept both; a run that kept one of them is
# refused, naming the other, and changes nothing; check then finds the pair whole.
backups=$(dirname "$age_backup")/..
pair_run=2026-01-01T00-00-00.000Z
half_run=2025-12-01T00-00-00.000Z
mkdir -p "$backups/$pair_run" "$backups/$half_run"
# Each run kept a 257th monster; restored alone, one file would hold more monsters than the
# other, which check finds.
{ cat "$game/Monster Names.dat" && crlf "Huge Rat"; } >"$backups/$pair_run/Monster Names.dat"
{ cat "$game/New Monster.dat" && crlf "Huge Rat" 9 9 9; } >"$backups/$pair_run/New Monster.dat"
cp "$backups/$pair_run/New Monster.dat" "$backups/$half_run/New Monster.dat"
touch "$game/Monster Names.dat"
before=$(fingerprint "$game")
run "$data" -g "$game" restore "New Monster.dat" --run "$half_run"
expect_status "restore of half the pair" 3
grep -q "Monster Names.dat" <<<"$err" || fail "the refusal does not name the missing file: $err"
[ "$before" = "$(fingerprint "$game")" ] || fail "half the pair changed the game folder"
run "$data" -g "$game" restore "monster names.dat" --run "$pair_run"
expect_status "restore of the pair" 0
grep -q '^Monster Names.dat:257: (no line) -> "Huge Rat"$' <<<"$out" ||
    fail "the restore of the pair told nothing of the names: $out"
grep -q '^New Monster.dat:1025: (no line) -> "Huge Rat"$' <<<"$out" ||
    fail "the restore of the pair told nothing of the records: $out"
for file in "Monster Names.dat" "New Monster.dat"; do
    cmp -s "$game/$file" "$backups/$pair_run/$file" || fail "$file was not restored with the pair"
done
run "$data" -g "$game" check
expect_status "check after the pair's restore" 0
note "monster pair"

# Links among the backups are neither listed nor read: a run that is a link, a backup that is.
mkdir -p "$scratch/elsewhere"
printf 'secret\r\n' >"$scratch/elsewhere/Armor.dat"
ln -s "$scratch/elsewhere" "$backups/2026-02-01T00-00-00.000Z"
ln -s "$scratch/elsewhere/Armor.dat" "$backups/$pair_run/Armor.dat"
run "$data" -g "$game" history
grep -q "2026-02-01T00-00-00.000Z\|$pair_run .*Armor.dat" <<<"$out" && fail "history lists a link: $out"
before=$(fingerprint "$game")
for linked in 2026-02-01T00-00-00.000Z "$pair_run"; do
    run "$data" -g "$game" restore Armor.dat --run "$linked"
    expect_status "restore through a link ($linked)" 2
done
[ "$before" = "$(fingerprint "$game")" ] || fail "a link among the backups changed the game folder"
note "links among the backups"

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
