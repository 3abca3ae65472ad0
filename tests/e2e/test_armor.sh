#!/usr/bin/env bash
# "A&rmor" opens the armor editor. A cost typed into armor 2 is stored when "&OK" takes the
# focus; OK writes the 52 lines and hides the window.
source "$(dirname "$0")/lib.sh"
start_kelvarn_in_game
armor=$(open_editor '^Armor Editor$' button_armor)

click_twips "$armor" 480 240 1215 495                   # Next: armor 2
retype_twips "$armor" 1680 1440 975 375 "175"           # Cost
retype_twips "$armor" 1680 960 1575 375 "Hard Leather"  # Armor Name
screenshot "$armor" edited >/dev/null
docs_shot "$armor" armor-editor
click_twips "$armor" 5160 240 1215 495                  # OK
wait_window_gone '^Armor Editor$'

expected() { replace_line 5 "Hard Leather" fixture_armor | replace_line 6 175 cat; }
expect_bytes "$game/Armor.dat" expected
