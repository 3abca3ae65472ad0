#!/usr/bin/env bash
# Scale benchmark: the properties editor under its own Xvfb with small and huge inputs, each
# pair run alternately in the same rounds, so that a busy machine slows both alike:
#
#   folder    a game folder alone, and the same folder among 100,000 other files (uploads,
#             logs, node files): time to the main window, and the time a key typed into
#             the age box takes to reach "Age.dat" (the box writes "Age.Dat", so every key
#             needs a look-up under another spelling)
#   gangs     30 gangs, and 1,000,000 gangs: time to the main window and peak memory
#   monsters  300 monsters, and 1,000,000 monsters: time from "&Monsters" to the monster
#             editor's window, and peak memory
#
# Times run to the first shown window (or to the file holding the key); peak memory is
# /usr/bin/time -v's maximum resident size. The table gives the medians and the ratios
# huge/small. Goals: a crowded folder at most 1.2 times the window time and 2 times the key
# time of the folder alone; a million gangs or monsters at most 0.5 s and 100 MB more than
# the small list.
#
#   bash bench/scale.sh [build-folder] [rounds]
#
# SCALE_CASES names the cases to run, "monsters" alone for instance; all three when unset.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
rounds=${2:-5}
keys=6 # keys typed into the age box in each run of the folder case

if [ ! -x "$build/apps/Kelvarn" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" --target Kelvarn
fi
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (apt-get install time)" >&2; exit 1; }

KELVARN=$build/apps/Kelvarn
E2E_NAME=scale
E2E_OUT=$build/bench
# shellcheck source=../tests/e2e/lib.sh
source "$root/tests/e2e/lib.sh"
trap - INT TERM HUP
trap 'exit 130' INT TERM HUP
E2E_TIMEOUT=120

e2e_start_x

# One game folder with every file a start reads, then a copy of it for each case.
base=$(game_folder)
crlf "Sat Mar 02 04:00:00 2024" >"$base/Maint.dat"
crlf "1.24" >"$base/Version.dat"
crlf " 3" " 17" " 22" " 5" " 40" >"$base/Winning.Lotto"
crlf "18" >"$base/Age.dat"
: >"$base/Auto.On"
gangs() { awk -v n="$1" 'BEGIN { for (i = 1; i <= n; i++) printf "The Gang of %d\r\n", i }'; }
gangs 30 >"$base/Gangs.dat"

folder_of() {
    local dir=$e2e_tmp/$1
    cp -a "$base" "$dir"
    echo "$dir"
}
monsters() {
    awk -v n="$1" -v dir="$2" 'BEGIN {
        for (i = 1; i <= n; i++) {
            printf "Monster %d\r\n", i >(dir "/Monster Names.dat")
            printf "Monster %d\r\n %d\r\n %d\r\nClaws\r\n", i, i % 90, i % 12 >(dir "/New Monster.dat")
        }
    }'
}

alone=$(folder_of alone)
crowded=$(folder_of crowded)
(cd "$crowded" && seq -f "upload%06g.zip" 1 60000 | xargs touch &&
    seq -f "NODE%g.LOG" 1 30000 | xargs touch && seq -f "msg%g.txt" 1 10000 | xargs touch)
gangs30=$(folder_of gangs30)
gangsMillion=$(folder_of gangsMillion)
gangs 1000000 >"$gangsMillion/Gangs.dat"
monsters300=$(folder_of monsters300)
monsters 300 "$monsters300"
monstersMillion=$(folder_of monstersMillion)
monsters 1000000 "$monstersMillion"
note "folders laid: $(find "$crowded" -maxdepth 1 -type f | wc -l) files in the crowded one"

now_us() { echo "${EPOCHREALTIME/./}"; }

# Waits until a window whose title matches is shown; fails when the program ended.
wait_shown() {
    local title=$1 deadline=$((SECONDS + E2E_TIMEOUT))
    until xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; do
        kill -0 "$timer" 2>/dev/null || fail "the program ended before showing /$title/"
        [ "$SECONDS" -lt "$deadline" ] || fail "no window /$title/ was shown"
    done
}

# Types one key into the focused age box and prints the milliseconds until the first line
# of the folder's "Age.dat" is the expected text.
key_ms() {
    local name=$1 expected=$2 file=$3 start line deadline=$((SECONDS + E2E_TIMEOUT))
    start=$(now_us)
    xdotool key --clearmodifiers "$name"
    while :; do
        line=
        IFS= read -r line <"$file" 2>/dev/null || true
        [ "$line" = "$expected"$'\r' ] && break
        [ "$SECONDS" -lt "$deadline" ] || fail "Age.dat never held $expected"
        sleep 0.002
    done
    echo $((($(now_us) - start) / 1000))
}

