#!/usr/bin/env bash
# The close box of an editor window unloads it without writing; showing it again reads the
# file again, so OK then writes what the file held and not the edit.
source "$(dirname "$0")/lib.sh"
start_kelvarn_in_game
armor=$(open_editor '^Armor Editor$' button_armor)
retype_twips "$armor" 1680 960 1575 375 "Sackcloth"
click_twips "$armor" 480 240 1215 495                   # Next stores the edit into armor 1
# The title tells beforehand that closing loses an edit.
wait_until "the armor editor's title shows no mark" title_is "$armor" "Armor Editor*"
close_box "$armor"
wait_window_gone '^Armor Editor'
expect_bytes "$game/Armor.dat" fixture_armor

# Another program changes armor 1; the new window reads it.
changed() { replace_line 1 Burlap fixture_armor; }
changed >"$game/Armor.dat"
activate "$main"
armor=$(open_editor '^Armor Editor$' button_armor)
screenshot "$armor" reopened >/dev/null
click_twips "$armor" 5160 240 1215 495                  # OK
wait_window_gone '^Armor Editor$'
expect_bytes "$game/Armor.dat" changed
