#!/usr/bin/env bash
# A save killed before it needed a note leaves its hidden temporary file beside the game's
# files, and a save of two files its hard link to the old file. The next start shows the main
# window first, then removes both and says so in one message; a file that only looks like one
# stays.
source "$(dirname "$0")/lib.sh"
e2e_start_x

game=$(game_folder)
printf 'new bytes never put in place\r\n' >"$game/.Armor.dat.kelvarn-Ab12Cd"
ln "$game/Monster Names.dat" "$game/.Monster Names.dat.kelvarn-Xy34Zw-old"
printf 'the sysop'"'"'s own\r\n' >"$game/.Armor.dat.kelvarn-notes"
snapshot "$game" "$e2e_tmp/before"

e2e_start "$game" "$game/Kelvarn"
main=$(window '^Kelvarn Editor$')
told=$(window '^Kelvarn$')
screenshot "$told" told >/dev/null
expect_absent "$game/.Armor.dat.kelvarn-Ab12Cd"
expect_absent "$game/.Monster Names.dat.kelvarn-Xy34Zw-old"
[ "$(stat -c %h "$game/Monster Names.dat")" = 1 ] || fail "the monster names keep a second name"
expect_file "$e2e_tmp/before/.Armor.dat.kelvarn-notes" "$game/.Armor.dat.kelvarn-notes"
expect_file "$e2e_tmp/before/Armor.dat" "$game/Armor.dat"
activate "$told"
key Return
wait_window_gone '^Kelvarn$'
app_running || fail "the program ended"
window_shown '^Kelvarn Editor$' || fail "the main window is gone"
