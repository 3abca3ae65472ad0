#!/usr/bin/env bash
# kelvarn-data measured side by side with its yardsticks, in rounds of paired runs; the
# medians of the ratios (and of the times and peaks) are printed. Goals:
#   - `kelvarn-data status` from start to exit within 1.3 times a bare QCoreApplication that
#     prints one line;
#   - `export monsters` and `import monsters` of a million monsters each at most 0.3 times a
#     plain Python script with the csv module doing the same conversion (both files read,
#     Windows-1252 decoded, CSV written; and back), with peak memory within 2 times the
#     files' size.
#
#   bash bench/data.sh [build-folder] [rounds] [monsters]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
rounds=${2:-7}
monsters=${3:-1000000}
if [ ! -x "$build/apps/kelvarn-data" ] || [ ! -x "$build/bench/bench_bare_core" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" --target kelvarn-data bench_bare_core
fi
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (apt-get install time)" >&2; exit 1; }
data=$build/apps/kelvarn-data
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME=$work/state HOME=$work/home
mkdir -p "$work/game" "$HOME"
cp -a "$root/scripts/demo-data/." "$work/game/"

# Seconds and peak kilobytes of one run, left in $work/time; a failed run ends the benchmark.
measure() {
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null || {
        echo "failed: $*" >&2
        exit 1
    }
}
median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

# Start-up: each round runs both 20 times in turn, so a round measures more than the clock's
# resolution.
for round in $(seq "$rounds"); do
    start=$(date +%s.%N)
    for _ in $(seq 20); do "$build/bench/bench_bare_core" >/dev/null; done
    bare=$(echo "$(date +%s.%N) - $start" | bc)
    start=$(date +%s.%N)
    for _ in $(seq 20); do "$data" -g "$work/game" status >/dev/null; done
    status=$(echo "$(date +%s.%N) - $start" | bc)
    echo "$(echo "scale=4; $status / $bare" | bc)" >>"$work/status-ratios"
done
echo "status / bare QCoreApplication: $(median <"$work/status-ratios") (goal <= 1.3)"

# A million monsters, as the game keeps them, and the Python converter.
python3 - "$work/game" "$monsters" <<'PY'
import sys
folder, count = sys.argv[1], int(sys.argv[2])
with open(f"{folder}/Monster Names.dat", "wb") as names, open(f"{folder}/New Monster.dat", "wb") as fields:
    for k in range(1, count + 1):
        name = f"Monster {k} \xe9".encode("cp1252")
        names.write(name + b"\r\n")
        fields.write(name + b"\r\n" + f" {k % 100}\r\n {k % 7}\r\n {k % 13}\r\n".encode())
PY
cat >"$work/convert.py" <<'PY'
import csv, sys
direction, folder, path = sys.argv[1:4]
names_path, fields_path = f"{folder}/Monster Names.dat", f"{folder}/New Monster.dat"
def lines(p):
    return open(p, "rb").read().decode("cp1252", "surrogateescape").split("\r\n")[:-1]
if direction == "export":
    names, fields = lines(names_path), lines(fields_path)
    with open(path, "w", newline="", encoding="utf-8", errors="surrogateescape") as out:
        w = csv.writer(out)
        w.writerow(["Record", "Monster Name", "Monster Field 2", "Monster Field 3", "Monster Field 4"])
        for k, name in enumerate(names):
            w.writerow([k + 1, name] + fields[4 * k + 1:4 * k + 4])
else:
    with open(path, newline="", encoding="utf-8", errors="surrogateescape") as f:
        rows = list(csv.reader(f))[1:]
    with open(names_path, "wb") as names, open(fields_path, "wb") as fields:
        for row in rows:
            name = row[1].encode("cp1252", "surrogateescape")
            names.write(name + b"\r\n")
            fields.write(b"".join(c.encode("cp1252", "surrogateescape") + b"\r\n" for c in [row[1]] + row[2:5]))
PY
size=$(( $(stat -c %s "$work/game/Monster Names.dat") + $(stat -c %s "$work/game/New Monster.dat") ))
for round in $(seq "$rounds"); do
    measure python3 "$work/convert.py" export "$work/game" "$work/python.csv"
    read -r python_export _ <"$work/time"
    measure "$data" -g "$work/game" export monsters -o "$work/data.csv"
    read -r data_export data_export_kb <"$work/time"
    # Each import gets a changed name, so it really writes both files.
    sed -i '2s/^\([^,]*\),/\1,x/' "$work/data.csv"
    measure python3 "$work/convert.py" import "$work/game" "$work/data.csv"
    read -r python_import _ <"$work/time"
    sed -i '2s/^\([^,]*\),x/\1,/' "$work/data.csv"
    measure "$data" -g "$work/game" import monsters "$work/data.csv"
    read -r data_import data_import_kb <"$work/time"
    rm -rf "$XDG_STATE_HOME"
    echo "$python_export $data_export $python_import $data_import $data_export_kb $data_import_kb" >>"$work/runs"
    echo "$(echo "scale=4; $data_export / $python_export" | bc)" >>"$work/export-ratios"
    echo "$(echo "scale=4; $data_import / $python_import" | bc)" >>"$work/import-ratios"
    echo "$(echo "scale=4; $data_export_kb * 1024 / $size" | bc)" >>"$work/export-memory"
    echo "$(echo "scale=4; $data_import_kb * 1024 / $size" | bc)" >>"$work/import-memory"
done
median_of() { awk -v c="$1" '{print $c}' "$work/runs" | median; }
echo "files: $((size / 1000000)) MB; medians: export $(median_of 2) s against Python's $(median_of 1) s," \
    "import $(median_of 4) s against $(median_of 3) s; peak memory export $(median_of 5 | awk '{printf "%d", $1 * 1024 / 1000000}') MB," \
    "import $(median_of 6 | awk '{printf "%d", $1 * 1024 / 1000000}') MB"
echo "export monsters / Python csv: $(median <"$work/export-ratios") (goal <= 0.3)"
echo "import monsters / Python csv: $(median <"$work/import-ratios") (goal <= 0.3)"
echo "export peak memory / files' size: $(median <"$work/export-memory") (goal <= 2)"
echo "import peak memory / files' size: $(median <"$work/import-memory") (goal <= 2)"
