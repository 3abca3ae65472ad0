#!/usr/bin/env bash
# The dungeon editor loads the dungeon whose number is typed, on Alt+L: each cell takes its
# kind's colour, and a wide or tall cell is stretched to its neighbour. Enter in the number
# box loads too.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/dungeon_fixture.sh"
e2e_start_x

folder=$e2e_tmp/dungeons
mkdir -p "$folder"
dungeon_lines >"$folder/Dungeon_3.dat"
crlf "not a dungeon of this test" >"$folder/Dungeon_1.dat"
dungeon_lines >"$folder/Dungeon_4.dat"
snapshot "$folder" "$e2e_tmp/before"

start_dungeon_editor "$folder"
screenshot "$editor" start >/dev/null

load_dungeon 3
wait_until "the caption does not name Dungeon_3" title_is "$editor" "Dungeon Editor - Dungeon_3"

# The load paints in the event that sets the caption; wait for the picture to show it.
loaded() {
    shot=$(screenshot "$editor" loaded)
    [ "$(cell_colour "$shot" 1)" = 0,128,0 ]
}
wait_until "cell 1 never turned green" loaded

declare -A expected=(
    [1]=0,128,0   # monster
    [2]=0,0,128   # exit
    [12]=0,0,255  # item
    [23]=128,0,128 # drop
    [35]=0,128,0  # monster over item
    [100]=0,128,0 # monster
)
for k in "${!expected[@]}"; do
    got=$(cell_colour "$shot" "$k")
    [ "$got" = "${expected[$k]}" ] || fail "cell $k is $got, expected ${expected[$k]}"
done
empty=$(cell_colour "$shot" 3)
for colour in 0,128,0 0,0,128 0,0,255 128,0,128; do
    [ "$empty" != "$colour" ] || fail "the empty cell 3 shows a kind's colour $colour"
done

# A cell's colour fills it inside its frame, so its coloured run is its size less the frame.
# Wide and normal cells have the same frame: the wide one's run is 64 - 56 = 8 longer. A
# tall cell (34) runs on past the next row's top, where the cell below covers its last
# pixels; a normal one (21), also one of the bottom row marked tall, stops 11 above it.
size_of() { # cell axis: the run of the cell's colour through a point inside it, clear of
    # the caption (at the left, in the middle of the height) and of the rounded corners
    local k=$1 axis=$2
    if [ "$axis" = x ]; then
        run_length "$shot" $(($(cell_left "$k") + 4)) $(($(cell_top "$k") + 3)) x
    else
        run_length "$shot" $(($(cell_left "$k") + 48)) $(($(cell_top "$k") + 4)) y
    fi
}
w1=$(size_of 1 x) h12=$(size_of 12 y) w12=$(size_of 12 x) h1=$(size_of 1 y)
w100=$(size_of 100 x) h10=$(size_of 10 y) h2=$(size_of 2 y)
note "cell 1: ${w1} wide, ${h1} high; cell 12: ${w12} wide, ${h12} high; cell 100: ${w100} wide; cell 10: ${h10} high"
[ $((w1 - w12)) -eq 8 ] || fail "wide cell 1 runs $w1 pixels across, normal cell 12 $w12: not 64 against 56"
[ "$w100" -eq "$w1" ] || fail "wide cell 100 runs $w100 pixels across, wide cell 1 $w1"
[ "$w12" -ge 52 ] && [ "$w12" -le 56 ] || fail "cell 12 runs $w12 pixels across, more than its frame off 56"
[ "$h1" -ge 17 ] && [ "$h1" -le 21 ] || fail "cell 1 runs $h1 pixels high, more than its frame off 21"
[ "$h2" -eq "$h1" ] || fail "cell 2 runs $h2 pixels high, cell 1 $h1"
[ "$h10" -eq "$h1" ] || fail "cell 10 of the bottom row, marked tall, runs $h10 pixels high, not $h1"
[ $((h12 - h1)) -ge 11 ] || fail "tall cell 12 runs $h12 pixels high, a normal one $h1: it does not reach the row below"
# The stretched cells meet their neighbours: their colour reaches the neighbour's edge.
[ "$(pixel "$shot" 63 $(($(cell_top 1) + 3)))" = 0,128,0 ] || fail "wide cell 1 does not reach x 63"
[ "$(pixel "$shot" 113 $(($(cell_top 13) - 2)))" = 0,0,255 ] || fail "tall cell 12 does not reach the row below"

cp "$shot" "$E2E_OUT/dungeon-editor.png"

load_dungeon 4 Return
wait_until "Enter in the number box did not load Dungeon_4" title_is "$editor" "Dungeon Editor - Dungeon_4"

expect_unchanged "$e2e_tmp/before" "$folder"
