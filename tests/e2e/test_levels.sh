#!/usr/bin/env bash
# "&Levels" opens the level editor; the bottom box of the right column holds line 1
# ("Additional Levels"), the top box of the left column line 2 (level 1). A line past the
# levels, which the game never reads, is told when the window loads. OK writes the 20 lines,
# blanks kept, the further line dropped, and hides the window.
source "$(dirname "$0")/lib.sh"
start_kelvarn_in_game
crlf "not read" >>"$game/Level.dat"
click_twips "$main" "${button_levels[@]}"
message=$(new_window '^Kelvarn$' "$main")
activate "$message"
key Return
wait_id_gone "$message"
levels=$(window '^Level Editor$')
activate "$levels"

retype_twips "$levels" 4440 4560 1095 375 "9999999"     # right column, row 10
retype_twips "$levels" 1440 240 1095 375 "  150 xp  "   # left column, row 1
screenshot "$levels" edited >/dev/null
docs_shot "$levels" level-editor
click_twips "$levels" 5760 240 1215 495                 # OK
wait_window_gone '^Level Editor$'

expected() { replace_line 1 9999999 fixture_levels | replace_line 2 "  150 xp  " cat | head -n 20; }
expect_bytes "$game/Level.dat" expected
