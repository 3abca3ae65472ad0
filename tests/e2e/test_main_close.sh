#!/usr/bin/env bash
# "&Close" ends the program at once: edits an editor window holds unsaved are lost, and no
# file changes.
source "$(dirname "$0")/lib.sh"
e2e_start_x

game=$(game_folder)
: >"$game/Auto.On"
crlf 18 >"$game/Age.dat"
start_kelvarn "$game"
snapshot "$game" "$e2e_tmp/started"

levels=$(open_editor '^Level Editor$' button_levels)
retype_twips "$levels" 1440 240 1095 375 "never saved"
key Tab

activate "$main"
click_twips "$main" "${button_close[@]}"
wait_app_exit
[ "$app_status" -eq 0 ] || fail "the program ended with status $app_status"
expect_unchanged "$e2e_tmp/started" "$game"
