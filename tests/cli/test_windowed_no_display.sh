#!/usr/bin/env bash
# The two windowed programs started where no display is, as over SSH: --help and --version
# answer on standard output, and a wrong option, a bad folder or the lack of a display is
# told on standard error with status 2 instead of the toolkit's abort.
source "$(dirname "$0")/lib.sh"

game=$scratch/game
mkdir -p "$game"
echo "not a folder" >"$scratch/file"

# name | program | wanted status | stream:text | arguments...
cases=(
    "help|$KELVARN|0|out:Usage:|--help"
    "version|$KELVARN|0|out:Kelvarn 1|--version"
    "unknown option|$KELVARN|2|err:Kelvarn: Unknown option 'bogus'|--bogus $game"
    "missing folder|$KELVARN|2|err:Kelvarn: $scratch/none: no such folder|$scratch/none"
    "a file for a folder|$KELVARN|2|err:is not a folder|$scratch/file"
    "folder chooser|$KELVARN|2|err:the folder chooser needs a display|--choose-folder"
    "good folder|$KELVARN|2|err:no display to show the window on|$game"
    "dungeon help|$DUNGEON_EDITOR|0|out:Usage:|--help"
    "dungeon version|$DUNGEON_EDITOR|0|out:[0-9]+\.[0-9]+\.[0-9]+|--version"
    "dungeon unknown option|$DUNGEON_EDITOR|2|err:Unknown option 'bogus'|--bogus"
    "dungeon missing folder|$DUNGEON_EDITOR|2|err:$scratch/none: no such folder|$scratch/none"
    "dungeon good folder|$DUNGEON_EDITOR|2|err:no display to show the window on|$game"
)
for case in "${cases[@]}"; do
    IFS='|' read -r name program wanted expected arguments <<<"$case"
    # shellcheck disable=SC2086 # the arguments are words
    run "$program" $arguments
    expect_status "$name" "$wanted"
    stream=${expected%%:*}
    pattern=${expected#*:}
    if [ "$stream" = out ]; then
        grep -qE -- "$pattern" <<<"$out" || fail "$name: standard output lacks '$pattern': $out"
        [ -z "$err" ] || fail "$name: standard error is not empty: $err"
    else
        grep -qF -- "$pattern" <<<"$err" || fail "$name: standard error lacks '$pattern': $err"
        [ "$(grep -c . <<<"$err")" -eq 1 ] || fail "$name: more than one line told: $err"
    fi
done
written=$(find "$game" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" -mindepth 1)
[ -z "$written" ] || fail "a program wrote $written"
note "the windowed programs without a display"
finish
