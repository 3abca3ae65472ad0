#!/usr/bin/env bash
# Starts the installed tools (after `apt install ./kelvarn_*.deb` or `cmake --install`)
# under a private Xvfb, the way a sysop uses them from a shell: each on a copy of the demo
# game folder named on its command line. The package test (ctest -L package) does the same
# with the programs unpacked from the package.
#
#   bash packaging/smoke-test.sh [install-bin-folder]     (default /usr/bin)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-/usr/bin}
E2E_NAME=installed
E2E_OUT=${E2E_OUT:-/tmp/kelvarn-installed}
# shellcheck source=../tests/e2e/lib.sh
source "$root/tests/e2e/lib.sh"
e2e_start_x

game=$e2e_tmp/game
mkdir -p "$game"
cp -a "$root/scripts/demo-data/." "$game/"

e2e_start "$e2e_tmp" "$bin/kelvarn" "$game"
main=$(window '^Kelvarn Editor$')
screenshot "$main" kelvarn >/dev/null
activate "$main"
click_twips "$main" 6600 480 1215 495 # "&Close"
wait_app_exit
note "$bin/kelvarn opened $game"

e2e_start "$e2e_tmp" "$bin/kelvarn-dungeon-editor" "$game"
id=$(window '^Dungeon Editor$')
activate "$id"
key alt+l
wait_until "Dungeon_1 did not load" title_is "$id" "Dungeon Editor - Dungeon_1"
window_shown '^Kelvarn Dungeon Editor$' && fail "loading Dungeon_1 raised an error box"
screenshot "$id" dungeon >/dev/null
key alt+c
wait_app_exit
note "$bin/kelvarn-dungeon-editor loaded Dungeon_1.dat from $game"
echo "installed tools start; screenshots in $E2E_OUT"
