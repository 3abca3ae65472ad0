# Helpers of the end-to-end tests, sourced by each tests/e2e/test_*.sh.
#
# A test starts its own X server (Xvfb on a free display) and window manager (openbox),
# lays a fresh game folder, starts a program in it, drives it with real key presses and
# mouse clicks through xdotool, and judges the bytes the program leaves in its files. Every
# process it starts ends with the test, whatever way the test ends.
#
# Nothing a test does may wait without a bound: every external command runs under timeout,
# every wait for a condition has a deadline, and the clean-up stops each process with a
# bounded wait. A step that runs out of time fails the test at once, naming the step and the
# windows shown, so a stuck test ends within E2E_TIMEOUT and a few seconds of clean-up.
#
# The test runner passes: KELVARN (the built properties editor), DUNGEON_EDITOR (the built
# dungeon editor) and E2E_OUT (where screenshots go; the current folder when unset).

set -euo pipefail

E2E_NAME=${E2E_NAME:-$(basename "$0" .sh)}
E2E_NAME=${E2E_NAME#test_}
E2E_OUT=${E2E_OUT:-$PWD}
# Seconds a step may wait for the programs: a window to appear, a file to be written.
E2E_TIMEOUT=${E2E_TIMEOUT:-20}
# Seconds a single query or input command may take (it takes milliseconds when all is well).
E2E_CALL_TIMEOUT=${E2E_CALL_TIMEOUT:-10}
# Seconds a process has to end after SIGTERM before it is killed.
E2E_STOP_WAIT=${E2E_STOP_WAIT:-3}

# CTest counts this exit status as a skipped test.
E2E_SKIP=77

for tool in Xvfb openbox xdotool xprop import convert identify timeout; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
        exit "$E2E_SKIP"
    fi
done

# The processes this test started and not yet reaped, in the order of their start, and what
# each one is.
e2e_pids=()
declare -A e2e_what=()
e2e_tmp=$(mktemp -d "${TMPDIR:-/tmp}/kelvarn-e2e.XXXXXX")
e2e_main_shell=$BASHPID
app_pid=
# The test's own stderr, for failures reported from inside a command whose stderr is hidden.
exec {e2e_stderr}>&2

# Ends the processes in the reverse order of their start (the program before the window
# manager before the X server), then removes the scratch folder. A second signal does not
# cut the clean-up short: it is bounded on its own.
e2e_cleanup() {
    local status=$? i
    trap - EXIT
    trap '' INT TERM HUP USR1
    for ((i = ${#e2e_pids[@]} - 1; i >= 0; i--)); do
        e2e_stop "${e2e_pids[i]}"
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
# A failure inside a command substitution ends the whole test, not only the subshell.
trap 'exit 1' USR1

# Fails the test with the message, listing the windows shown when the X server runs. Called
# in a subshell ($(...)), it ends the test's own shell too.
fail() {
    echo "FAIL ($E2E_NAME): $*" >&"$e2e_stderr"
    [ -z "${DISPLAY:-}" ] || e2e_list_windows >&"$e2e_stderr"
    [ "$BASHPID" = "$e2e_main_shell" ] || kill -USR1 "$e2e_main_shell"
    exit 1
}

note() { echo "-- $*"; }

# --- processes ---------------------------------------------------------------------------

# e2e_spawned <pid> <what>: counts a process started in the background as the test's own.
e2e_spawned() {
    e2e_pids+=("$1")
    e2e_what[$1]=$2
}

# Takes a reaped process off the list, so that nothing ever signals its number again (the
# system may give it to another process).
e2e_forget() {
    local pid=$1 i
    for i in "${!e2e_pids[@]}"; do
        [ "${e2e_pids[i]}" != "$pid" ] || unset 'e2e_pids[i]'
    done
    e2e_pids=("${e2e_pids[@]}")
    unset 'e2e_what[$pid]'
}

# e2e_reap <pid> <seconds>: waits at most that long for a process of the test to end and
# reaps it; its exit status is then in e2e_status. Returns 1 when it is still running.
e2e_reap() {
    local pid=$1 seconds=$2 timer who status
    local deadline=$((SECONDS + ${seconds%.*} + 1))
    sleep "$seconds" >/dev/null 2>&1 {e2e_stderr}>&- &
    timer=$!
    while kill -0 "$pid" 2>/dev/null; do
        if [ -z "$timer" ] || [ "$SECONDS" -gt "$deadline" ]; then
            e2e_end_timer "$timer"
            return 1
        fi
        who='' status=0
        wait -n -p who "$pid" "$timer" 2>/dev/null || status=$?
        if [ "$who" = "$pid" ]; then
            e2e_status=$status
            e2e_end_timer "$timer"
            e2e_forget "$pid"
            return 0
        elif [ "$who" = "$timer" ]; then
            timer= # time is up, unless the process has just ended
        elif [ -z "$who" ]; then
            sleep 0.05 # a signal cut the wait short
        fi
    done
    # It has ended and the shell has reaped it already; wait gives its status at once.
    e2e_status=0
    wait "$pid" 2>/dev/null || e2e_status=$?
    e2e_end_timer "$timer"
    e2e_forget "$pid"
}

# SIGKILL: the clean-up ignores SIGTERM, and so does a timer it starts.
e2e_end_timer() {
    [ -z "$1" ] && return 0
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# Stops a process of the test: SIGTERM, a bounded wait, then SIGKILL. A process can miss a
# SIGTERM for good: openbox, for one, only notes it in a flag, and when it lands between the
# check of the flag and the poll() that follows, openbox sleeps on until the next X event.
e2e_stop() {
    local pid=$1 what=${e2e_what[$1]:-process}
    e2e_reap "$pid" 0 && return 0
    kill -TERM "$pid" 2>/dev/null || true
    e2e_reap "$pid" "$E2E_STOP_WAIT" && return 0
    echo "-- $what (pid $pid) did not end within ${E2E_STOP_WAIT} s of SIGTERM: SIGKILL" >&2
    kill -KILL "$pid" 2>/dev/null || true
    e2e_reap "$pid" 5 || echo "-- $what (pid $pid) did not end after SIGKILL either" >&2
}

# x_call <seconds> <command...>: runs one command for at most that many seconds. Running out
# of time fails the test, naming the command; any other status is the caller's to judge.
x_call() {
    local seconds=$1 status=0
    shift
    timeout -k 2 "$seconds" "$@" || status=$?
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        fail "timed out after $seconds s: $*"
    fi
    return "$status"
}

# The windows shown, one line each: id and title (bounded, as the X server may be the one
# that hangs). A search cut off by a window that went (see e2e_search, which may fail the
# test and so is not used here) is made again a few times.
e2e_list_windows() {
    local list
    if list=$(timeout -k 1 5 bash -c 'for try in 1 2 3 4 5; do
            ids=$(xdotool search --onlyvisible --name .) && break
        done
        for id in $ids; do
            echo "$id $(xdotool getwindowname "$id")"
        done' 2>/dev/null); then
        echo "windows shown on $DISPLAY:"
        echo "${list:-(none)}" | sed 's/^/    /'
    else
        echo "the windows shown on $DISPLAY could not be listed (no answer from the X server)"
    fi
}

# Runs a condition command again and again until it succeeds, or fails the test with the
# message after E2E_TIMEOUT seconds.
wait_until() {
    local message=$1
    shift
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "timed out after $E2E_TIMEOUT s: $message"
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
        3>"$numberFile" >"$e2e_tmp/xvfb.log" 2>&1 {e2e_stderr}>&- &
    e2e_spawned $! Xvfb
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

    openbox --sm-disable >"$e2e_tmp/openbox.log" 2>&1 {e2e_stderr}>&- &
    e2e_spawned $! openbox
    wait_until "openbox did not start" e2e_wm_running
    note "X server $DISPLAY with openbox"
}

e2e_wm_running() {
    x_call "$E2E_CALL_TIMEOUT" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null |
        grep -q 'window id'
}

# --- programs and windows ----------------------------------------------------------------

# e2e_start <folder> <program> [args...]: starts the program with the folder as its
# current folder; its process id is in app_pid.
e2e_start() {
    local folder=$1
    shift
    (cd "$folder" && exec "$@") >>"$e2e_tmp/app.log" 2>&1 {e2e_stderr}>&- &
    app_pid=$!
    e2e_spawned "$app_pid" "$(basename "$1")"
}

app_running() {
    [ -n "$app_pid" ] && [ -n "${e2e_what[$app_pid]:-}" ] && kill -0 "$app_pid" 2>/dev/null
}

# Waits until the program has ended; its exit status is in app_status.
wait_app_exit() {
    e2e_reap "$app_pid" "$E2E_TIMEOUT" || fail "timed out after $E2E_TIMEOUT s: the program did not end"
    app_status=$e2e_status
}

e2e_not() { ! "$@"; }
e2e_quiet() { "$@" >/dev/null; }

# Prints the ids of the shown windows whose titles match the regular expression, one a line;
# false when there is none. xdotool walks the whole window tree and then asks about each
# window it passed: when one of them goes meanwhile (a message box that closes, the frame the
# window manager drops with it), the X error ends xdotool before it prints a thing, with the
# status it gives for "no such window". That search says nothing about the windows asked for
# and is made again; taken for an answer, it ended a wait for an editor to go while the
# editor was still shown and still writing its file. Any other failure fails the test.
e2e_search() {
    local title=$1 ids status err=$e2e_tmp/search-errors.$BASHPID
    local deadline=$((SECONDS + E2E_TIMEOUT))
    while :; do
        status=0
        ids=$(x_call "$E2E_CALL_TIMEOUT" xdotool search --onlyvisible --name "$title" 2>"$err") ||
            status=$?
        grep -q '^X Error' "$err" || break
        [ "$SECONDS" -lt "$deadline" ] ||
            fail "every search for windows titled /$title/ failed for $E2E_TIMEOUT s: $(head -n 1 "$err")"
    done
    if [ "$status" -ne 0 ] && [ -s "$err" ]; then
        fail "the search for windows titled /$title/ failed: $(head -n 1 "$err")"
    fi
    rm -f "$err"
    [ -z "$ids" ] || echo "$ids"
    return "$status"
}

# Prints the id of the shown window whose title matches the regular expression, waiting for
# it to appear.
window() {
    local ids deadline=$((SECONDS + E2E_TIMEOUT))
    until ids=$(e2e_search "$1"); do
        if [ "$SECONDS" -ge "$deadline" ]; then
            app_running || echo "the program is not running" >&2
            fail "no window titled /$1/ appeared within $E2E_TIMEOUT s"
        fi
        sleep 0.05
    done
    echo "${ids%%$'\n'*}"
}

window_shown() { e2e_search "$1" >/dev/null; }

# Waits until no shown window's title matches the regular expression (hidden or closed). A
# title that ends the expression also matches with the mark of unsaved edits after it, which
# an editor window shows while its boxes differ from its file.
wait_window_gone() {
    local title=$1
    [[ $title == *'$' ]] && title="${title%'$'}[*]?\$"
    wait_until "window /$1/ is still shown" e2e_not window_shown "$title"
}

# Prints the id of a shown window whose title matches the regular expression and which is
# none of the given windows (a message box titled like the main window), waiting for it.
new_window() {
    local title=$1
    shift
    wait_until "no new window titled /$title/ appeared" e2e_quiet e2e_new_window "$title" "$@"
    e2e_new_window "$title" "$@"
}

e2e_new_window() {
    local title=$1 ids id
    shift
    ids=$(e2e_search "$title") || return 1
    for id in $ids; do
        [[ " $* " == *" $id "* ]] || { echo "$id"; return 0; }
    done
    return 1
}

# Waits until the window with this id is no longer shown.
wait_id_gone() {
    wait_until "window $1 is still shown" e2e_not e2e_id_shown "$1"
}

e2e_id_shown() {
    local ids
    ids=$(e2e_search '') || return 1
    grep -qx "$1" <<<"$ids"
}

window_title() { x_call "$E2E_CALL_TIMEOUT" xdotool getwindowname "$1"; }

title_is() { [ "$(window_title "$1")" = "$2" ]; }

# Gives the window the keyboard focus and waits until the window manager says it has it.
activate() {
    x_call "$E2E_TIMEOUT" xdotool windowactivate --sync "$1" >/dev/null 2>&1 ||
        fail "could not activate window $1"
    wait_until "window $1 did not become active" e2e_is_active "$1"
}

e2e_is_active() {
    [ "$(x_call "$E2E_CALL_TIMEOUT" xdotool getactivewindow 2>/dev/null)" = "$1" ]
}

# Keys as xdotool names them: key Tab, key alt+r, key Escape.
key() { x_call "$E2E_CALL_TIMEOUT" xdotool key --clearmodifiers "$@"; }

type_text() { x_call "$E2E_TIMEOUT" xdotool type --clearmodifiers --delay 15 -- "$1"; }

# Clicks at x, y pixels of the window's inner area, and waits until the program has the
# click. The window manager holds a click on a window until it has decided about the focus,
# and keys sent meanwhile would overtake it; the pointer stands still while the click is held,
# so a move of one pixel that shows says the click has gone on to the program, ahead of any
# key that follows.
click_at() {
    x_call "$E2E_CALL_TIMEOUT" xdotool mousemove --window "$1" "$2" "$3" click 1
    local at
    at=$(pointer_x)
    x_call "$E2E_CALL_TIMEOUT" xdotool mousemove_relative -- 1 0
    wait_until "the click at $2,$3 in window $1 was held back" pointer_x_is $((at + 1))
}

pointer_x() {
    x_call "$E2E_CALL_TIMEOUT" xdotool getmouselocation --shell | sed -n 's/^X=//p'
}

pointer_x_is() { [ "$(pointer_x)" = "$1" ]; }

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

# open_window <title> <command...>: runs the command that opens a window (a click, a key),
# waits for the window titled after the regular expression, activates it and prints its id.
open_window() {
    local title=$1 id
    shift
    "$@"
    id=$(window "$title")
    activate "$id"
    echo "$id"
}

# Writes a picture of the window's inner area to E2E_OUT/<test>-<what>.png and prints its
# path.
screenshot() {
    local id=$1 what=$2
    local file=$E2E_OUT/$E2E_NAME-$what.png
    mkdir -p "$E2E_OUT"
    # import waits for a click on the screen when its window is gone: it is bounded.
    x_call "$E2E_TIMEOUT" import -window "$id" "$file"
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
    x_call "$E2E_CALL_TIMEOUT" convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- |
        sed -n '2s/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}

# How many pixels of the colour at x, y stand in one unbroken run through that pixel, along
# a row (x) or a column (y).
run_length() {
    local png=$1 x=$2 y=$3 axis=$4 strip pos
    if [ "$axis" = x ]; then
        strip=(-crop "$(x_call "$E2E_CALL_TIMEOUT" identify -format %w "$png")x1+0+$y")
        pos=$x
    else
        strip=(-crop "1x$(x_call "$E2E_CALL_TIMEOUT" identify -format %h "$png")+$x+0")
        pos=$y
    fi
    x_call "$E2E_CALL_TIMEOUT" convert "$png" "${strip[@]}" +repage -depth 8 txt:- | awk -v axis="$axis" -v pos="$pos" '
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

# The start of most tests: an X server, a fresh game folder (its path in game) and the
# properties editor started in it (its main window's id in main).
start_kelvarn_in_game() {
    e2e_start_x
    game=$(game_folder)
    start_kelvarn "$game"
}

# open_editor <title> <button>: presses the main window's button (button_armor and so on)
# and prints the id of the editor window it shows, activated.
open_editor() {
    local -n button=$2
    open_window "$1" click_twips "$main" "${button[@]}"
}

# Writes a picture of the window for the documentation to E2E_OUT/docs/<name>.png.
docs_shot() {
    mkdir -p "$E2E_OUT/docs"
    x_call "$E2E_TIMEOUT" import -window "$1" "$E2E_OUT/docs/$2.png"
}

# The main window's buttons (left, top, width, height in twips).
button_defaults=(480 720 1215 495)
button_drinks=(480 1440 1215 495)
button_levels=(480 2160 1215 495)
button_armor=(480 2880 1215 495)
button_weapon=(480 3600 1215 495)
button_monsters=(480 4320 1215 495)
button_close=(6600 480 1215 495)
