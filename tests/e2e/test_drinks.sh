#!/usr/bin/env bash
# "D&rinks" opens the drink editor; Escape saves its 16 lines and hides it. Shown again it
# keeps its texts without reading the file; OK asks before writing over another program's
# change, and writes them when told to, or keeps both changes where they touch different
# lines.
source "$(dirname "$0")/lib.sh"
start_kelvarn_in_game
drinks=$(open_editor '^Drink Editor$' button_drinks)

# Line 16 is the sixth box of the right column, line 14 the eighth.
retype_twips "$drinks" 2040 2760 1575 375 "Elf Wine"
retype_twips "$drinks" 2040 3720 1575 375 " Green Fairy "
screenshot "$drinks" edited >/dev/null
docs_shot "$drinks" drink-editor
key Escape
# While it holds edits its title carries the unsaved mark, so it is waited for by its id.
# The window hides only once the file is written: the bytes are checked as soon as it goes.
wait_id_gone "$drinks"
expected() { replace_line 16 "Elf Wine" fixture_drinks | replace_line 14 " Green Fairy " cat; }
expect_bytes "$game/Drinks.dat" expected

# Another program changes the file; the hidden window does not read it again, and OK asks
# before it overwrites the change: Escape (Cancel) keeps the file and the window, Overwrite
# writes the window's texts.
crlf "changed elsewhere" >"$game/Drinks.dat"
activate "$main"
drinks=$(open_editor '^Drink Editor$' button_drinks)
click_twips "$drinks" 3960 480 1215 495                 # OK
question=$(new_window '^Kelvarn$' "$main")
activate "$question"
screenshot "$question" question >/dev/null
key Escape
wait_id_gone "$question"
window_shown '^Drink Editor$' || fail "Cancel hid the drink editor"
expect_bytes "$game/Drinks.dat" crlf "changed elsewhere"
activate "$drinks"
click_twips "$drinks" 3960 480 1215 495                 # OK
question=$(new_window '^Kelvarn$' "$main")
activate "$question"
key alt+o
wait_window_gone '^Drink Editor$'
expect_bytes "$game/Drinks.dat" expected

# The game changes line 2 while the window changes line 1: the question lists both fields
# and offers to keep both; Alt+K writes both and the window shows the game's line.
activate "$main"
drinks=$(open_editor '^Drink Editor$' button_drinks)
retype_twips "$drinks" 120 360 1575 375 "Mead"
expected | replace_line 2 "Dwarf Ale" cat >"$e2e_tmp/game-drinks"
cp "$e2e_tmp/game-drinks" "$game/Drinks.dat"
click_twips "$drinks" 3960 480 1215 495                 # OK
question=$(new_window '^Kelvarn$' "$main")
activate "$question"
docs_shot "$question" change-question
key alt+k
wait_id_gone "$drinks"
both() { expected | replace_line 2 "Dwarf Ale" replace_line 1 "Mead" cat; }
expect_bytes "$game/Drinks.dat" both
