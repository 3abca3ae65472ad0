#!/usr/bin/env bash
# Alt+W opens the weapon editor. Edits of weapon 3 are stored when "&Previous" and "&Next"
# move away and back; OK writes the 568 lines and hides the window.
source "$(dirname "$0")/lib.sh"
start_kelvarn_in_game
weapon=$(open_window '^Weapon Editor$' key alt+w)

click_twips "$weapon" 480 120 1215 495                  # Next: weapon 2
click_twips "$weapon" 480 120 1215 495                  # Next: weapon 3
retype_twips "$weapon" 1680 2760 1095 375 "Two hands"   # Use, box 4
retype_twips "$weapon" 1680 4200 1095 375 " 9"          # Long, box 7
click_twips "$weapon" 1800 120 1215 495                 # Previous: weapon 2
click_twips "$weapon" 480 120 1215 495                  # Next: weapon 3 again
screenshot "$weapon" edited >/dev/null
docs_shot "$weapon" weapon-editor
click_twips "$weapon" 3960 120 1215 495                 # OK
wait_window_gone '^Weapon Editor$'

# Weapon 3 occupies lines 17 to 24.
expected() { replace_line 21 "Two hands" fixture_weapons | replace_line 24 " 9" cat; }
expect_bytes "$game/Weapon.dat" expected
