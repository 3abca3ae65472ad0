#!/usr/bin/env bash
# A line break pasted into a box of the level editor does not go in: the clipboard's "P1",
# CR LF, "P2" is refused whole, the box takes what is typed next, and OK writes 20 lines, so
# no later line moves down.
source "$(dirname "$0")/lib.sh"
if ! command -v xclip >/dev/null; then
    echo "SKIP: xclip is not installed (scripts/install-deps.sh installs it)"
    exit "$E2E_SKIP"
fi
e2e_start_x

game=$(game_folder)
start_kelvarn "$game"
click_twips "$main" "${button_levels[@]}"
levels=$(window '^Level Editor$')
activate "$levels"

# xclip owns the clipboard in the foreground until the test ends it with the others.
printf 'P1\r\nP2' >"$e2e_tmp/clip"
xclip -quiet -selection clipboard -in "$e2e_tmp/clip" >/dev/null 2>&1 &
e2e_pids+=($!)
clipboard_holds() { timeout 5 xclip -out -selection clipboard 2>/dev/null | cmp -s - "$e2e_tmp/clip"; }
wait_until "xclip did not take the clipboard" clipboard_holds

click_twips "$levels" 1440 240 1095 375                 # left column, row 1: line 2
key ctrl+a
key ctrl+v
type_text "77"
click_twips "$levels" 5760 240 1215 495                 # OK
wait_window_gone '^Level Editor$'

expected() { replace_line 2 77 fixture_levels | head -n 20; }
expect_bytes "$game/Level.dat" expected
