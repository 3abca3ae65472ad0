#!/usr/bin/env bash
# The Debian package as a distribution checks it: built from this build with cpack, lintian
# silent (when it is installed), every program free of RUNPATH and hardened, desktop entries
# and AppStream metadata valid, manual pages and icons in place. Then both programs, unpacked
# into a scratch root, start under Xvfb on a demo game folder named on their command line.
E2E_NAME=package
source "$(dirname "$0")/../e2e/lib.sh"

for tool in cpack dpkg-deb readelf; do
    command -v "$tool" >/dev/null || {
        echo "SKIP: $tool is not installed"
        exit "$E2E_SKIP"
    }
done
[ -f "$KELVARN_BUILD/CPackConfig.cmake" ] || fail "KELVARN_BUILD does not name a build"

timeout 600 cpack -G DEB --config "$KELVARN_BUILD/CPackConfig.cmake" -B "$e2e_tmp/pkg" \
    >"$e2e_tmp/cpack.log" 2>&1 || { cat "$e2e_tmp/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$e2e_tmp"/pkg/kelvarn_*.deb)
note "built $(basename "$deb")"

if command -v lintian >/dev/null; then
    timeout 600 lintian --fail-on error,warning --info "$deb" >"$e2e_tmp/lintian.log" 2>&1 ||
        { cat "$e2e_tmp/lintian.log" >&2; fail "lintian found errors or warnings"; }
    cat "$e2e_tmp/lintian.log"
    # The hardening and tidiness that lintian only mentions are checked as well.
    if grep -E 'hardening-no|binary-has-unneeded-section|desktop-entry-lacks-keywords|no-manual-page' \
        "$e2e_tmp/lintian.log"; then
        fail "lintian still mentions the notes above"
    fi
    note "lintian is silent"
else
    note "lintian is not installed; scripts/install-deps.sh installs it"
fi

root=$e2e_tmp/root
timeout 120 dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
programs=("$root/usr/bin/kelvarn" "$root/usr/bin/kelvarn-dungeon-editor" "$root/usr/bin/kelvarn-data")
for program in "${programs[@]}"; do
    [ -x "$program" ] || fail "$program is missing"
    dynamic=$(timeout 20 readelf -d "$program")
    grep -E '\((RPATH|RUNPATH)\)' <<<"$dynamic" && fail "$(basename "$program") has a library path"
    grep -q 'BIND_NOW' <<<"$dynamic" || fail "$(basename "$program") is not bound at start"
    grep -qE 'Flags:.*PIE' <<<"$dynamic" || fail "$(basename "$program") is no PIE"
    sections=$(timeout 20 readelf -S -W "$program")
    grep -q '\.comment' <<<"$sections" && fail "$(basename "$program") has .comment"
    symbols=$(timeout 20 readelf --dyn-syms -W "$program")
    grep -qE '__[a-z]+_chk@' <<<"$symbols" ||
        fail "$(basename "$program") calls no checked function (_FORTIFY_SOURCE)"
    grep -q '__stack_chk_fail' <<<"$symbols" || fail "$(basename "$program") has no stack protection"
done
note "no RUNPATH, hardened"

for size in 16 24 32 48 64 128 256; do
    for icon in kelvarn kelvarn-dungeon-editor; do
        [ -f "$root/usr/share/icons/hicolor/${size}x$size/apps/$icon.png" ] || fail "no $icon icon at $size"
    done
done
for file in icons/hicolor/scalable/apps/kelvarn.svg icons/hicolor/scalable/apps/kelvarn-dungeon-editor.svg \
    man/man1/kelvarn.1.gz man/man1/kelvarn-dungeon-editor.1.gz man/man1/kelvarn-data.1.gz \
    bash-completion/completions/kelvarn-data doc/kelvarn/copyright \
    doc/kelvarn/changelog.Debian.gz; do
    [ -f "$root/usr/share/$file" ] || fail "/usr/share/$file is missing"
done

