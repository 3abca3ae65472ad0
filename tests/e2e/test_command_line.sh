#!/usr/bin/env bash
# The folder each program works in, from its command line, checked on the real programs:
# which folder a step writes into (the properties editor) or loads from (the dungeon
# editor), that nothing is written anywhere else, and that a folder that cannot be used is
# told on standard error and in a message box and ends the program with status 2.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/dungeon_fixture.sh"
e2e_start_x

t=$e2e_tmp
mkdir -p "$t/bin" "$t/other" "$t/game" "$t/dungeons" "$t/odd"$'\xff'
cp "$KELVARN" "$t/bin/Kelvarn"
cp "$KELVARN" "$t/game/Kelvarn"
cp "$DUNGEON_EDITOR" "$t/bin/dungeon-editor"
# A program copied into a folder whose name is not UTF-8 (here the byte FF).
cp "$KELVARN" "$t/odd"$'\xff'/Kelvarn
crlf "Sat Mar 02 04:00:00 2024" >"$t/other/Maint.dat"
crlf "Sun Jan 07 05:00:00 2024" >"$t/game/Maint.dat"
dungeon_lines >"$t/dungeons/Dungeon_1.dat"
echo "not a folder" >"$t/plain.txt"

# Every file of the folders with its checksum, to find what a case wrote and where.
checksums() { (cd "$t" && find ./bin ./other ./game ./dungeons ./odd* -type f -exec md5sum {} + | sort -k 2); }

# The files new or changed since the checksums in the file.
changed_since() {
    { diff "$1" <(checksums) || true; } | sed -n 's/^> [0-9a-f]*  //p' | sort | tr '\n' ' ' | sed 's/ $//'
}

# The properties editor's No Boink option creates NoBoink.dat in the folder in use.
check_no_boink() {
    main=$(window '^Kelvarn Editor$')
    activate "$main"
    click_twips "$main" 3000 1320 1695 495
    wait_until "NoBoink.dat was not created in $1" test -e "$1/NoBoink.dat"
    click_twips "$main" "${button_close[@]}"
}

# The dungeon editor loads dungeon 1 of the folder in use, with no error box.
check_dungeon_load() {
    local id
    id=$(window '^Dungeon Editor$')
    activate "$id"
    key alt+l
    wait_until "Dungeon_1 did not load" title_is "$id" "Dungeon Editor - Dungeon_1"
    window_shown '^Kelvarn Dungeon Editor$' && fail "loading Dungeon_1 raised an error box"
    key alt+c
}

# The error box (titled as the program) appears instead of any window; Return closes it.
check_refused() {
    local box
    box=$(window "^$1\$")
    window_shown '^Kelvarn Editor$|^Dungeon Editor$' && fail "a main window opened"
    activate "$box"
    key Return
}

# name | program | current folder | what happens | expected new files | arguments...
cases=(
    "no folder: the program's own|$t/game/Kelvarn|$t/other|no_boink $t/game|./game/NoBoink.dat|"
    "a folder|$t/bin/Kelvarn|$t/other|no_boink $t/game|./game/NoBoink.dat|$t/game"
    "a relative folder|$t/bin/Kelvarn|$t|no_boink $t/game|./game/NoBoink.dat|game/"
    "a missing folder|$t/bin/Kelvarn|$t/other|refused Kelvarn||$t/nowhere"
    "a file|$t/bin/Kelvarn|$t/other|refused Kelvarn||$t/plain.txt"
    "two folders|$t/bin/Kelvarn|$t/other|refused Kelvarn||$t/game|$t/other"
    "program folder not UTF-8|$t/odd"$'\xff'"/Kelvarn|$t/other|refused Kelvarn||"
    "dungeons, no folder: the current one|$t/bin/dungeon-editor|$t/dungeons|dungeon_load||"
    "dungeons, a folder|$t/bin/dungeon-editor|$t/other|dungeon_load||$t/dungeons"
    "dungeons, a relative folder|$t/bin/dungeon-editor|$t|dungeon_load||dungeons"
    "dungeons, a missing folder|$t/bin/dungeon-editor|$t/other|refused Kelvarn Dungeon Editor||$t/nowhere"
    "dungeons, a file|$t/bin/dungeon-editor|$t/other|refused Kelvarn Dungeon Editor||$t/plain.txt"
)

for entry in "${cases[@]}"; do
    IFS='|' read -r -a field <<<"$entry"
    name=${field[0]} program=${field[1]} cwd=${field[2]} expect=${field[3]}
    created=${field[4]}
    args=("${field[@]:5}")
    note "case: $name"
    rm -f "$t/game/NoBoink.dat"
    checksums >"$t/before"
    : >"$t/app.log"
    e2e_start "$cwd" "$program" "${args[@]}"
    read -r action detail <<<"$expect"
    case $action in
    no_boink) check_no_boink "$detail" ;;
    dungeon_load) check_dungeon_load ;;
    refused) check_refused "$detail" ;;
    esac
    wait_app_exit
    if [ "$action" = refused ]; then
        [ "$app_status" -eq 2 ] || fail "$name: status $app_status, not 2"
        grep -q "^$detail: " "$t/app.log" || fail "$name: nothing on standard error"
    else
        [ "$app_status" -eq 0 ] || fail "$name: status $app_status"
    fi
    written=$(changed_since "$t/before")
    [ "$written" = "$created" ] || fail "$name: wrote '$written', expected '$created'"
done

# The messages name the folder, with the byte that is not UTF-8 shown by its number.
: >"$t/app.log"
e2e_start "$t/other" "$t/odd"$'\xff'/Kelvarn
check_refused Kelvarn
wait_app_exit
grep -qF "$t/odd\\xff" "$t/app.log" || fail "the odd folder's name was not told: $(cat "$t/app.log")"
e2e_start "$t/other" "$t/bin/dungeon-editor" "$t/nowhere"
check_refused 'Kelvarn Dungeon Editor'
wait_app_exit
grep -qF "$t/nowhere: no such folder" "$t/app.log" || fail "the missing folder was not told"

# --help and --version print and end without a window.
for program in "$t/bin/Kelvarn" "$t/bin/dungeon-editor"; do
    out=$(QT_QPA_PLATFORM=offscreen timeout 20 "$program" --help) || fail "$program --help failed"
    grep -q -- '--choose-folder' <<<"$out" || fail "$program --help does not name --choose-folder"
    out=$(QT_QPA_PLATFORM=offscreen timeout 20 "$program" --version) || fail "$program --version failed"
    grep -qE '^(Kelvarn|Kelvarn Dungeon Editor) [0-9]+\.[0-9]+\.[0-9]+$' <<<"$out" ||
        fail "$program --version printed '$out'"
done
note "every command line works on the folder it names"
