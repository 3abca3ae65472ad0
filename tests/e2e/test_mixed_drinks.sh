#!/usr/bin/env bash
# The drink editor's "&Mixed Drinks" opens the mixed drinks. A value typed into drink 2 is
# kept when "&Next" and "&Previous" move away and back; "&Save" writes the 679 lines and
# leaves the window shown.
source "$(dirname "$0")/lib.sh"
start_kelvarn_in_game
drinks=$(open_editor '^Drink Editor$' button_drinks)
mixed=$(open_window '^Mixed Drinks$' click_twips "$drinks" 3960 1200 1215 495) # "&Mixed Drinks"

click_twips "$mixed" 240 120 1215 495                   # Next: drink 2
retype_twips "$mixed" 2280 1680 615 375 " -5"           # Charm
retype_twips "$mixed" 2280 4080 615 375 " 4"            # Wisdom
key alt+n alt+p                                         # drink 3, back to drink 2
screenshot "$mixed" edited >/dev/null
docs_shot "$mixed" mixed-drinks
click_twips "$mixed" 5160 120 1215 495                  # Save

# Drink 2 is record 2: its Charm is line 7 * 2 + 2, its Wisdom line 7 * 2 + 7.
expected() { replace_line 16 " -5" fixture_drink_values | replace_line 21 " 4" cat; }
expected >"$e2e_tmp/expected-values"
wait_file "$e2e_tmp/expected-values" "$game/Drinks Value.dat"
window_shown '^Mixed Drinks$' || fail "Save hid the window"
expect_bytes "$game/Drinks.dat" fixture_drinks
