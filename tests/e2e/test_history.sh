#!/usr/bin/env bash
# Ctrl+H opens the history window on the backup that the level editor's OK kept. Restore
# asks first: Enter gives Cancel, the default, which writes nothing; "&Restore" puts the
# backup's bytes back, and Escape closes the window.
source "$(dirname "$0")/lib.sh"
start_kelvarn_in_game
levels=$(open_editor '^Level Editor$' button_levels)
retype_twips "$levels" 1440 240 1095 375 "Grand Master"   # level 1
click_twips "$levels" 5760 240 1215 495                   # OK
wait_window_gone '^Level Editor$'
edited() { replace_line 2 "Grand Master" fixture_levels | head -n 20; }
expect_bytes "$game/Level.dat" edited

activate "$main"
history=$(open_window '^History of the Game Files$' key ctrl+h)
screenshot "$history" opened >/dev/null
docs_shot "$history" history-window

key alt+r
question=$(new_window '^Kelvarn$' "$main")
activate "$question"
key Return
wait_id_gone "$question"
expect_bytes "$game/Level.dat" edited

activate "$history"
key alt+r
question=$(new_window '^Kelvarn$' "$main")
activate "$question"
key alt+r
wait_id_gone "$question"
fixture_levels >"$e2e_tmp/restored"
wait_file "$e2e_tmp/restored" "$game/Level.dat"

activate "$history"
key Escape
wait_window_gone '^History of the Game Files$'
app_running || fail "the program ended"
