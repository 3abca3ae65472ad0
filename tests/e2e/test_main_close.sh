#!/usr/bin/env bash
# An editor window holding an unsaved edit shows the mark in its title. "&Close" then asks
# once: Cancel, the default, keeps the program and the edit; Discard ends the program, and
# no file changes.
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
wait_until "the level editor's title shows no mark" title_is "$levels" "Level Editor*"

close_question() {
    activate "$main"
    click_twips "$main" "${button_close[@]}"
    question=$(new_window '^Kelvarn$' "$main")
    activate "$question"
}

close_question
screenshot "$question" question >/dev/null
key Return
wait_id_gone "$question"
app_running || fail "Cancel ended the program"
title_is "$levels" "Level Editor*" || fail "Cancel lost the level editor's edit"

close_question
key alt+d
wait_app_exit
[ "$app_status" -eq 0 ] || fail "the program ended with status $app_status"
expect_unchanged "$e2e_tmp/started" "$game"
