# A dungeon whose chosen cells show each colour and each stretch. Cell k is line k; cells run
# down each column (cell 1 at the top left, cell 10 at the bottom left, cell 11 to its right).
# Positions in a line: 2 "S" tall, 3 "E" wide, 5 item code, 8 monster code, "x" none.
dungeon_lines() {
    local k
    for k in $(seq 1 100); do
        case $k in
        1) printf 'xxExxxxA' ;;       # monster 65, wide
        2) printf 'xxxx\001xxx' ;;    # the exit
        10) printf 'xSxxxxxM' ;;      # monster 77 in the bottom row: "S" has no effect
        12) printf 'xSxxBxxx' ;;      # item 66, tall
        23) printf 'xxxx\002xxx' ;;   # the drop
        35) printf 'xxxxAxxB' ;;      # monster 66 beats item 65
        100) printf 'xxExxxxZ' ;;     # monster 90 in the bottom right corner, wide
        *) printf 'xxxxxxxx' ;;
        esac
        printf '\r\n'
    done
}

# Cell k's top left corner in the window: left 1 + 64 (column - 1), top 87 + 32 (row - 1).
cell_left() { echo $((1 + 64 * (($1 - 1) / 10))); }
cell_top() { echo $((87 + 32 * (($1 - 1) % 10))); }

# The colour a little inside cell k's top left corner, clear of its frame and caption.
cell_colour() { pixel "$1" $(($(cell_left "$2") + 4)) $(($(cell_top "$2") + 4)); }

# Starts the dungeon editor in the folder and waits for its window, whose id is then in
# editor.
start_dungeon_editor() {
    e2e_start "$1" "$DUNGEON_EDITOR"
    editor=$(window '^Dungeon Editor$')
    activate "$editor"
}

# load_dungeon <number> [key]: types the number into the number box (106, 40, 56 x 22) and
# presses the key that loads (Alt+L unless given).
load_dungeon() {
    click_at "$editor" 134 51
    key ctrl+a
    type_text "$1"
    key "${2:-alt+l}"
}
