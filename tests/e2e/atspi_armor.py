# What a screen reader finds of the armor editor on the AT-SPI bus: the window a frame that
# shows which armor of how many it shows, and Next told as the armor's name and its place.
# Run by test_atspi.sh with the armor editor open and active; exits 1 on a fault.
import subprocess
import sys

import pyatspi
from atspi_common import check, faults, wait_for




def armor_window():
    desktop = pyatspi.Registry.getDesktop(0)
    for k in range(desktop.childCount):
        app = desktop.getChildAtIndex(k)
        if app is None or app.name != "Kelvarn":
            continue
        for w in range(app.childCount):
            window = app.getChildAtIndex(w)
            if window is not None and window.name == "Armor Editor":
                return window
    return None


wait_for(lambda: armor_window() is not None, 20)
window = armor_window()
if window is None:
    print("FAIL: the armor editor is not on the accessibility bus", file=sys.stderr)
    sys.exit(1)
check(window.getRoleName() == "frame", "the window's role is %r, not frame" % window.getRoleName())
check(pyatspi.findDescendant(window, lambda a: a.name == "1 of 13") is not None,
      "the window does not show '1 of 13'")

heard = []


def on_description(event):
    if event.source is not None and event.source.description:
        heard.append(event.source.description)


kind = "object:property-change:accessible-description"
pyatspi.Registry.registerEventListener(on_description, kind)
subprocess.run(["timeout", "10", "xdotool", "key", "--clearmodifiers", "alt+n"], check=True)
expected = "Leather, 2 of 13"
wait_for(lambda: expected in heard, 20)
check(heard[:1] == [expected], "Next was told as %r, not as %r" % (heard, expected))
pyatspi.Registry.deregisterEventListener(on_description, kind)
check(pyatspi.findDescendant(window, lambda a: a.name == "2 of 13") is not None,
      "the window does not show '2 of 13' after Next")

sys.exit(1 if faults else 0)
