#!/usr/bin/env bash
# check, as cron runs it before the game starts: nothing to tell in the demo game, and each
# kind of problem told at its file and line in a small broken game; nothing written.
source "$(dirname "$0")/lib.sh"
data=${KELVARN_DATA:?KELVARN_DATA names the built kelvarn-data}
demo=$(cd "$(dirname "$0")/../../scripts/demo-data" && pwd)

game=$scratch/game
mkdir -p "$game"
cp -a "$demo/." "$game/"
run "$data" -g "$game" check
expect_status "check of the demo game" 0
[ -z "$out$err" ] || fail "check of the demo game told: $out$err"

# One problem of each kind, each in a file of its own.
python3 - "$game" <<'PY'
import sys
folder = sys.argv[1]
def lines(name):
    return open(f"{folder}/{name}", "rb").read().split(b"\r\n")[:-1]
def write(name, lines):
    open(f"{folder}/{name}", "wb").write(b"".join(line + b"\r\n" for line in lines))
write("Armor.dat", lines("Armor.dat")[:-1])
write("Level.dat", lines("Level.dat") + [b"extra", b"more"])
defaults = lines("Defaults.dat")
defaults[3], defaults[10], defaults[25] = b"x", b"tall", b" 40000 "
write("Defaults.dat", defaults)
# A game of 89 monsters whose records lack the last two lines; its dungeons hold monsters
# up to M77 but for the cell below.
write("Monster Names.dat", lines("Monster Names.dat")[:89])
write("New Monster.dat", lines("New Monster.dat")[:89 * 4 - 2])
write("Dungeon_2.dat", lines("Dungeon_1.dat")[:97])
dungeon = lines("Dungeon_1.dat")
dungeon[16] = b"C..|"                # cell 17: column 2, row 7
dungeon[22] = b"C..|x03Z rat"       # cell 23: column 3, row 3, monster code Z (90)
dungeon[23] = b"C..|x03Y bat"       # cell 24: monster 89, the last name: no problem
write("Dungeon_1.dat", dungeon)
PY
rm "$game/Drinks.dat" "$game/Dungeon_3.dat"
before=$(fingerprint "$game")
run "$data" -g "$game" check
expect_status "check of the broken game" 1
wanted='Defaults.dat:4: not a whole number from -32768 to 32767: "x"
Defaults.dat:11: a height is a number: "tall"
Defaults.dat:26: not a whole number from -32768 to 32767: " 40000 "
Level.dat:21: 22 lines where the 20 levels need 20; the rest is never read
Drinks.dat: the file is missing
Armor.dat:52: the file ends after 51 lines; 13 armors of 4 lines need 52
New Monster.dat:355: 354 lines where the 89 names of "Monster Names.dat" need 356, four a monster
Dungeon_1.dat:17: the cell at column 2, row 7 has 4 bytes; the game reads 8
Dungeon_1.dat:23: the cell at column 3, row 3 holds M90, but "Monster Names.dat" names 89 monsters
Dungeon_2.dat:98: the file ends after 97 lines; a dungeon has 100 cells'
[ "$out" = "$wanted" ] || fail "check told:
$out
instead of
$wanted"
[ -z "$err" ] || fail "check wrote to standard error: $err"
run "$data" -g "$game" check --json
expect_status "check --json" 1
kinds=$(python3 -c 'import json,sys; print(" ".join("%s:%d:%s" % (p["file"], p["line"], p["kind"]) for p in json.load(sys.stdin)))' <<<"$out")
[ "$kinds" = "Defaults.dat:4:not-a-number Defaults.dat:11:not-a-number Defaults.dat:26:not-a-number Level.dat:21:line-count Drinks.dat:0:unreadable Armor.dat:52:line-count New Monster.dat:355:monster-pair Dungeon_1.dat:17:cell-short Dungeon_1.dat:23:monster-missing Dungeon_2.dat:98:dungeon-short" ] ||
    fail "check --json told $kinds"
[ "$before" = "$(fingerprint "$game")" ] || fail "check changed the game folder"
[ ! -e "$XDG_STATE_HOME/kelvarn" ] || fail "check took a backup"
note "check"
finish
