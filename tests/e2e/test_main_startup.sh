#!/usr/bin/env bash
# Start-up in a game folder with the option and status files: the flag files are made anew
# (empty), the age file is written back as the field it holds, the status files are only
# read. Escape in the main window then shows the armor editor, which writes nothing.
source "$(dirname "$0")/lib.sh"
e2e_start_x

game=$(game_folder)
printf 'left by an old version' >"$game/Auto.On"
: >"$game/NoBoink.dat"
crlf "  21 , years at least" "second line" >"$game/Age.dat"
crlf "Sat Mar 02 04:00:00 2024" "not read" >"$game/Maint.dat"
crlf "1.24" >"$game/Version.dat"
crlf "The Crimson Blades" "Night Owls" "Iron Fist" >"$game/Gangs.dat"
crlf " 3" " 17" " 22" " 5" " 40" >"$game/Winning.Lotto"
snapshot "$game" "$e2e_tmp/before"

start_kelvarn "$game"
screenshot "$main" main >/dev/null
docs_shot "$main" kelvarn-editor

# The load step ran before the window was shown.
expect_bytes "$game/Auto.On" printf ''
expect_bytes "$game/NoBoink.dat" printf ''
expect_bytes "$game/Age.dat" crlf 21
for status in Maint.dat Version.dat Gangs.dat Winning.Lotto; do
    expect_file "$e2e_tmp/before/$status" "$game/$status"
done
[ "$(ls "$game" | wc -l)" -eq "$(ls "$e2e_tmp/before" | wc -l)" ] ||
    fail "start-up left other files: $(ls "$game")"
window_shown '^Minimum Age Input$' && fail "the age prompt opened at start-up"

# Escape presses "A&rmor", the main window's cancel button.
snapshot "$game" "$e2e_tmp/started"
key Escape
armor=$(window '^Armor Editor$')
screenshot "$armor" armor >/dev/null
expect_unchanged "$e2e_tmp/started" "$game"
app_running || fail "the program ended"
