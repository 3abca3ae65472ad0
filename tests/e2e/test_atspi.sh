#!/usr/bin/env bash
# What a screen reader hears of the dungeon editor and the armor editor, read from the AT-SPI
# bus by a pyatspi client: roles, names, values, read-only cells, and the announcements of a
# load and of Next. The test runs
# in a D-Bus session of its own with its own accessibility bus, both ended with the test.
# The system's Python, where the Debian package puts pyatspi (a Python of the user's own, first
# on the PATH, would not have it).
export ATSPI_PYTHON=${ATSPI_PYTHON:-/usr/bin/python3}
if [ -z "${E2E_IN_SESSION:-}" ]; then
    for tool in dbus-run-session "$ATSPI_PYTHON"; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
    done
    "$ATSPI_PYTHON" -c 'import pyatspi' 2>/dev/null ||
        { echo "SKIP: python3-pyatspi is not installed (scripts/install-deps.sh installs it)"; exit 77; }
    E2E_IN_SESSION=1 exec timeout -k 5 150 dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/dungeon_fixture.sh"

launcher=
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [ -x "$candidate" ] && launcher=$candidate && break
done
[ -n "$launcher" ] || { echo "SKIP: at-spi-bus-launcher is not installed"; exit "$E2E_SKIP"; }

e2e_start_x
"$launcher" --launch-immediately >"$e2e_tmp/atspi.log" 2>&1 {e2e_stderr}>&- &
e2e_spawned $! at-spi-bus-launcher
# Qt then speaks on the bus without asking the desktop's settings first.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

folder=$e2e_tmp/dungeons
mkdir -p "$folder"
dungeon_lines >"$folder/Dungeon_1.dat"
start_dungeon_editor "$folder"

timeout -k 5 90 "$ATSPI_PYTHON" "$(dirname "$0")/atspi_dungeon.py" "Dungeon 1 loaded: 4 monsters, 1 item" ||
    fail "the screen reader's view of the dungeon editor is wrong"
note "dungeon editor: names, roles, values and the load's announcement as expected"

game=$(game_folder)
start_kelvarn "$game"
open_editor '^Armor Editor$' button_armor >/dev/null
timeout -k 5 90 "$ATSPI_PYTHON" "$(dirname "$0")/atspi_armor.py" ||
    fail "the screen reader's view of the armor editor is wrong"
note "armor editor: role, record place and Next's announcement as expected"
