#!/usr/bin/env bash
# edit TABLE [RECORD]: the sysop's editor gets the table as "Field: value" lines; a good change
# is written as the window writes it, a bad one comes back with its problems on top until it
# is fixed or left, and a change the game made meanwhile is asked about on the terminal.
source "$(dirname "$0")/lib.sh"
data=${KELVARN_DATA:?KELVARN_DATA names the built kelvarn-data}

game=$scratch/game
mkdir -p "$game"
crlf "Cloth Tunic" " 15" " 3" " 10" "Padded Jack" " 40" " 8" " 9" >"$scratch/armor-head"
{
    cat "$scratch/armor-head"
    for n in $(seq 3 13); do crlf "Armor $n" " $n" " 1" " 1"; done
} >"$game/Armor.dat"
defaults=()
for n in $(seq 1 26); do defaults+=(" $n"); done
defaults[25]=" 26 "
crlf "${defaults[@]}" >"$game/Defaults.dat"
cp -a "$game" "$scratch/original"

# Each editor is a script run as $EDITOR FILE; the times it ran are counted in $scratch/runs,
# and what it was given each time is kept as $scratch/given.N.
editor() {
    local name=$1
    shift
    {
        echo '#!/bin/sh'
        echo 'n=$(cat "'"$scratch"'/runs" 2>/dev/null || echo 0); echo $((n + 1)) >"'"$scratch"'/runs"'
        echo 'cp "$1" "'"$scratch"'/given.$n"'
        printf '%s\n' "$@"
    } >"$scratch/$name"
    chmod +x "$scratch/$name"
}
fresh() {
    rm -rf "$game" "$scratch"/runs "$scratch"/given.*
    cp -a "$scratch/original" "$game"
}
same_as_before() { cmp -s "$game/$1" "$scratch/original/$1"; }

note "a good change to one record is written as the window writes it"
fresh
editor cost 'sed -i "s/^Cost:  40\$/Cost: 45/" "$1"'
EDITOR=$scratch/cost run "$data" -g "$game" edit armor 2
expect_status "good change" 0
grep -q '^\[2 Padded Jack\]$' "$scratch/given.0" || fail "the record's heading: $(cat "$scratch/given.0")"
grep -q '^\[1 ' "$scratch/given.0" && fail "another record was given"
{
    crlf "Cloth Tunic" " 15" " 3" " 10" "Padded Jack" "45" " 8" " 9"
    tail -c +$(($(wc -c <"$scratch/armor-head") + 1)) "$scratch/original/Armor.dat"
} >"$scratch/wanted"
cmp -s "$game/Armor.dat" "$scratch/wanted" || fail "Armor.dat after the change: $(od -c "$game/Armor.dat" | head -5)"
printf '%s\n' "$err" | grep -q 'armor 2 Cost: " 40" -> "45"' || fail "the change told: $err"
ls "$XDG_STATE_HOME"/kelvarn/backups/*/*/Armor.dat >/dev/null 2>&1 || fail "no backup of the old Armor.dat"

note "\$VISUAL comes before \$EDITOR, and text saved unchanged writes nothing"
fresh
editor keep 'true'
editor never 'echo never >"$1"'
VISUAL=$scratch/keep EDITOR=$scratch/never run "$data" -g "$game" edit defaults
expect_status "unchanged" 0
same_as_before Defaults.dat || fail "an unchanged text wrote Defaults.dat"
[ "$(cat "$scratch/runs")" = 1 ] || fail "the editor ran $(cat "$scratch/runs") times"

note "a bad value comes back with its problem on top; the fix is written"
fresh
editor fix 'if [ "$n" = 0 ]; then sed -i "s/^Minimum:  1\$/Minimum: 40000/" "$1"; else sed -i "s/^Minimum: 40000\$/Minimum: 17/" "$1"; fi'
EDITOR=$scratch/fix run "$data" -g "$game" edit defaults
expect_status "bad then fixed" 0
head -1 "$scratch/given.1" | grep -q '^# \[Age\] Minimum: not a whole number from -32768 to 32767$' ||
    fail "the problem on top: $(head -3 "$scratch/given.1")"
grep -q '^Minimum: 40000$' "$scratch/given.1" || fail "the sysop's text was not given back"
defaults[0]=" 17"
crlf "${defaults[@]}" | cmp -s - "$game/Defaults.dat" || fail "Defaults.dat after the fix: $(head -c 60 "$game/Defaults.dat" | od -c)"
defaults[0]=" 1"

note "a bad value left as it is writes nothing and ends with status 1"
fresh
editor arrow 'if [ "$n" = 0 ]; then sed -i "s/^Armor Name: Cloth Tunic\$/Armor Name: Cloth → Tunic/" "$1"; fi'
EDITOR=$scratch/arrow run "$data" -g "$game" edit armor
expect_status "bad left" 1
same_as_before Armor.dat || fail "a bad text left wrote Armor.dat"
grep -q "^# line 7: '→' has no byte in the game's code page\$" "$scratch/given.1" ||
    fail "the code page problem: $(head -3 "$scratch/given.1")"

note "an editor that fails writes nothing"
fresh
editor fails 'sed -i "s/^Cost:  15\$/Cost: 1/" "$1"' 'exit 4'
EDITOR=$scratch/fails run "$data" -g "$game" edit armor
expect_status "editor failed" 1
same_as_before Armor.dat || fail "a failed editor's text was written"

note "the game's change meanwhile: both kept, or nothing written on cancel"
for answer in k c; do
    fresh
    editor racing 'sed -i "s/^Cost:  15\$/Cost: 16/" "$1"' \
        "sed -i 's/^ 8\\r\$/ 7\\r/' '$game/Armor.dat'"
    status=0
    printf '%s\n' "$answer" | EDITOR=$scratch/racing timeout 20 "$data" -g "$game" edit armor \
        >"$scratch/out" 2>"$scratch/err" || status=$?
    err=$(cat "$scratch/err")
    printf '%s\n' "$err" | grep -q '2, Weight: read " 8", the file now " 7", yours " 8" (changed by the game)' ||
        fail "$answer: the question names the game's change: $err"
    if [ "$answer" = k ]; then
        expect_status "keep both" 0
        sed -n 2p "$game/Armor.dat" | grep -q '^16' || fail "keep both lost the sysop's cost"
        sed -n 7p "$game/Armor.dat" | grep -q '^ 7' || fail "keep both lost the game's weight"
    else
        expect_status "cancel" 1
        sed -n 2p "$game/Armor.dat" | grep -q '^ 15' || fail "cancel wrote the sysop's cost"
        sed -n 7p "$game/Armor.dat" | grep -q '^ 7' || fail "cancel lost the game's weight"
    fi
done

note "wrong use"
run "$data" -g "$game" edit swords
expect_status "no such table" 2
run "$data" -g "$game" edit armor 99
expect_status "no such record" 2

finish
