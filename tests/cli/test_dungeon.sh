#!/usr/bin/env bash
# dungeon N: the grid as the dungeon editor places it (cell k runs down each column), wide
# and tall marks, the monsters' names and a monster with none, JSON, and the exit statuses
# of a missing file, a short file and a number that is none; nothing written.
source "$(dirname "$0")/lib.sh"
data=${KELVARN_DATA:?KELVARN_DATA names the built kelvarn-data}

game=$scratch/game
mkdir -p "$game"
crlf "Giant Rat" "Cave Bat" "Kobold" >"$game/Monster Names.dat"
python3 - "$game" <<'PY'
import sys
cells = [b"C..|xxxx"] * 100
cells[0] = b"C..|xxx\x02"    # cell 1: column 1, row 1: monster 2
cells[11] = b"CSE|\x03xxx"   # cell 12: column 2, row 2: item 3, wide and tall
cells[99] = b"C..|xxx\x07"   # cell 100: column 10, row 10: monster 7, which has no name
cells[50] = b"C..|\x01xxx"   # cell 51: column 6, row 1: the exit
open(f"{sys.argv[1]}/Dungeon_4.dat", "wb").write(b"".join(c + b"\r\n" for c in cells))
open(f"{sys.argv[1]}/Dungeon_5.dat", "wb").write(b"C..|xxx\x01\r\n" * 40)
PY
before=$(fingerprint "$game")

run "$data" -g "$game" dungeon 4
expect_status "dungeon 4" 0
rows=$(printf '%s\n' "$out" | sed -n '2p;3p;11p')
# Four characters of row label, then seven a column.
wanted="$(printf ' 1  %-7s%-7s%-7s%-7s%-7s%s' M2 '' '' '' '' Exit)
$(printf ' 2  %-7s%s' '' 'I3>v')
$(printf '10  %63s%s' '' M7)"
[ "$rows" = "$wanted" ] || fail "dungeon 4 rows 1, 2 and 10:
$rows
instead of
$wanted"
printf '%s\n' "$out" | grep -qx '  M2    Cave Bat' || fail "no name for M2 in: $out"
printf '%s\n' "$out" | grep -q '^  M7 .*no line 7' || fail "M7 not told nameless in: $out"

run "$data" -g "$game" dungeon 4 --json
expect_status "dungeon 4 --json" 0
got=$(python3 -c '
import json, sys
d = json.load(sys.stdin)
c = d["cells"]
print(d["dungeon"], c[11]["column"], c[11]["row"], c[11]["kind"], c[11]["number"], c[11]["wide"], c[11]["tall"],
      [(m["number"], m["name"]) for m in d["monsters"]])' <<<"$out")
[ "$got" = "4 2 2 item 3 True True [(2, 'Cave Bat'), (7, None)]" ] || fail "dungeon --json gave $got"

run "$data" -g "$game" dungeon 5
expect_status "a dungeon of 40 lines" 1
printf '%s' "$err" | grep -q 'Dungeon_5.dat: Dungeon_5.dat has 40 lines; 100 were expected; the rest is shown empty' || fail "short file told: $err"
run "$data" -g "$game" dungeon 6
expect_status "a missing dungeon" 3
printf '%s' "$err" | grep -q "$game/Dungeon_6.dat" || fail "missing file not named: $err"
run "$data" -g "$game" dungeon four
expect_status "a number that is none" 2
[ "$before" = "$(fingerprint "$game")" ] || fail "dungeon changed the game folder"
note "dungeon"
finish
