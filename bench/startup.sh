#!/usr/bin/env bash
# Start-up benchmark: under its own Xvfb, the time from launching each program to its first
# window being shown, and its peak memory (/usr/bin/time -v), against a bare Qt Widgets
# program whose window shows one line of text in the same window state (an empty window
# never loads the font stack, so it is no floor for a window with text). The programs run in
# turn, several rounds; each round's ratios program/yardstick are paired runs, and the
# medians of times, memory and ratios are printed. Goals: time ratio <= 1.15, memory ratio
# <= 1.20. The processor time of each run (user and system, start to end) is printed too: on
# a machine busy with other work the time to the window follows the other work, the
# processor time does not.
#
#   bash bench/startup.sh [build-folder] [rounds]
#
# The build folder (default build/) is configured and built when the programs are missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
rounds=${2:-11}

if [ ! -x "$build/bench/bench_bare" ] || [ ! -x "$build/apps/Kelvarn" ] ||
    [ ! -x "$build/apps/dungeon-editor" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" --target bench_bare Kelvarn dungeon-editor
fi
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (apt-get install time)" >&2; exit 1; }

KELVARN=$build/apps/Kelvarn
E2E_NAME=startup
E2E_OUT=$build/bench
# shellcheck source=../tests/e2e/lib.sh
source "$root/tests/e2e/lib.sh"
trap - INT TERM HUP
trap 'exit 130' INT TERM HUP

e2e_start_x

# The properties editor in a game folder with every status file, so that its start reads
# and writes what a real start does; the dungeon editor in a folder of dungeon files.
game=$(game_folder)
crlf "Sat Mar 02 04:00:00 2024" >"$game/Maint.dat"
crlf "1.24" >"$game/Version.dat"
crlf "The Crimson Blades" "Night Owls" "Iron Fist" >"$game/Gangs.dat"
crlf " 3" " 17" " 22" " 5" " 40" >"$game/Winning.Lotto"
crlf "18" >"$game/Age.dat"
: >"$game/Auto.On"
dungeons=$e2e_tmp/dungeons
mkdir -p "$dungeons"
for k in $(seq 1 100); do crlf "xSExAxxA"; done >"$dungeons/Dungeon_1.dat"

declare -A times memory cpu ratios cpu_ratios yardstick
# Each program is measured against the bare window with text in the same window state: the
# properties editor opens a normal window, the dungeon editor a maximised one. The bare empty
# window is shown for comparison: what a window without text costs.
names=(bare-text Kelvarn bare-text-maximized dungeon-editor bare-empty)
programs=("$build/bench/bench_bare --text" "$game/Kelvarn" "$build/bench/bench_bare --text --maximized"
    "$build/apps/dungeon-editor" "$build/bench/bench_bare")
folders=("$e2e_tmp" "$game" "$e2e_tmp" "$dungeons" "$e2e_tmp")
titles=('^Bare$' '^Kelvarn Editor$' '^Bare$' '^Dungeon Editor$' '^Bare$')
yardstick=([Kelvarn]=bare-text [dungeon-editor]=bare-text-maximized [bare-text]=bare-text
    [bare-text-maximized]=bare-text-maximized [bare-empty]=bare-text)

now_ns() { date +%s%N; }

# One run: prints milliseconds to the first shown window, the peak resident kilobytes and
# the milliseconds of processor time.
measure() {
    local program=$1 folder=$2 title=$3 stats=$e2e_tmp/time.txt
    local start shown timer child
    start=$(now_ns)
    # shellcheck disable=SC2086 # the program may carry an argument
    (cd "$folder" && exec /usr/bin/time -v -o "$stats" $program) >/dev/null 2>&1 &
    timer=$!
    local deadline=$((SECONDS + 30))
    until xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; do
        kill -0 "$timer" 2>/dev/null || fail "$program ended before showing a window"
        [ "$SECONDS" -lt "$deadline" ] || fail "$program showed no window titled /$title/"
    done
    shown=$(now_ns)
    # Let the first paint finish before the peak is taken.
    sleep 0.5
    child=$(pgrep -P "$timer")
    kill "$child"
    wait "$timer" || true
    echo "$(((shown - start) / 1000000)) $(awk -F': ' '/Maximum resident/ { kb = $2 }
        /User time|System time/ { s += $2 } END { printf "%d %d", kb, s * 1000 }' "$stats")"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

declare -A round_ms round_cpu
for ((round = 1; round <= rounds; round++)); do
    for i in "${!names[@]}"; do
        read -r ms kb cpu_ms < <(measure "${programs[i]}" "${folders[i]}" "${titles[i]}")
        times[${names[i]}]+="$ms "
        memory[${names[i]}]+="$kb "
        cpu[${names[i]}]+="$cpu_ms "
        round_ms[${names[i]}]=$ms
        round_cpu[${names[i]}]=$cpu_ms
    done
    # The yardstick ran moments before its program, on the same machine load.
    for n in "${names[@]}"; do
        ratios[$n]+="$(ratio "${round_ms[$n]}" "${round_ms[${yardstick[$n]}]}") "
        cpu_ratios[$n]+="$(ratio "${round_cpu[$n]}" "${round_cpu[${yardstick[$n]}]}") "
    done
    echo "round $round: $(for n in "${names[@]}"; do printf '%s %s ms %s kB; ' "$n" \
        "$(echo "${times[$n]}" | awk '{ print $NF }')" "$(echo "${memory[$n]}" | awk '{ print $NF }')"; done)"
done

median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo
printf '%-20s %10s %11s %14s %9s %10s %10s  %s\n' program "time (ms)" "time ratio" \
    "peak RSS (kB)" "mem ratio" "CPU (ms)" "CPU ratio" "against"
two() { median | awk '{ printf "%.2f", $1 }'; }
for n in "${names[@]}"; do
    kb=$(echo "${memory[$n]}" | median)
    bare_kb=$(echo "${memory[${yardstick[$n]}]}" | median)
    printf '%-20s %10s %11s %14s %9s %10s %10s  %s\n' "$n" "$(echo "${times[$n]}" | median)" \
        "$(echo "${ratios[$n]}" | two)" "$kb" "$(ratio "$kb" "$bare_kb" | awk '{ printf "%.2f", $1 }')" \
        "$(echo "${cpu[$n]}" | median)" "$(echo "${cpu_ratios[$n]}" | two)" "${yardstick[$n]}"
done
echo "medians of $rounds rounds (time and CPU ratios are medians of each round's paired ratios);"
echo "goals: time ratio <= 1.15, memory ratio <= 1.20"
