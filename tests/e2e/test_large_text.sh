#!/usr/bin/env bash
# A desktop whose general font is 16 points (set the way a KDE desktop keeps it, in kdeglobals,
# and read by the toolkit's KDE platform theme): the windows show twice as large as they were
# laid out. The defaults window, taller than the 1280 by 1024 screen at that size, scrolls and
# lies on the screen whole. Pictures for the documentation are taken at that size.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/dungeon_fixture.sh"
e2e_start_x

mkdir -p "$XDG_CONFIG_HOME"
printf '[General]\nfont=Liberation Sans,16,-1,5,50,0,0,0,0,0\n' >"$XDG_CONFIG_HOME/kdeglobals"
export QT_QPA_PLATFORMTHEME=kde KDE_SESSION_VERSION=5

# Sets X, Y, WIDTH and HEIGHT to the window's inner area on the screen. (xwininfo comes with
# xprop; xdotool's getwindowgeometry counts the frame's offset twice under openbox.)
inner_area() {
    local info
    info=$(x_call "$E2E_CALL_TIMEOUT" xwininfo -id "$1")
    X=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    Y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    WIDTH=$(sed -n 's/^ *Width: *//p' <<<"$info")
    HEIGHT=$(sed -n 's/^ *Height: *//p' <<<"$info")
}

# The window's inner area lies on the screen whole (the window manager frames the window and
# the program then moves it inside: this waits for that).
on_screen() {
    local screen_width screen_height
    read -r screen_width screen_height < <(x_call "$E2E_CALL_TIMEOUT" xdotool getdisplaygeometry)
    inner_area "$1"
    [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le "$screen_width" ] &&
        [ $((Y + HEIGHT)) -le "$screen_height" ]
}

expect_on_screen() {
    wait_until "$2 leaves the screen" on_screen "$1"
}

game=$(game_folder)
dungeon_lines >"$game/Dungeon_1.dat"
start_kelvarn "$game"

# The main window's inner area is 8145 by 6375 twips: 543 by 425 pixels as laid out.
inner_area "$main"
[ "$WIDTH" -eq 1086 ] && [ "$HEIGHT" -eq 850 ] ||
    fail "the main window is ${WIDTH}x$HEIGHT, not twice 543x425"
expect_on_screen "$main" "the main window"
docs_shot "$main" kelvarn-editor-16pt

# Laid out 490 by 528 pixels, the defaults window would be 1056 high.
defaults=$(open_window '^New Player Defaults$' key alt+d)
expect_on_screen "$defaults" "the defaults window"
inner_area "$defaults"
[ "$HEIGHT" -lt 1056 ] || fail "the defaults window is ${HEIGHT} high, taller than the screen"
docs_shot "$defaults" new-player-defaults-16pt
close_box "$defaults"
wait_id_gone "$defaults"

activate "$main"
monsters=$(open_window '^Monster Editor$' key alt+m)
expect_on_screen "$monsters" "the monster editor"
docs_shot "$monsters" monster-editor-16pt
close_box "$monsters"
wait_id_gone "$monsters"

activate "$main"
key alt+c
wait_app_exit

start_dungeon_editor "$game"
key alt+l
wait_until "the caption does not name Dungeon_1" title_is "$editor" "Dungeon Editor - Dungeon_1"
expect_on_screen "$editor" "the dungeon editor"
docs_shot "$editor" dungeon-editor-16pt
