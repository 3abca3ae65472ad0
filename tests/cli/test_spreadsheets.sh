#!/usr/bin/env bash
# CSV as spreadsheets save it: the separator of the user's language found from the header or
# named by --delimiter, blank rows after the table left out, and a header that no separator
# splits told with the separators tried.
source "$(dirname "$0")/lib.sh"
data=${KELVARN_DATA:?KELVARN_DATA names the built kelvarn-data}
demo=$(cd "$(dirname "$0")/../../scripts/demo-data" && pwd)

game=$scratch/game
mkdir -p "$game"
cp -a "$demo/." "$game/"
timeout 20 "$data" -g "$game" export armor --output "$scratch/armor.csv" ||
    fail "export armor"

# name | python that turns the export's text `t` into the file imported | import's options |
# status | standard error (a prefix), or empty for none | Armor.dat's first line after
cases=(
    "semicolons|t = t.replace(',', ';').replace('Cloth Tunic', 'Cloth, Robe')||0||Cloth, Robe"
    "tabs|t = t.replace(',', '\t').replace('Cloth Tunic', 'Robe')||0||Robe"
    "a named separator|t = t.replace(',', chr(124)).replace('Cloth Tunic', 'Robe')|--delimiter =|0||Robe"
    "tab named|t = t.replace(',', '\t').replace('Cloth Tunic', 'Robe')|--delimiter tab|0||Robe"
    "blank lines after the table|t = t.replace('Cloth Tunic', 'Robe') + '\r\n\r\n\r\n'||0||Robe"
    "rows of separators after the table|t = t.replace(',', ';').replace('Cloth Tunic', 'Robe') + ';;;;\r\n;;;;\r\n'||0||Robe"
    "no separator splits the header|t = t.replace(',', '=')||1|x.csv:1:1: the header does not split into the table's 5 columns at any separator tried (',' gives 1, ';' gives 1, tab gives 1)|Cloth Tunic"
    "a wrong separator named|t = t.replace(',', ';')|--delimiter ,|1|x.csv:1:|Cloth Tunic"
    "a separator that cannot be one|t = t|--delimiter \"|2|kelvarn-data: import: the delimiter is one|Cloth Tunic"
)
for case in "${cases[@]}"; do
    IFS='|' read -r name edit options wanted_status wanted_err first <<<"$case"
    # The case table is split at '|', so the '=' of an option stands for it.
    options=${options//=/|}
    rm -rf "$game" "$XDG_STATE_HOME/kelvarn"
    mkdir -p "$game"
    cp -a "$demo/." "$game/"
    python3 - "$scratch/armor.csv" "$scratch/x.csv" "$edit" <<'PY'
import sys
t = open(sys.argv[1], newline="").read()
exec(sys.argv[3])
open(sys.argv[2], "w", newline="").write(t)
PY
    cd "$scratch"
    # shellcheck disable=SC2086
    run "$data" -g "$game" import armor x.csv $options
    cd - >/dev/null
    expect_status "$name" "$wanted_status"
    if [ -z "$wanted_err" ]; then
        [ -z "$err" ] || fail "$name: said: $err"
    else
        [[ $err == "$wanted_err"* ]] || fail "$name: said: $err"
    fi
    [ "$(head -n 1 "$game/Armor.dat" | tr -d '\r')" = "$first" ] ||
        fail "$name: Armor.dat begins $(head -n 1 "$game/Armor.dat")"
done
note "separators and blank rows"

# An export with a separator reads back unchanged, a field holding it quoted.
cp -a "$demo/." "$game/"
run "$data" -g "$game" import armor "$scratch/x.csv" --delimiter ';'
for separator in ';' tab; do
    before=$(fingerprint "$game")
    run "$data" -g "$game" export armor --delimiter "$separator" --output "$scratch/s.csv"
    expect_status "export with $separator" 0
    run "$data" -g "$game" import armor "$scratch/s.csv"
    expect_status "import of the export with $separator" 0
    [ "$before" = "$(fingerprint "$game")" ] || fail "the round trip with $separator changed a file"
done
grep -q '^Record;Armor Name;' <(timeout 20 "$data" -g "$game" export armor -d ';') ||
    fail "export -d ; does not separate by ;"
note "exports with a separator"

# A file with a problem in every cell: the first 100 in the order of the text, then how many
# more, and nothing written.
cp -a "$demo/." "$game/"
timeout 20 "$data" -g "$game" export monsters | python3 -c '
import sys
lines = sys.stdin.read().split("\r\n")
rows = [line.split(",")[0] + ",\u03a9,\u03a9,\u03a9,\u03a9,extra" for line in lines[1:] if line]
sys.stdout.write("\r\n".join([lines[0]] + rows) + "\r\n")' >"$scratch/many.csv"
before=$(fingerprint "$game")
run "$data" -g "$game" import monsters "$scratch/many.csv"
expect_status "a problem in every cell" 1
[ "$(wc -l <<<"$err")" -eq 101 ] || fail "a problem in every cell: $(wc -l <<<"$err") lines told"
[ "$(sed -n 1p <<<"$err")" = "$scratch/many.csv:2:3: 'Ω' has no byte in the game's code page (Windows-1252)" ] ||
    fail "a problem in every cell: first told $(sed -n 1p <<<"$err")"
[ "$(sed -n 5p <<<"$err")" = "$scratch/many.csv:2:11: an extra column; the table has 5" ] ||
    fail "a problem in every cell: fifth told $(sed -n 5p <<<"$err")"
[ "$(sed -n 101p <<<"$err")" = "$scratch/many.csv: and 1,180 more problems" ] ||
    fail "a problem in every cell: ends with $(sed -n 101p <<<"$err")"
[ "$before" = "$(fingerprint "$game")" ] || fail "a problem in every cell: written"
note "at most 100 problems told"

finish
