# What the AT-SPI clients of test_atspi.sh share: a list of faults and a wait that runs the
# bus's main loop.
import sys

from gi.repository import GLib

faults = []


def check(condition, message):
    if not condition:
        faults.append(message)
        print("FAIL: " + message, file=sys.stderr)


def wait_for(condition, seconds):
    """Runs the bus's main loop until the condition holds or the seconds are up."""
    loop = GLib.MainLoop()
    deadline = GLib.get_monotonic_time() + int(seconds * 1e6)

    def poll():
        if condition() or GLib.get_monotonic_time() > deadline:
            loop.quit()
            return False
        return True

    GLib.timeout_add(50, poll)
    loop.run()
    return condition()
