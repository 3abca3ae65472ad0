#!/usr/bin/env bash
# The operator's own state, config and runtime folders of the programs, as the test run found
# them: "take" writes down every entry under them (path, size, modification time, type),
# "compare" fails when anything there was made, changed or removed since. CTest runs "take"
# before every test and "compare" after the last one, so the whole run proves that no test
# wrote outside its own temporary folders.
#
#   bash tests/support/real_home.sh take|compare SNAPSHOT
set -euo pipefail
mode=$1
snapshot=$2
folders=("${XDG_STATE_HOME:-$HOME/.local/state}/kelvarn" "${XDG_CONFIG_HOME:-$HOME/.config}/kelvarn")
[ -n "${XDG_RUNTIME_DIR:-}" ] && folders+=("$XDG_RUNTIME_DIR/kelvarn")

entries() {
    for folder in "${folders[@]}"; do
        if [ -e "$folder" ] || [ -L "$folder" ]; then
            find "$folder" -printf '%p %s %T@ %y\n' | LC_ALL=C sort
        else
            echo "absent: $folder"
        fi
    done
}

case $mode in
take)
    entries >"$snapshot"
    echo "the operator's folders as found:"
    cat "$snapshot"
    ;;
compare)
    if ! diff -u "$snapshot" <(entries); then
        echo "the test run changed the operator's own folders (above: - before, + after)" >&2
        exit 1
    fi
    echo "the operator's folders are as the run found them"
    ;;
*)
    echo "usage: $0 take|compare SNAPSHOT" >&2
    exit 2
    ;;
esac
