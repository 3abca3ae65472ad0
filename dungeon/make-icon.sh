#!/usr/bin/env bash
# Draws the dungeon editor's window icon, DungeonEditor.png: a stone frame around a 3 by 3
# piece of the grid in the editor's cell colours. Needs ImageMagick; the PNG is committed, so
# a build does not.
set -euo pipefail
cd "$(dirname "$0")"
cell() { # column row colour: one 16 by 16 cell of the 3 by 3 grid
    local x=$((6 + 18 * $1)) y=$((6 + 18 * $2))
    echo "-fill $3 -draw \"rectangle $x,$y $((x + 15)),$((y + 15))\""
}
eval convert -size 64x64 xc:none \
    -fill '"#5a5048"' -draw '"roundrectangle 0,0 63,63 8,8"' \
    -fill '"#2b2622"' -draw '"rectangle 4,4 59,59"' \
    "$(cell 0 0 '"#008000"')" "$(cell 1 0 '"#ffffff"')" "$(cell 2 0 '"#000080"')" \
    "$(cell 0 1 '"#ffffff"')" "$(cell 1 1 '"#0000ff"')" "$(cell 2 1 '"#008000"')" \
    "$(cell 0 2 '"#800080"')" "$(cell 1 2 '"#008000"')" "$(cell 2 2 '"#ffffff"')" \
    -define png:exclude-chunks=date,time -strip DungeonEditor.png
