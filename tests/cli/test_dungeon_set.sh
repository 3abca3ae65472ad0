#!/usr/bin/env bash
# dungeon N set CELL VALUE: only the cell's code bytes change, every other byte (lines past
# the 100th too) stays, the old file goes to the backups; a number a line cannot hold, a cell
# that is none, a value that is none and a short file change nothing.
source "$(dirname "$0")/lib.sh"
data=${KELVARN_DATA:?KELVARN_DATA names the built kelvarn-data}

game=$scratch/game
mkdir -p "$game"
python3 - "$game" <<'PY'
import sys
cells = [b"R..|x00x"] * 100
cells[36] = b"R..|x00T cave"   # cell 37: row 7, column 4: monster 84
cells[11] = b"R..|B00A"        # cell 12: item 66 over monster 65
open(f"{sys.argv[1]}/Dungeon_4.dat", "wb").write(b"".join(c + b"\r\n" for c in cells) + b"\x1anotes")
open(f"{sys.argv[1]}/Dungeon_5.dat", "wb").write(b"R..|x00x\r\n" * 40)
PY
cp "$game/Dungeon_4.dat" "$scratch/original"

# lines_are CELL=BYTES...: Dungeon_4.dat is the original with those lines (Python bytes).
lines_are() {
    python3 - "$game/Dungeon_4.dat" "$scratch/original" "$@" <<'PY' || fail "bytes after: $step"
import ast, sys
now, original = (open(p, "rb").read() for p in sys.argv[1:3])
lines = original.split(b"\r\n")
for change in sys.argv[3:]:
    cell, text = change.split("=", 1)
    lines[int(cell) - 1] = ast.literal_eval(text)
wanted = b"\r\n".join(lines)
if now != wanted:
    print(f"{now!r}\n  instead of\n{wanted!r}", file=sys.stderr)
    sys.exit(1)
PY
}

step="set 37 M12 --wide on"
run "$data" -g "$game" dungeon 4 set 37 M12 --wide on
expect_status "$step" 0
[ "$out" = "Cell 37 (row 7, column 4): monster 84 → 12, wide off → on" ] || fail "$step said: $out"
lines_are "37=b'R.E|x00\x0c cave'"
backup=$(find "$XDG_STATE_HOME" -type f -name Dungeon_4.dat)
[ -n "$backup" ] && cmp -s "$backup" "$scratch/original" || fail "$step kept no backup of the old bytes"

step="set 37 M256 --wide off --tall on"
run "$data" -g "$game" dungeon 4 set 37 M256 --wide off --tall on
expect_status "$step" 0
lines_are "37=b'RS.|x00\x00 cave'"

step="set 12 Exit"
run "$data" -g "$game" dungeon 4 set 12 Exit
expect_status "$step" 0
lines_are "37=b'RS.|x00\x00 cave'" "12=b'R..|\x0100x'"

step="set 37 empty"
run "$data" -g "$game" dungeon 4 set 37 empty
expect_status "$step" 0
lines_are "37=b'RS.|x00x cave'" "12=b'R..|\x0100x'"

cp "$game/Dungeon_4.dat" "$scratch/before-refusals"
for refused in "37 M13" "37 I26" "37 M120" "37 M257" "0 M1" "101 M1" "37 Q5" "37 M84 --tall maybe" "37"; do
    # shellcheck disable=SC2086 # the words of the case
    run "$data" -g "$game" dungeon 4 set $refused
    expect_status "set $refused" 2
done
cmp -s "$game/Dungeon_4.dat" "$scratch/before-refusals" || fail "a refused set changed the file"
run "$data" -g "$game" dungeon 4 --tall on
expect_status "--tall without set" 2

before=$(fingerprint "$game")
run "$data" -g "$game" dungeon 5 set 1 M3
expect_status "set in a dungeon of 40 lines" 3
printf '%s' "$err" | grep -q 'Dungeon_5.dat has 40 lines; 100 were expected; a short file cannot be edited' ||
    fail "short file told: $err"
[ "$before" = "$(fingerprint "$game")" ] || fail "a refused set changed the game folder"
note "dungeon set"
finish