median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# One run of the properties editor in the folder: sets ms (to the measured window), key_time
# (the median key time, folder runs only) and kb (peak memory).
run() {
    local kind=$1 folder=$2 stats=$e2e_tmp/time.txt start main child latencies k
    start=$(now_us)
    (cd "$folder" && exec /usr/bin/time -v -o "$stats" "$folder/Kelvarn") >/dev/null 2>&1 &
    timer=$!
    wait_shown '^Kelvarn Editor$'
    ms=$((($(now_us) - start) / 1000))
    key_time=
    main=$(xdotool search --onlyvisible --name '^Kelvarn Editor$' | head -n 1)
    activate "$main"
    if [ "$kind" = folder ]; then
        # The age box: Frame1 at 2640, 480 and the box at 600, 1800 inside it.
        click_twips "$main" 3240 2280 495 285
        key End
        latencies=
        for ((k = 1; k <= keys; k++)); do
            if ((k % 2)); then
                latencies+="$(key_ms 1 181 "$folder/Age.dat") "
            else
                latencies+="$(key_ms BackSpace 18 "$folder/Age.dat") "
            fi
        done
        key_time=$(echo "$latencies" | median)
    elif [ "$kind" = monsters ]; then
        start=$(now_us)
        key alt+m
        wait_shown '^Monster Editor$'
        ms=$((($(now_us) - start) / 1000))
    fi
    # The first paint finishes before the peak is taken.
    sleep 0.5
    child=$(pgrep -P "$timer")
    kill "$child"
    wait "$timer" || true
    kb=$(awk -F': ' '/Maximum resident/ { print $2 }' "$stats")
}

read -r -a cases <<<"${SCALE_CASES:-folder gangs monsters}"
declare -A small=([folder]=$alone [gangs]=$gangs30 [monsters]=$monsters300)
declare -A large=([folder]=$crowded [gangs]=$gangsMillion [monsters]=$monstersMillion)
declare -A results
for ((round = 1; round <= rounds; round++)); do
    line="round $round:"
    for c in "${cases[@]}"; do
        for size in small large; do
            if [ "$size" = small ]; then folder=${small[$c]}; else folder=${large[$c]}; fi
            run "$c" "$folder"
            results[$c-$size-ms]+="$ms "
            results[$c-$size-kb]+="$kb "
            results[$c-$size-key]+="${key_time:-} "
            line+=" $c/$size ${ms} ms${key_time:+ key $key_time ms} ${kb} kB;"
        done
    done
    echo "$line"
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
of() { echo "${results[$1]}" | median; }

echo
echo "| case | measure | small | huge | ratio | added | goal |"
echo "|---|---|---|---|---|---|---|"
row() {
    local name=$1 measure=$2 key=$3 unit=$4 goal=$5 a b
    a=$(of "$key-small-$unit")
    b=$(of "$key-large-$unit")
    if [ "$unit" = kb ]; then
        printf '| %s | %s | %d MB | %d MB | %s | %+d MB | %s |\n' "$name" "$measure" \
            $((a / 1024)) $((b / 1024)) "$(ratio "$b" "$a")" $(((b - a) / 1024)) "$goal"
    else
        printf '| %s | %s | %d ms | %d ms | %s | %+d ms | %s |\n' "$name" "$measure" \
            "$a" "$b" "$(ratio "$b" "$a")" $((b - a)) "$goal"
    fi
}
ran() { [[ " ${cases[*]} " == *" $1 "* ]]; }
if ran folder; then
    row "100,000 other files vs none" "main window shown" folder ms "ratio <= 1.2"
    row "100,000 other files vs none" "key in txtAge reaches Age.dat" folder key "ratio <= 2"
    row "100,000 other files vs none" "peak memory" folder kb ""
fi
if ran gangs; then
    row "1,000,000 gangs vs 30" "main window shown" gangs ms "<= +500 ms"
    row "1,000,000 gangs vs 30" "peak memory" gangs kb "<= +100 MB"
fi
if ran monsters; then
    row "1,000,000 monsters vs 300" "monster editor shown" monsters ms "<= +500 ms"
    row "1,000,000 monsters vs 300" "peak memory" monsters kb "<= +100 MB"
fi
echo
echo "medians of $rounds rounds, $keys keys a folder run; $(date -u +%Y-%m-%d), $(nproc) cores"
