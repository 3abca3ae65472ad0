#!/usr/bin/env bash
# Loading a dungeon whose file is missing shows the error box, which OK (Return) dismisses;
# the editor goes on, loads another dungeon, and Alt+C ends it without writing a file.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/dungeon_fixture.sh"
e2e_start_x

folder=$e2e_tmp/dungeons
mkdir -p "$folder"
dungeon_lines >"$folder/Dungeon_3.dat"
snapshot "$folder" "$e2e_tmp/before"

start_dungeon_editor "$folder"

load_dungeon 4
box=$(window '^Kelvarn Dungeon Editor$')
screenshot "$box" error >/dev/null
title_is "$editor" "Dungeon Editor" || fail "caption is '$(window_title "$editor")'"
activate "$box"
key Return
wait_window_gone '^Kelvarn Dungeon Editor$'
app_running || fail "the editor ended after the error box"

# The cells kept what they showed, and the caption names no dungeon: the load failed on
# opening, before any dungeon was shown.
shot=$(screenshot "$editor" after-error)
[ "$(cell_colour "$shot" 1)" != 0,128,0 ] || fail "cell 1 changed by a failed load"

activate "$editor"
load_dungeon 3
wait_until "Dungeon_3 did not load after the error" title_is "$editor" "Dungeon Editor - Dungeon_3"
loaded() {
    shot=$(screenshot "$editor" loaded)
    [ "$(cell_colour "$shot" 2)" = 0,0,128 ]
}
wait_until "cell 2 never showed the exit" loaded

key alt+c
wait_app_exit
[ "$app_status" -eq 0 ] || fail "the editor ended with status $app_status"
expect_unchanged "$e2e_tmp/before" "$folder"
