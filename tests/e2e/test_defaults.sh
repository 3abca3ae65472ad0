#!/usr/bin/env bash
# Alt+D opens the new player defaults. A typed minimum age reaches the file through its up
# arrow, a typed height directly, a down arrow steps the maximum wisdom; OK writes the 26
# lines (the last with its blank) and hides the window.
source "$(dirname "$0")/lib.sh"
start_kelvarn_in_game
defaults=$(open_window '^New Player Defaults$' key alt+d)

# Row r stands at y = 600 (r - 1); its min box at x 1080, its spin controls at 1800 and
# 3240 (up arrow on the left half, down arrow on the right), its max box at 4560.
retype_twips "$defaults" 1080 0 615 555 30
click_twips "$defaults" 1800 0 607 495          # up arrow of the minimum age: 31
retype_twips "$defaults" 4560 3000 735 495 70   # maximum height, row 6
click_twips "$defaults" 3848 7200 607 495       # down arrow of the maximum wisdom, row 13
screenshot "$defaults" edited >/dev/null
docs_shot "$defaults" new-player-defaults
click_twips "$defaults" 5880 600 1215 495       # OK
wait_window_gone '^New Player Defaults$'

expected() {
    replace_line 1 " 31" fixture_defaults | replace_line 12 " 70" cat |
        replace_line 26 " 16 " cat
}
expect_bytes "$game/Defaults.dat" expected
