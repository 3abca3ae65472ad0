#!/usr/bin/env bash
# Starts the installed tools (after `apt install ./kelvarn_*.deb` or `cmake --install`)
# under a private Xvfb, the way a sysop uses them: the properties editor from the install
# folder and from a copy in a game folder, the dungeon editor in a folder of dungeon files.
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

# From the install folder: a data folder without game files shows the absent state.
e2e_start "$e2e_tmp" "$bin/Kelvarn"
main=$(window '^Kelvarn Editor$')
screenshot "$main" from-bin >/dev/null
click_twips "$main" 6600 480 1215 495 # "&Close"
wait_app_exit
note "$bin/Kelvarn started and ended"

# A copy in a game folder works on that folder's files.
game=$e2e_tmp/game
mkdir -p "$game"
cp -a "$root/scripts/demo-data/." "$game/"
cp "$bin/Kelvarn" "$game/"
start_kelvarn "$game"
key alt+l
levels=$(window '^Level Editor$')
screenshot "$levels" game-copy >/dev/null
activate "$main"
click_twips "$main" 6600 480 1215 495
wait_app_exit
note "a copy in the game folder started on its files"

# The dungeon editor from the PATH, in the folder of the dungeon files.
e2e_start "$game" env PATH="$bin:$PATH" dungeon-editor
id=$(window '^Dungeon Editor$')
activate "$id"
key alt+l
wait_until "Dungeon_1 did not load" title_is "$id" "Dungeon Editor - Dungeon_1"
window_shown '^Kelvarn Dungeon Editor$' && fail "loading Dungeon_1 raised an error box"
screenshot "$id" dungeon >/dev/null
key alt+c
wait_app_exit
note "dungeon-editor loaded Dungeon_1.dat from the current folder"
echo "installed tools start; screenshots in $E2E_OUT"
