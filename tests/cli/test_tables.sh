#!/usr/bin/env bash
# export and import of every table, judged by the bytes of the game's files: a round trip
# changes no byte and takes no backup, every byte a line can hold survives, a refused import
# tells each problem at its line and column and writes nothing, --dry-run writes nothing.
source "$(dirname "$0")/lib.sh"
data=${KELVARN_DATA:?KELVARN_DATA names the built kelvarn-data}
demo=$(cd "$(dirname "$0")/../../scripts/demo-data" && pwd)

# Every byte a line can hold: all but CR, which ends a line (a lone LF is part of the line).
every_byte=$(python3 -c 'import sys; sys.stdout.buffer.write(bytes(b for b in range(256) if b != 13))' | base64 -w0)

# A copy of the demo game whose text tables hold every byte in one cell each.
lay_game() {
    rm -rf "$1"
    mkdir -p "$1"
    cp -a "$demo/." "$1/"
    python3 - "$1" "$every_byte" <<'PY'
import base64, sys
folder, every = sys.argv[1], base64.b64decode(sys.argv[2])
for name, line in [("Level.dat", 3), ("Drinks.dat", 5), ("Armor.dat", 6), ("Weapon.dat", 9),
                   ("Drinks Value.dat", 1), ("Monster Names.dat", 2), ("New Monster.dat", 5),
                   ("New Monster.dat", 7)]:
    path = f"{folder}/{name}"
    lines = open(path, "rb").read().split(b"\r\n")
    lines[line - 1] = every
    open(path, "wb").write(b"\r\n".join(lines))
PY
}

game=$scratch/game
other=$scratch/other
lay_game "$game"
tables=(defaults levels drinks mixed-drinks armor weapons monsters)
for table in "${tables[@]}"; do
    for format in csv json; do
        name="$table as $format"
        before=$(fingerprint "$game")
        run "$data" -g "$game" export "$table" --format "$format" --output "$scratch/$table.$format"
        expect_status "export $name" 0
        run "$data" -g "$game" import "$table" "$scratch/$table.$format" --format "$format"
        expect_status "import $name" 0
        [ "$before" = "$(fingerprint "$game")" ] || fail "$name: the round trip changed a file"
        [ ! -e "$XDG_STATE_HOME/kelvarn" ] || fail "$name: the round trip took a backup"
        # Into a game whose table differs: afterwards its files are the exported game's, byte
        # for byte, and the other files are as they were.
        rm -rf "$other"
        mkdir -p "$other"
        cp -a "$demo/." "$other/"
        run "$data" -g "$other" import "$table" "$scratch/$table.$format" --format "$format"
        expect_status "import $name into another game" 0
        for path in "$other"/*; do
            file=${path##*/}
            case " $table:Defaults.dat levels:Level.dat drinks:Drinks.dat mixed-drinks:Drinks_Value.dat armor:Armor.dat weapons:Weapon.dat monsters:Monster_Names.dat monsters:New_Monster.dat " in
            *" $table:${file// /_} "*) source_folder=$game ;;
            *) source_folder=$demo ;;
            esac
            cmp -s "$path" "$source_folder/$file" ||
                fail "$name: after the import $file is not as in $source_folder"
        done
        rm -rf "$XDG_STATE_HOME/kelvarn"
    done
done
# Standard output gives the same bytes as --output.
timeout 20 "$data" -g "$game" export weapons --format json >"$scratch/stdout.json" ||
    fail "export to standard output failed"
cmp -s "$scratch/stdout.json" "$scratch/weapons.json" || fail "export to standard output differs"
note "round trips of every table"

