#!/usr/bin/env bash
# Start-up benchmark: under its own Xvfb with openbox, each windowed program against a bare
# Qt Widgets program whose window shows one line of text in the same window state (an empty
# window never loads the font stack, so it is no floor for a window with text).
#
# The measure that decides is the processor time until the first window is mapped: the
# nanoseconds on a processor of all the program's threads (/proc/PID/task/*/schedstat, first
# field), read the moment a window of the program is seen mapped. On a machine busy with
# other work the time to the window follows the other work; the processor time does not.
# Each round runs each program and its yardstick one right after the other, the yardstick
# first in odd rounds and the program first in even ones, and the round's ratio is taken from
# that pair. Printed are the medians of the rounds and, for the ratios, their spread (the
# middle half of the rounds, first to third quartile). Also measured: the time from launch to
# the window mapped and the peak resident memory half a second later (VmHWM). Goals:
# processor time ratio <= 1.15, memory ratio <= 1.20.
#
#   bash bench/startup.sh [build-folder] [rounds]
#
# The build folder (default build/) is configured and built when the programs are missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
rounds=${2:-21}

if [ ! -x "$build/bench/bench_bare" ] || [ ! -x "$build/apps/Kelvarn" ] ||
    [ ! -x "$build/apps/dungeon-editor" ]; then
    timeout 600 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    timeout 3600 cmake --build "$build" --target bench_bare Kelvarn dungeon-editor
fi

for tool in xev stdbuf; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (x11-utils, coreutils)" >&2; exit 1; }
done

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

# The properties editor opens a normal window, the dungeon editor a maximised one; each is
# measured against the bare window with text in the same state. The bare empty window is
# shown for comparison: what a window without text costs.
names=(bare-text Kelvarn bare-text-maximized dungeon-editor bare-empty)
declare -A program=(
    [bare-text]="$build/bench/bench_bare --text"
    [Kelvarn]="$game/Kelvarn"
    [bare-text-maximized]="$build/bench/bench_bare --text --maximized"
    [dungeon-editor]="$build/apps/dungeon-editor"
    [bare-empty]="$build/bench/bench_bare")
declare -A folder=([bare-text]=$e2e_tmp [Kelvarn]=$game [bare-text-maximized]=$e2e_tmp
    [dungeon-editor]=$dungeons [bare-empty]=$e2e_tmp)
declare -A yardstick=([Kelvarn]=bare-text [dungeon-editor]=bare-text-maximized
    [bare-empty]=bare-text [bare-text]=bare-text [bare-text-maximized]=bare-text-maximized)
# The runs of a round, pair by pair; an even round swaps each pair.
pairs=("bare-text Kelvarn" "bare-text-maximized dungeon-editor" "bare-text bare-empty")

# Microseconds since the epoch, without starting a process.
now_us() { echo "${EPOCHREALTIME/./}"; }

