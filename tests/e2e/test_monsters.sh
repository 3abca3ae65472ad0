#!/usr/bin/env bash
# Alt+M opens the monster editor. The second monster, chosen with the keyboard in the list,
# gets a new field 2; OK writes both files, the names again as line 1 of each group, and
# hides the window.
source "$(dirname "$0")/lib.sh"
start_kelvarn_in_game
monsters=$(open_window '^Monster Editor$' key alt+m)

click_at "$monsters" 40 24                              # the first entry of the list
key Down                                                # "Orc"
retype_twips "$monsters" 2760 720 1215 375 " 15"        # field 2
screenshot "$monsters" edited >/dev/null
docs_shot "$monsters" monster-editor
click_twips "$monsters" 7320 240 1215 495               # OK
wait_window_gone '^Monster Editor$'

expect_bytes "$game/Monster Names.dat" fixture_monster_names
expected() { replace_line 5 Orc fixture_monsters | replace_line 6 " 15" cat; }
expect_bytes "$game/New Monster.dat" expected