# Refusals: each tells FILE:LINE:COLUMN, all problems at once, status 1, nothing written.
# The demo game as it is, so the lines of its exports are the lines of its records.
rm -rf "$game"
mkdir -p "$game"
cp -a "$demo/." "$game/"
run "$data" -g "$game" export armor --output "$scratch/armor.csv"
run "$data" -g "$game" export defaults --output "$scratch/defaults.csv"
run "$data" -g "$game" export monsters --format json --output "$scratch/monsters.json"
# name | table | export it starts from | python that edits its lines `a` (a[0] is line 1) |
# what standard error must say
refusals=(
    "a record too few|armor|armor.csv|a = a[:-1]|x.csv:14:1: 12 records where the table has 13; no record is added or removed"
    "a record too many|armor|armor.csv|a.append(a[-1])|x.csv:15:1: 14 records where the table has 13; no record is added or removed"
    "an extra column|armor|armor.csv|a[3] += ',7'|x.csv:4:25: an extra column; the table has 5"
    "a missing column|armor|armor.csv|a[2] = a[2].rsplit(',', 1)[0]|x.csv:3:19: the row ends early; the table has 5 columns"
    "records out of order|armor|armor.csv|a[2], a[3] = a[3], a[2]|x.csv:3:1: the record here is \"2\"
x.csv:4:1: the record here is \"3\""
    "a renamed column|armor|armor.csv|a[0] = a[0].replace('Cost', 'Price')|x.csv:1:19: the column is \"Cost\""
    "not an integer|defaults|defaults.csv|a[1] = 'Age,\" 1x\",\" 20\"'|x.csv:2:5: not a whole number from -32768 to 32767"
    "a fraction|defaults|defaults.csv|a[2] = 'Charm,\" 1.5\",\" 20\"'|x.csv:3:7: not a whole number from -32768 to 32767"
    "beyond 16 bits|defaults|defaults.csv|a[13] = 'Wisdom,\" 3\",\" 32768\"'|x.csv:14:13: not a whole number from -32768 to 32767"
    "below 16 bits|defaults|defaults.csv|a[1] = 'Age,-32769,\" 20\"'|x.csv:2:5: not a whole number from -32768 to 32767"
    "a height that is no number|defaults|defaults.csv|a[6] = 'Height,\" 4.5\",tall'|x.csv:7:15: a height is a number"
    "a character outside Windows-1252|armor|armor.csv|a[1] = a[1].replace('Cloth', 'Cl\u03a9th')|x.csv:2:3: 'Ω' has no byte in the game's code page (Windows-1252)"
    "a quote inside a field|armor|armor.csv|a[6] = a[6].replace('Ring', 'Ri\"ng')|x.csv:7:5: a double quote in a field that does not start with one"
    "text after a closing quote|armor|armor.csv|a[4] = '4,\"Studded\" Leather,180,14,7'|x.csv:5:12: a quoted field goes on after its closing quote"
    "a quote that never closes|armor|armor.csv|a[13] = '13,\"Full Plate,5200,50,1'|x.csv:14:4: the quoted field has no closing quote"
    "not UTF-8|armor|armor.csv|a[9] = a[9][:4] + '\udcff' + a[9][4:]|x.csv:10:5: not UTF-8 text"
    "not UTF-8 after a wide character|armor|armor.csv|a[9] = 'é' + a[9][:4] + '\udcff'|x.csv:10:6: not UTF-8 text"
    # A place after a line break inside a quoted field, and after a character that takes two
    # UTF-16 units, is found again from the row's start.
    "places after a line break in a field|armor|armor.csv|a[2] += ',\"z\n\"'; a[3] = '\U0001F600\u00e9' + a[3] + ',1'|x.csv:3:22: an extra column; the table has 5
x.csv:5:1: '😀' has no byte in the game's code page (Windows-1252)
x.csv:5:1: the record here is \"3\"
x.csv:5:28: an extra column; the table has 5"
    "two problems at once|defaults|defaults.csv|a[1] = 'Age,x,\" 20\"'; a[12] = 'Weight,\" 1\",\" 99999\"'|x.csv:2:5: not a whole number from -32768 to 32767
x.csv:13:13: not a whole number from -32768 to 32767"
    # Qt's parser tells the place just after the character it did not expect.
    "broken JSON|monsters|monsters.json|a[3] = a[3].rstrip(',')|x.json:5:10: unterminated object"
    "a JSON key missing|monsters|monsters.json|del a[5]|x.json:2:5: the record has no \"Monster Field 3\""
    "a JSON key unknown|monsters|monsters.json|a[4] = a[4].replace('Monster Field 2', 'Speed')|x.json:2:5: \"Speed\" is no column of the table
x.json:2:5: the record has no \"Monster Field 2\""
)
for refusal in "${refusals[@]}"; do
    IFS='|' read -r -d '' name table source edit wanted <<<"$refusal" || true
    wanted=${wanted%$'\n'}
    extension=${source##*.}
    python3 - "$scratch/$source" "$scratch/x.$extension" "$edit" <<'PY'
import sys
text = open(sys.argv[1], "rb").read().decode("utf-8")
ending = "\r\n" if "\r\n" in text else "\n"
a = text.split(ending)[:-1]
exec(sys.argv[3])
open(sys.argv[2], "wb").write((ending.join(a) + ending).encode("utf-8", "surrogateescape"))
PY
    before=$(fingerprint "$game")
    (cd "$scratch" && run "$data" -g "$game" import "$table" "x.$extension" && declare -p status out err >"$scratch/result")
    source "$scratch/result"
    expect_status "$name" 1
    [ "$err" = "$wanted" ] || fail "$name: told
$err
instead of
$wanted"
    [ -z "$out" ] || fail "$name: printed $out"
    [ "$before" = "$(fingerprint "$game")" ] || fail "$name: the game folder changed"
done
[ ! -e "$XDG_STATE_HOME/kelvarn" ] || fail "a refused import took a backup"
note "refusals"

# --dry-run tells each change and writes nothing; the import then writes exactly those
# changes, keeps a backup of the old file, and a second import changes nothing more.
python3 - "$scratch/armor.csv" "$scratch/changed.csv" <<'PY'
import sys
a = open(sys.argv[1], "rb").read().decode("utf-8").split("\r\n")
a[3] = '3,Leather Jerkin," 120","a""b",8'
a[13] = "13,Full Plate\u20ac,5200,50,1"
# As a spreadsheet may save it: a byte-order mark and LF row ends.
open(sys.argv[2], "wb").write(("\ufeff" + "\n".join(a)).encode("utf-8"))
PY
before=$(fingerprint "$game")
run "$data" -g "$game" import armor "$scratch/changed.csv" --dry-run
expect_status "dry run" 0
[ "$out" = 'armor 3 Cost: "95" -> " 120"
armor 3 Weight: "9" -> "a\"b"
armor 13 Armor Name: "Full Plate" -> "Full Plate€"' ] || fail "--dry-run tells:
$out"
[ "$before" = "$(fingerprint "$game")" ] || fail "--dry-run changed the game folder"
[ ! -e "$XDG_STATE_HOME/kelvarn" ] || fail "--dry-run took a backup"
run "$data" -g "$game" import armor "$scratch/changed.csv"
expect_status "import of the changes" 0
python3 - "$demo/Armor.dat" "$game/Armor.dat" <<'PY' || fail "the import wrote other lines than the changed ones"
import sys
old = open(sys.argv[1], "rb").read().split(b"\r\n")
new = open(sys.argv[2], "rb").read().split(b"\r\n")
old[9], old[10], old[48] = b" 120", b'a"b', b"Full Plate\x80"
sys.exit(old != new)
PY
cmp -s "$(find "$XDG_STATE_HOME/kelvarn/backups" -name Armor.dat)" "$demo/Armor.dat" ||
    fail "the backup of Armor.dat is not the old file"
before=$(fingerprint "$game")
run "$data" -g "$game" import armor "$scratch/changed.csv"
[ "$before" = "$(fingerprint "$game")" ] || fail "importing the same changes again wrote a file"
note "dry run and import"

# The defaults are written as the window writes a changed value: a number text with its
# blank, the maximum wisdom with a blank after it; values not changed keep their bytes.
python3 - "$scratch/defaults.csv" "$scratch/defaults-changed.csv" <<'PY'
import sys
a = open(sys.argv[1], "rb").read().decode("utf-8").split("\r\n")
a[1] = 'Age,21,+065'
a[6] = 'Height,5.50," 6.75"'
a[13] = 'Wisdom," 3",-7'
open(sys.argv[2], "wb").write("\r\n".join(a).encode("utf-8"))
PY
run "$data" -g "$game" import defaults "$scratch/defaults-changed.csv"
expect_status "import of changed defaults" 0
python3 - "$demo/Defaults.dat" "$game/Defaults.dat" <<'PY' || fail "Defaults.dat holds $(od -c "$game/Defaults.dat" | head)"
import sys
old = open(sys.argv[1], "rb").read().split(b"\r\n")
new = open(sys.argv[2], "rb").read().split(b"\r\n")
old[0], old[1], old[10], old[25] = b" 21", b" 65", b" 5.5", b"-7 "
sys.exit(old != new)
PY
note "defaults written as the window writes them"

# The monster pair: a new name goes into both files; the pair is written together.
python3 - "$scratch/monsters.json" "$scratch/monsters-changed.json" <<'PY'
import json, sys
monsters = json.load(open(sys.argv[1], encoding="utf-8"))
monsters[1]["Monster Name"] = "Vampire Bat"
monsters[2]["Monster Field 4"] = " 12"
json.dump(monsters, open(sys.argv[2], "w", encoding="utf-8"))
PY
run "$data" -g "$game" import monsters "$scratch/monsters-changed.json"
expect_status "import of changed monsters" 0
python3 - "$demo" "$game" <<'PY' || fail "the monster files are not as the window writes them"
import sys
read = lambda folder, name: open(f"{folder}/{name}", "rb").read().split(b"\r\n")
names, fields = read(sys.argv[1], "Monster Names.dat"), read(sys.argv[1], "New Monster.dat")
names[1] = fields[4] = b"Vampire Bat"
fields[11] = b" 12"
sys.exit(names != read(sys.argv[2], "Monster Names.dat") or fields != read(sys.argv[2], "New Monster.dat"))
PY
note "the monster pair"

# A table bigger than the pieces a CSV file is read in: a quoted name with a line break right
# across the first piece's end, and a problem just after it, are placed as in a small file;
# a name changed there is written.
rm -rf "$game"
mkdir -p "$game"
cp -a "$demo/." "$game/"
python3 - "$game" 40000 <<'PY'
import sys
folder, count = sys.argv[1], int(sys.argv[2])
with open(f"{folder}/Monster Names.dat", "wb") as names, open(f"{folder}/New Monster.dat", "wb") as fields:
    for k in range(1, count + 1):
        name = f"Monster {k}".encode()
        names.write(name + b"\r\n")
        fields.write(name + b"\r\n" + f" {k % 100}\r\n {k % 7}\r\n {k % 13}\r\n".encode())
PY
run "$data" -g "$game" export monsters --output "$scratch/big.csv"
expect_status "export of a big table" 0
wanted=$(python3 - "$scratch/big.csv" "$scratch/big-x.csv" "$scratch/big-changed.csv" <<'PY'
import sys
text = open(sys.argv[1], "rb").read()
piece = 1 << 20
start = text.rfind(b"\r\n", 0, piece - 4) + 2
end = text.find(b"\r\n", start)
cells = text[start:end].split(b",")
# The name's line break is cut by the piece's end: CR before it, LF after.
cells[1] = b'"' + b"x" * (piece - 1 - start - len(cells[0]) - 2) + b'\r\n' + cells[1] + b'"'
row = b",".join(cells)
after = text.find(b"\r\n", end + 2)
edited = text[:start] + row + text[end:after] + b",7" + text[after:]
open(sys.argv[2], "wb").write(edited)
assert edited[piece - 1:piece + 1] == b"\r\n"
line = edited.count(b"\n", 0, start) + 1
name_at = start + len(cells[0]) + 2
print(f"x.csv:{line}:{name_at - start}: a carriage return would end the line")
extra = start + len(row) + (after - end)
column = extra + 1 - edited.rfind(b"\n", 0, extra)  # the cell after the comma
print(f"x.csv:{line + 2}:{column}: an extra column; the table has 5")
changed = text[:start] + b",".join([cells[0], b"Renamed"] + cells[2:]) + text[end:]
open(sys.argv[3], "wb").write(changed)
PY
)
cp "$scratch/big-x.csv" "$scratch/x.csv"
before=$(fingerprint "$game")
(cd "$scratch" && run "$data" -g "$game" import monsters x.csv && declare -p status out err >"$scratch/result")
source "$scratch/result"
expect_status "a big table's refusal" 1
[ "$err" = "$wanted" ] || fail "a big table's problems across a piece's end: told
$err
instead of
$wanted"
[ "$before" = "$(fingerprint "$game")" ] || fail "a refused big table changed the game folder"
run "$data" -g "$game" import monsters "$scratch/big-changed.csv"
expect_status "import of a big table" 0
run "$data" -g "$game" export monsters --output "$scratch/big-again.csv"
cmp -s "$scratch/big-again.csv" "$scratch/big-changed.csv" || fail "a big table was not written as imported"
note "a table bigger than a piece"

# JSON as a script writes it: each record's keys in the table's column order, and a number
# where the export wrote a text, written into the file as the window writes it.
rm -rf "$game"
mkdir -p "$game"
cp -a "$demo/." "$game/"
keys=$(timeout 20 "$data" -g "$game" export armor --format json |
    python3 -c 'import json,sys; print(",".join(json.load(sys.stdin)[0]))')
[ "$keys" = "Record,Armor Name,Cost,Weight,Class" ] || fail "JSON keys in the order $keys"
timeout 20 "$data" -g "$game" export defaults --format json | python3 -c '
import json, sys
records = json.load(sys.stdin)
records[0]["Minimum"] = 7
records[1]["Maximum"] = 12.0
json.dump(records, sys.stdout)' >"$scratch/numbers.json"
run "$data" -g "$game" import defaults "$scratch/numbers.json"
expect_status "JSON numbers into the defaults" 0
[ "$(head -n 2 "$game/Defaults.dat" | tr -d '\r' | tr '\n' '|')" = " 7| 65|" ] ||
    fail "JSON numbers into the defaults wrote $(head -n 2 "$game/Defaults.dat" | od -c | head -2)"
[ "$(sed -n 4p "$game/Defaults.dat" | tr -d '\r')" = " 12" ] ||
    fail "JSON number 12.0 into the defaults wrote $(sed -n 4p "$game/Defaults.dat")"
note "JSON as scripts write it"

finish