# The nanoseconds all threads of the process have run on a processor, into `ns`: read without
# starting a process, so that the program runs on as little as possible before it is taken.
# A thread that has ended is no longer listed.
cpu_ns() {
    local stat task
    ns=0
    for stat in /proc/"$1"/task/*/schedstat; do
        read -r task _ <"$stat" 2>/dev/null || continue
        ns=$((ns + task))
    done
}

# One run: prints the microseconds from launch to the first window mapped, the nanoseconds of
# processor time until then and the peak resident kilobytes.
#
# The window manager maps a frame around the window once the program has mapped it; xev,
# listening on the root window, prints that map the moment it happens, and the processor time
# is read at once. (Searching for the window again and again with xdotool starts a process
# each time, and on a busy machine the program runs on for a good while before the search
# sees the window; xdotool's own --sync waits half a second between searches.)
measure() {
    local name=$1 start guard pid= line= ns=0
    coproc MAPS { exec timeout -k 1 60 stdbuf -oL xev -root -event substructure 2>/dev/null; }
    # xev listens once it has printed nothing yet still runs; give it the moment it needs.
    sleep 0.2
    start=$(now_us)
    # shellcheck disable=SC2086 # the program may carry an argument
    (cd "${folder[$name]}" && exec timeout -k 2 60 ${program[$name]}) >/dev/null 2>&1 &
    guard=$!
    local deadline=$((SECONDS + 30))
    until [ -n "$pid" ]; do
        read -r pid _ <"/proc/$guard/task/$guard/children" 2>/dev/null || true
        [ "$SECONDS" -lt "$deadline" ] || fail "$name did not start"
    done
    until [[ $line == MapNotify* ]]; do
        read -r -t 30 -u "${MAPS[0]}" line || fail "$name showed no window"
    done
    cpu_ns "$pid"
    local shown kb
    shown=$(now_us)
    kill "$MAPS_PID" 2>/dev/null || true
    wait "$MAPS_PID" 2>/dev/null || true
    timeout -k 1 5 xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 ||
        fail "the window mapped was not one of $name"
    # The peak memory once the first paint is done.
    sleep 0.5
    kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
    kill "$pid"
    wait "$guard" || true
    echo "$((shown - start)) $ns $kb"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

declare -A times cpu memory ratios cpu_ratios memory_ratios
declare -A round_us round_ns round_kb
for ((round = 1; round <= rounds; round++)); do
    line=
    for pair in "${pairs[@]}"; do
        read -r first second <<<"$pair"
        ((round % 2)) || { t=$first first=$second second=$t; }
        for n in "$first" "$second"; do
            read -r us ns kb < <(measure "$n")
            round_us[$n]=$us round_ns[$n]=$ns round_kb[$n]=$kb
        done
    done
    for n in "${names[@]}"; do
        y=${yardstick[$n]}
        times[$n]+="$((round_us[$n] / 1000)) "
        cpu[$n]+="${round_ns[$n]} "
        memory[$n]+="${round_kb[$n]} "
        ratios[$n]+="$(ratio "${round_us[$n]}" "${round_us[$y]}") "
        cpu_ratios[$n]+="$(ratio "${round_ns[$n]}" "${round_ns[$y]}") "
        memory_ratios[$n]+="$(ratio "${round_kb[$n]}" "${round_kb[$y]}") "
        line+=$(printf '%s %d ms %.1f ms CPU %s kB; ' "$n" "$((round_us[$n] / 1000))" \
            "$(awk -v ns="${round_ns[$n]}" 'BEGIN { print ns / 1e6 }')" "${round_kb[$n]}")
    done
    echo "round $round: $line"
done

# The value at quantile q of the numbers on standard input (the nearest rank).
quantile() {
    tr ' ' '\n' | grep . | sort -g |
        awk -v q="$1" '{ v[NR] = $1 } END { r = int(q * NR + 0.5); if (r < 1) r = 1; print v[r] }'
}
median() { quantile 0.5; }
two() { awk '{ printf "%.2f", $1 }'; }
spread() { echo "$(echo "$1" | quantile 0.25 | two)-$(echo "$1" | quantile 0.75 | two)"; }

echo
printf '%-20s %9s %10s %9s %9s %11s %13s %9s  %s\n' program "time (ms)" "time ratio" \
    "CPU (ms)" "CPU ratio" "CPU spread" "peak RSS (kB)" "mem ratio" "against"
for n in "${names[@]}"; do
    printf '%-20s %9s %10s %9s %9s %11s %13s %9s  %s\n' "$n" "$(echo "${times[$n]}" | median)" \
        "$(echo "${ratios[$n]}" | median | two)" \
        "$(echo "${cpu[$n]}" | median | awk '{ printf "%.1f", $1 / 1e6 }')" \
        "$(echo "${cpu_ratios[$n]}" | median | two)" "$(spread "${cpu_ratios[$n]}")" \
        "$(echo "${memory[$n]}" | median)" "$(echo "${memory_ratios[$n]}" | median | two)" \
        "${yardstick[$n]}"
done
echo "medians of $rounds rounds; ratios are medians of each round's paired ratios, the spread"
echo "their first to third quartile. CPU: processor time of all threads until the first window"
echo "is mapped. Goals: CPU ratio <= 1.15, memory ratio <= 1.20"
