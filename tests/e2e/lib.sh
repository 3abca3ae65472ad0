# Helpers of the end-to-end tests, sourced by each tests/e2e/test_*.sh.
#
# A test starts its own X server (Xvfb on a free display) and window manager (openbox),
# lays a fresh game folder, starts a program in it, drives it with real key presses and
# mouse clicks through xdotool, and judges the bytes the program leaves in its files. Every
# process it starts ends with the test, whatever way the test ends.
#
# The test runner passes: KELVARN (the built properties editor), DUNGEON_EDITOR (the built
# dungeon editor) and E2E_OUT (where screenshots go; the current folder when unset).

set -euo pipefail

E2E_NAME=${E2E_NAME:-$(basename "$0" .sh)}
E2E_NAME=${E2E_NAME#test_}
E2E_OUT=${E2E_OUT:-$PWD}
E2E_TIMEOUT=${E2E_TIMEOUT:-20}

# CTest counts this exit status as a skipped test.
E2E_SKIP=77

for tool in Xvfb openbox xdotool xprop import convert timeout; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
        exit "$E2E_SKIP"
    fi
done

e2e_pids=()
e2e_tmp=$(mktemp -d "${TMPDIR:-/tmp}/kelvarn-e2e.XXXXXX")
app_pid=

# Ends the processes in the reverse order of their start (the program before the window
# manager before the X server), then removes the scratch folder.
e2e_cleanup() {
    local status=$? i
    trap - EXIT
    for ((i = ${#e2e_pids[@]} - 1; i >= 0; i--)); do
        kill "${e2e_pids[i]}" 2>/dev/null || true
        wait "${e2e_pids[i]}" 2>/dev/null || true
    done
    if [ "$status" -ne 0 ] && [ "$status" -ne "$E2E_SKIP" ] && [ -s "$e2e_tmp/app.log" ]; then
        echo "--- program output ---" >&2
        cat "$e2e_tmp/app.log" >&2
    fi
    rm -rf "$e2e_tmp"
    exit "$status"
}
trap e2e_cleanup EXIT
trap 'exit 130' INT TERM HUP

fail() {
    echo "FAIL ($E2E_NAME): $*" >&2
    exit 1
}

note() { echo "-- $*"; }

# Runs a condition command again and again until it succeeds, or fails the test with the
# message after E2E_TIMEOUT seconds.
wait_until() {
    local message=$1
    shift
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "timed out: $message"
        sleep 0.05
    done
}

# --- the X server ----------------------------------------------------------------------

# Starts Xvfb on the first free display (it writes the number to us once it accepts
# connections) and openbox on it, and points DISPLAY and Qt at it.
e2e_start_x() {
    local numberFile=$e2e_tmp/display
    : >"$numberFile"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
        3>"$numberFile" >"$e2e_tmp/xvfb.log" 2>&1 &
    e2e_pids+=($!)
    wait_until "Xvfb did not start" grep -q '[0-9]' "$numberFile"
    export DISPLAY=":$(tr -dc '0-9' <"$numberFile")"

    export QT_QPA_PLATFORM=xcb
    export XDG_CONFIG_HOME=$e2e_tmp/config XDG_CACHE_HOME=$e2e_tmp/cache
    export XDG_RUNTIME_DIR=$e2e_tmp/runtime
    # Backups of the test's game folder go here, never among the operator's.
    export XDG_STATE_HOME=$e2e_tmp/state
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    export LC_ALL=C.UTF-8
    # A sanitizer build must not fail a run because of what the libraries leave at exit.
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
    unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_FONT_DPI

    openbox --sm-disable >"$e2e_tmp/openbox.log" 2>&1 &
    e2e_pids+=($!)
    wait_until "openbox did not start" e2e_wm_running
    note "X server $DISPLAY with openbox"
}

e2e_wm_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# --- programs and windows ----------------------------------------------------------------

# e2e_start <folder> <program> [args...]: starts the program with the folder as its
# current folder; its process id is in app_pid.
e2e_start() {
    local folder=$1
    shift
    (cd "$folder" && exec "$@") >>"$e2e_tmp/app.log" 2>&1 &
    app_pid=$!
    e2e_pids+=("$app_pid")
}

app_running() { kill -0 "$app_pid" 2>/dev/null; }

# Waits until the program has ended; its exit status is in app_status.
wait_app_exit() {
    wait_until "the program did not end" e2e_not app_running
    app_status=0
    wait "$app_pid" || app_status=$?
}

e2e_not() { ! "$@"; }

# Prints the id of the shown window whose title matches the regular expression, waiting for
# it to appear.
window() {
    local id
    id=$(timeout "$E2E_TIMEOUT" xdotool search --sync --onlyvisible --name "$1" | head -n 1) ||
        true
    if [ -z "$id" ]; then
        app_running || echo "the program is not running" >&2
        echo "windows:" >&2
        xwininfo -root -tree 2>&1 | grep -v 'has no name' | head -n 30 >&2
        fail "no window titled /$1/ appeared"
    fi
    echo "$id"
}

window_shown() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

# Waits until no shown window's title matches the regular expression (hidden or closed).
wait_window_gone() {
    wait_until "window /$1/ is still shown" e2e_not window_shown "$1"
}

window_title() { xdotool getwindowname "$1"; }

title_is() { [ "$(window_title "$1")" = "$2" ]; }

# Gives the window the keyboard focus and waits until the window manager says it has it.
activate() {
    timeout "$E2E_TIMEOUT" xdotool windowactivate --sync "$1" >/dev/null 2>&1 ||
        fail "could not activate window $1"
    wait_until "window $1 did not become active" e2e_is_active "$1"
}

e2e_is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

# Keys as xdotool names them: key Tab, key alt+r, key Escape.
key() { xdotool key --clearmodifiers "$@"; }

type_text() { xdotool type --clearmodifiers --delay 15 -- "$1"; }

# Clicks at x, y pixels of the window's inner area.
click_at() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

# Clicks in the middle of a control placed in twips (15 twips a pixel) in the window.
click_twips() {
    local id=$1 left=$2 top=$3 width=$4 height=$5
    click_at "$id" $(((left + width / 2) / 15)) $(((top + height / 2) / 15))
}

# Clicks into a text box placed in twips and replaces its whole text by the given one.
retype_twips() {
    local text=${*: -1}
    click_twips "${@:1:5}"
    key ctrl+a
    type_text "$text"
}

# Closes a window with its frame's close box, through the window manager (Alt+F4).
close_box() {
    activate "$1"
    key alt+F4
}

# Writes a picture of the window's inner area to E2E_OUT/<test>-<what>.png and prints its
# path.
screenshot() {
    local id=$1 what=$2
    local file=$E2E_OUT/$E2E_NAME-$what.png
    mkdir -p "$E2E_OUT"
    import -window "$id" "$file"
    echo "$file"
}

# --- files ---------------------------------------------------------------------------------

# Prints each argument as a line ended by CR LF, as the game writes its files.
crlf() { printf '%s\r\n' "$@"; }

# Fails unless the file holds exactly the bytes of the expected file.
expect_file() {
    local expected=$1 actual=$2
    [ -e "$actual" ] || fail "$actual does not exist"
    cmp -s "$expected" "$actual" && return 0
    echo "expected bytes:" >&2
    od -c "$expected" | head -n 40 >&2
    echo "actual bytes of $actual:" >&2
    od -c "$actual" | head -n 40 >&2
    cmp "$expected" "$actual" >&2 || true
    fail "$(basename "$actual") differs"
}

# Fails unless the file holds exactly the bytes printed by the given command.
expect_bytes() {
    local actual=$1
    shift
    "$@" >"$e2e_tmp/expected"
    expect_file "$e2e_tmp/expected" "$actual"
}

# For a step that writes while its window stays shown: waits until the file holds the
# expected bytes, then checks them (so a wrong result shows its bytes).
wait_file() {
    local expected=$1 actual=$2
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until cmp -s "$expected" "$actual"; do
        [ "$SECONDS" -lt "$deadline" ] || break
        sleep 0.05
    done
    expect_file "$expected" "$actual"
}

expect_absent() { [ ! -e "$1" ] || fail "$(basename "$1") should not exist"; }

# Keeps a copy of a folder's files to compare with later.
snapshot() { rm -rf "$2" && cp -a "$1" "$2"; }

# Fails unless the folder holds exactly the files of the snapshot, byte for byte.
expect_unchanged() {
    local before=$1 folder=$2
    diff -r "$before" "$folder" >&2 || fail "files in $folder changed"
}

# --- the game folder -----------------------------------------------------------------------

# Lays the files of every editor window into a fresh folder, copies the built properties
# editor into it and prints the folder's path. The status and option files are left to each
# test.
game_folder() {
    local dir=$e2e_tmp/game
    rm -rf "$dir"
    mkdir -p "$dir"
    [ -x "${KELVARN:-}" ] || fail "KELVARN does not name the built properties editor"
    cp "$KELVARN" "$dir/Kelvarn"

    fixture_defaults >"$dir/Defaults.dat"
    fixture_levels >"$dir/Level.dat"
    fixture_drinks >"$dir/Drinks.dat"
    fixture_drink_values >"$dir/Drinks Value.dat"
    fixture_armor >"$dir/Armor.dat"
    fixture_weapons >"$dir/Weapon.dat"
    fixture_monster_names >"$dir/Monster Names.dat"
    fixture_monsters >"$dir/New Monster.dat"
    echo "$dir"
}

# 26 values as the defaults editor writes them: number text, the heights with a fraction,
# the last line a print item with its blank.
fixture_defaults() {
    crlf " 16" " 60" " 3" " 18" " 4" " 17" " 5" " 16" " 20" " 40" " 4.5" " 6.5" \
        " 6" " 18" " 20" " 40" " 10" " 30" " 100" " 500" " 5" " 18" " 90" " 250" " 3"
    printf ' 17 \r\n'
}

# 20 lines: "Additional Levels" first, then levels 1 to 19; one line past the table.
fixture_levels() {
    crlf "5000000"
    local k
    for k in $(seq 1 19); do crlf "$((k * k * 100))"; done
    crlf "not read"
}

fixture_drinks() {
    crlf "Ale" "Stout" "Mead" "Cider" "Porter" "Wine" "Sherry" "Port" \
        "Brandy" "Rum" "Gin" "Whisky" "Vodka" "Absinthe" "Grog" "Dragon Fire"
}

# Records 0 to 96 of seven lines: a name line, then six signed values.
fixture_drink_values() {
    local r f
    crlf "Mixed drinks" " 0" " 0" " 0" " 0" " 0" " 0"
    for r in $(seq 1 96); do
        crlf "Drink $r"
        for f in 1 2 3 4 5 6; do crlf " $(((r * f) % 7 - 3))"; done
    done
}

fixture_armor() {
    local names=(Cloth Leather Studded Ring Scale Chain Splint Banded Plate Elven Dwarven
        Mithril Dragonhide) k
    for k in $(seq 1 13); do
        crlf "${names[k - 1]}" " $((k * 150))" " $((k * 3))" " $((14 - k))"
    done
}

fixture_weapons() {
    local k
    for k in $(seq 1 71); do
        crlf "Weapon $k" " $((k * 25))" " $((k % 9 + 1))" "Blade" "One hand" " $((k % 5))" \
            " $((k % 4))" " $((k % 3))"
    done
}

fixture_monster_names() { crlf "Goblin" "Orc" "Troll" "Wyvern" "Lich"; }

# Four lines a monster; line 1 of a group is the game's copy of the name.
fixture_monsters() {
    crlf "Goblin" " 5" " 2" "Club"
    crlf "orc" " 12" " 4" "Axe"
    crlf "Troll" " 30" " 8" "Fists"
    crlf "Wyvern" " 45" " 12" "Sting"
    crlf "Lich" " 80" " 20" "Spells"
}

# Prints the lines of a fixture with line n replaced (lines counted from 1, CR LF kept).
replace_line() {
    local n=$1 text=$2
    shift 2
    "$@" | awk -v n="$n" -v text="$text" 'BEGIN { RS = "\r\n"; ORS = "\r\n" }
        NR == n { print text; next } { print }'
}

# --- screenshots -----------------------------------------------------------------------------

# The colour of one pixel as red,green,blue.
pixel() {
    convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- |
        sed -n '2s/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}

# How many pixels of the colour at x, y stand in one unbroken run through that pixel, along
# a row (x) or a column (y).
run_length() {
    local png=$1 x=$2 y=$3 axis=$4 strip pos
    if [ "$axis" = x ]; then
        strip=(-crop "$(identify -format %w "$png")x1+0+$y")
        pos=$x
    else
        strip=(-crop "1x$(identify -format %h "$png")+$x+0")
        pos=$y
    fi
    convert "$png" "${strip[@]}" +repage -depth 8 txt:- | awk -v axis="$axis" -v pos="$pos" '
        NR > 1 {
            split($1, at, /[,:]/)
            i = (axis == "x") ? at[1] : at[2]
            colour[i] = $3
        }
        END {
            lo = pos; while ((lo - 1) in colour && colour[lo - 1] == colour[pos]) lo--
            hi = pos; while ((hi + 1) in colour && colour[hi + 1] == colour[pos]) hi++
            print hi - lo + 1
        }'
}

# --- the properties editor -----------------------------------------------------------------

# Starts the copy of the properties editor in the game folder and waits for its main window,
# whose id is then in main.
start_kelvarn() {
    e2e_start "$1" "$1/Kelvarn"
    main=$(window '^Kelvarn Editor$')
    activate "$main"
}

# Writes a picture of the window for the documentation to E2E_OUT/docs/<name>.png.
docs_shot() {
    mkdir -p "$E2E_OUT/docs"
    import -window "$1" "$E2E_OUT/docs/$2.png"
}

# The main window's buttons (left, top, width, height in twips).
button_defaults=(480 720 1215 495)
button_drinks=(480 1440 1215 495)
button_levels=(480 2160 1215 495)
button_armor=(480 2880 1215 495)
button_weapon=(480 3600 1215 495)
button_monsters=(480 4320 1215 495)
button_close=(6600 480 1215 495)