if command -v desktop-file-validate >/dev/null; then
    timeout 60 desktop-file-validate "$root"/usr/share/applications/*.desktop ||
        fail "desktop entries are not valid"
fi
timeout 60 appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml ||
    fail "AppStream metadata is not valid"
grep -q '^Exec=kelvarn --choose-folder$' "$root/usr/share/applications/kelvarn.desktop" ||
    fail "the menu entry does not ask for the folder"
note "desktop entries and metadata valid"

# The unpacked kelvarn-data with no display: its manual page renders without a warning, its
# completion file offers its commands, and it reads the demo folder.
data=${programs[2]}
if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 timeout 60 man --warnings -l \
        "$root/usr/share/man/man1/kelvarn-data.1.gz" 2>&1 >/dev/null) || fail "man cannot render kelvarn-data(1)"
    [ -z "$warnings" ] || fail "kelvarn-data(1) renders with warnings: $warnings"
fi
# words typed, the last one being completed | what the completion offers
completions=(
    "h|history"
    "dungeon 3 s|set"
    "dungeon 3 --|--json --help"
    "dungeon 3 set 37 E|Exit"
    "dungeon 3 set 37 M84 --|--tall --wide --help"
    "dungeon 3 set 37 --wide o|on off"
)
for case in "${completions[@]}"; do
    IFS='|' read -r typed expected <<<"$case"
    # shellcheck disable=SC2086 # the typed words
    offered=$(timeout 20 bash -c 'source "$1"; shift; COMP_WORDS=(kelvarn-data "$@")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        _init_completion() { cur=${COMP_WORDS[COMP_CWORD]}; prev=${COMP_WORDS[COMP_CWORD-1]};
            words=("${COMP_WORDS[@]}"); cword=$COMP_CWORD; }
        _kelvarn_data; echo "${COMPREPLY[*]}"' _ \
        "$root/usr/share/bash-completion/completions/kelvarn-data" $typed) ||
        fail "the completion file does not load"
    [ "$offered" = "$expected" ] || fail "the completion offers '$offered' for '$typed'"
done
listed=$(env -u DISPLAY -u WAYLAND_DISPLAY XDG_STATE_HOME="$e2e_tmp/state" timeout 20 \
    "$data" --game "$KELVARN_SOURCE/scripts/demo-data" history --json) ||
    fail "the unpacked kelvarn-data history failed"
[ "$(tr -d ' \n' <<<"$listed")" = "[]" ] || fail "kelvarn-data history lists: $listed"
note "kelvarn-data: manual page, completion and the program work unpacked"

# Both unpacked programs on a demo game folder named on the command line, started from
# another folder; nothing is written before the operator does something.
e2e_start_x
game=$e2e_tmp/game
mkdir -p "$game" "$e2e_tmp/elsewhere"
cp -a "$KELVARN_SOURCE/scripts/demo-data/." "$game/"

e2e_start "$e2e_tmp/elsewhere" "${programs[0]}" "$game"
main=$(window '^Kelvarn Editor$')
screenshot "$main" kelvarn >/dev/null
activate "$main"
click_twips "$main" "${button_close[@]}"
wait_app_exit
[ "$app_status" -eq 0 ] || fail "kelvarn ended with status $app_status"
note "the unpacked kelvarn opened the game folder"

e2e_start "$e2e_tmp/elsewhere" "${programs[1]}" "$game"
id=$(window '^Dungeon Editor$')
activate "$id"
key alt+l
wait_until "Dungeon_1 did not load" title_is "$id" "Dungeon Editor - Dungeon_1"
window_shown '^Kelvarn Dungeon Editor$' && fail "loading Dungeon_1 raised an error box"
screenshot "$id" dungeon >/dev/null
key alt+c
wait_app_exit
[ "$app_status" -eq 0 ] || fail "kelvarn-dungeon-editor ended with status $app_status"
[ -z "$(ls -A "$e2e_tmp/elsewhere")" ] || fail "a program wrote into the current folder"
note "the unpacked kelvarn-dungeon-editor loaded Dungeon_1 from the game folder"
