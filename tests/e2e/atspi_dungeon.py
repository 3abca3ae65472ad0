# What a screen reader finds of the dungeon editor on the AT-SPI bus: the window a frame, the
# number box a spin button with its value and range, the cells read-only and named by what
# they show, and a load told as a changed description of the focused control.
# Run by test_atspi.sh, with the editor started and its window active; exits 1 on a fault.
import subprocess
import sys

import pyatspi
from atspi_common import check, faults, wait_for

APP = "Kelvarn Dungeon Editor"


def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for k in range(desktop.childCount):
        app = desktop.getChildAtIndex(k)
        if app is not None and app.name == APP:
            return app
    return None


def find(root, predicate):
    found = pyatspi.findDescendant(root, predicate)
    return found



app = None
wait_for(lambda: find_app() is not None, 20)
app = find_app()
if app is None:
    print("FAIL: the dungeon editor is not on the accessibility bus", file=sys.stderr)
    sys.exit(1)

window = app.getChildAtIndex(0)
check(window.getRoleName() == "frame", "the window's role is %r, not frame" % window.getRoleName())
check(window.name == "Dungeon Editor", "the window is named %r" % window.name)

box = find(window, lambda a: a.getRoleName() == "spin button")
check(box is not None, "no spin button")
if box is not None:
    check(box.name == "Dungeon #", "the number box is named %r" % box.name)
    value = box.queryValue()
    check(value.currentValue == 1, "the number box's value is %r" % value.currentValue)
    check(value.minimumValue == -2147483648, "its lowest value is %r" % value.minimumValue)
    check(value.maximumValue == 2147483647, "its highest value is %r" % value.maximumValue)

cell = find(window, lambda a: a.name == "Cell 37: empty")
check(cell is not None, "no cell named 'Cell 37: empty'")
if cell is not None:
    states = cell.getState()
    check(not states.contains(pyatspi.STATE_EDITABLE), "cell 37 is editable")
    check(states.contains(pyatspi.STATE_READ_ONLY), "cell 37 is not read-only")

heard = []


def on_description(event):
    if event.source is not None and event.source.description:
        heard.append(event.source.description)


pyatspi.Registry.registerEventListener(on_description, "object:property-change:accessible-description")
# Enter in the number box loads the dungeon it shows: Dungeon_1.dat of the test's folder.
subprocess.run(["timeout", "10", "xdotool", "key", "--clearmodifiers", "Return"], check=True)
expected = sys.argv[1]
wait_for(lambda: expected in heard, 20)
# Anything told twice would have come by now.
wait_for(lambda: False, 1)
check(heard == [expected], "the load was told as %r, not once as %r" % (heard, expected))
pyatspi.Registry.deregisterEventListener(on_description, "object:property-change:accessible-description")

cell = find(window, lambda a: a.name.startswith("Cell 1:"))
check(cell is not None and cell.name == "Cell 1: monster 65",
      "cell 1 is named %r after the load" % (cell.name if cell else None))

sys.exit(1 if faults else 0)
