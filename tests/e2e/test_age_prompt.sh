#!/usr/bin/env bash
# Tab from "&Close" onto "Age Minimum" opens the age prompt. An answer of 21 writes the age
# file; the prompt does not open again when it closes. Reached again with Shift+Tab and Tab,
# the prompt answered with Cancel removes the age file.
source "$(dirname "$0")/lib.sh"
start_kelvarn_in_game
expect_absent "$game/Age.dat"

# The focus starts on "Auto High Score": Tab, Tab reaches "&Close", the third Tab the box.
key Tab Tab Tab
prompt=$(window '^Minimum Age Input$')
activate "$prompt"
screenshot "$prompt" prompt >/dev/null
docs_shot "$prompt" minimum-age-input
key ctrl+a
type_text 21
key Return
wait_window_gone '^Minimum Age Input$'
crlf 21 >"$e2e_tmp/age21"
wait_file "$e2e_tmp/age21" "$game/Age.dat"

# The focus comes back to the box with the main window; that opens no prompt.
wait_until "the main window did not get the focus back" e2e_is_active "$main"
window_shown '^Minimum Age Input$' && fail "the age prompt opened again when it closed"
screenshot "$main" answered >/dev/null

key shift+Tab Tab
prompt=$(window '^Minimum Age Input$')
activate "$prompt"
key Escape
wait_window_gone '^Minimum Age Input$'
wait_until "Cancel left the age file" e2e_not test -e "$game/Age.dat"
screenshot "$main" cancelled >/dev/null
app_running || fail "the program ended"
