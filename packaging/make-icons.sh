#!/usr/bin/env bash
# Makes the desktop icons in icons/ from the programs' window icons (propedit/Kelvarn.xpm,
# 32 pixels; dungeon/DungeonEditor.png, 64 pixels): a PNG at each size the icon theme
# installs, pixels kept square, and a scalable SVG that draws the window icon's pixels
# run by run. Needs ImageMagick and Python 3; the icons are committed, so a build does not.
set -euo pipefail
cd "$(dirname "$0")"
sizes=(16 24 32 48 64 128 256)

png() { # output input size
    local filter=point
    # Shrinking pixel art point by point drops whole lines; an average keeps its shapes.
    [ "$3" -lt "$(identify -format %w "$2")" ] && filter=box
    convert "$2" -filter "$filter" -resize "$3x$3" \
        -define png:exclude-chunks=date,time -strip "$1"
}

# Each run of same-coloured pixels of a row a rectangle of the SVG; fully transparent
# pixels are left out.
svg() { # output input
    convert "$2" -depth 8 txt:- | python3 -c '
import re, sys
lines = sys.stdin.read().splitlines()
width, height = map(int, re.match(r"# ImageMagick pixel enumeration: (\d+),(\d+)", lines[0]).groups())
pixels = {}
for line in lines[1:]:
    m = re.match(r"(\d+),(\d+): \(.*?\)\s+#([0-9A-Fa-f]{6})([0-9A-Fa-f]{2})?", line)
    if m:
        x, y, rgb, alpha = m.groups()
        pixels[int(x), int(y)] = (rgb.lower(), (alpha or "ff").lower())
out = [f"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 {width} {height}\" "
       f"width=\"{width}\" height=\"{height}\" shape-rendering=\"crispEdges\">"]
for y in range(height):
    x = 0
    while x < width:
        colour = pixels[x, y]
        run = 1
        while x + run < width and pixels[x + run, y] == colour:
            run += 1
        rgb, alpha = colour
        if alpha != "00":
            opacity = "" if alpha == "ff" else f" fill-opacity=\"{int(alpha, 16) / 255:.3f}\""
            out.append(f"<rect x=\"{x}\" y=\"{y}\" width=\"{run}\" height=\"1\" fill=\"#{rgb}\"{opacity}/>")
        x += run
out.append("</svg>")
print("\n".join(out))
' >"$1"
}

rm -f icons/*.png icons/*.svg
for size in "${sizes[@]}"; do
    png "icons/kelvarn-$size.png" ../propedit/Kelvarn.xpm "$size"
    png "icons/kelvarn-dungeon-editor-$size.png" ../dungeon/DungeonEditor.png "$size"
done
svg icons/kelvarn.svg ../propedit/Kelvarn.xpm
# The dungeon editor's icon is drawn from shapes (dungeon/make-icon.sh): the same shapes.
cell() { # column row colour
    echo "<rect x=\"$((6 + 18 * $1))\" y=\"$((6 + 18 * $2))\" width=\"16\" height=\"16\" fill=\"$3\"/>"
}
{
    echo '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64" width="64" height="64">'
    echo '<rect x="0" y="0" width="64" height="64" rx="8" ry="8" fill="#5a5048"/>'
    echo '<rect x="4" y="4" width="56" height="56" fill="#2b2622"/>'
    cell 0 0 '#008000'; cell 1 0 '#ffffff'; cell 2 0 '#000080'
    cell 0 1 '#ffffff'; cell 1 1 '#0000ff'; cell 2 1 '#008000'
    cell 0 2 '#800080'; cell 1 2 '#008000'; cell 2 2 '#ffffff'
    echo '</svg>'
} >icons/kelvarn-dungeon-editor.svg
