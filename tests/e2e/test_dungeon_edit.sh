#!/usr/bin/env bash
# The dungeon editor edits from the keyboard alone: a click on cell 12, Delete empties it, the
# caption gets its star, Ctrl+S writes only that cell's item code; Enter opens the cell
# dialog, where 84 and Enter set the monster; Close with unsaved edits asks first, and Cancel
# keeps the window.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/dungeon_fixture.sh"
e2e_start_x

folder=$e2e_tmp/dungeons
mkdir -p "$folder"
dungeon_lines >"$folder/Dungeon_3.dat"
cp "$folder/Dungeon_3.dat" "$e2e_tmp/original"

start_dungeon_editor "$folder"
load_dungeon 3
wait_until "Dungeon_3 did not load" title_is "$editor" "Dungeon Editor - Dungeon_3"

# Cell 12 (column 2, row 2) holds item 66 and is tall.
click_at "$editor" $(($(cell_left 12) + 20)) $(($(cell_top 12) + 8))
key Delete
wait_until "no star after Delete" title_is "$editor" "Dungeon Editor - Dungeon_3*"
key ctrl+s
wait_until "the star stayed after Ctrl+S" title_is "$editor" "Dungeon Editor - Dungeon_3"
expect_bytes "$folder/Dungeon_3.dat" python3 -c '
import sys
lines = open(sys.argv[1], "rb").read().split(b"\r\n")
lines[11] = b"xSxxxxxx"
sys.stdout.buffer.write(b"\r\n".join(lines))' "$e2e_tmp/original"
backup=$(find "$XDG_STATE_HOME/kelvarn/backups" -type f -name Dungeon_3.dat | head -1)
[ -n "$backup" ] && cmp -s "$backup" "$e2e_tmp/original" || fail "no backup of the old Dungeon_3.dat"
cp "$folder/Dungeon_3.dat" "$e2e_tmp/after-delete"

key Return
dialog=$(window '^Cell 12 \(row 2, column 2\)$')
screenshot "$dialog" cell-dialog >/dev/null
type_text 84
key Return
wait_window_gone '^Cell 12 \(row 2, column 2\)$'
wait_until "no star after the dialog" title_is "$editor" "Dungeon Editor - Dungeon_3*"
activate "$editor"
key ctrl+s
wait_until "the star stayed after the second Ctrl+S" title_is "$editor" "Dungeon Editor - Dungeon_3"
expect_bytes "$folder/Dungeon_3.dat" python3 -c '
import sys
lines = open(sys.argv[1], "rb").read().split(b"\r\n")
lines[11] = b"xSxxxxxT"
sys.stdout.buffer.write(b"\r\n".join(lines))' "$e2e_tmp/original"

key e
wait_until "no star after E" title_is "$editor" "Dungeon Editor - Dungeon_3*"
key alt+c
question=$(window '^Kelvarn Dungeon Editor$')
activate "$question"
key Escape
wait_window_gone '^Kelvarn Dungeon Editor$'
app_running || fail "Close with unsaved edits ended the editor after Cancel"
title_is "$editor" "Dungeon Editor - Dungeon_3*" || fail "caption is '$(window_title "$editor")'"
if cmp -s "$folder/Dungeon_3.dat" "$e2e_tmp/original"; then
    fail "the saved edits are gone"
fi
