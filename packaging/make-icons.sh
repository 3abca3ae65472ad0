#!/usr/bin/env bash
# Makes the desktop icons in icons/ from the programs' window icons (propedit/Kelvarn.xpm,
# dungeon/DungeonEditor.png): each at its own size and scaled to the other, pixels kept
# square. Needs ImageMagick; the PNGs are committed, so a build does not.
set -euo pipefail
cd "$(dirname "$0")"
png() { # output input [options...]
    local output=$1
    shift
    convert "$@" -define png:exclude-chunks=date,time -strip "$output"
}
png icons/kelvarn-32.png ../propedit/Kelvarn.xpm
png icons/kelvarn-64.png ../propedit/Kelvarn.xpm -filter point -resize 64x64
png icons/kelvarn-dungeon-editor-32.png ../dungeon/DungeonEditor.png -resize 32x32
