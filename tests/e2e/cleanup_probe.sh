#!/usr/bin/env bash
# A test that leaves the clean-up of lib.sh a hard case, run by test_cleanup.sh:
#   cleanup_probe.sh <case> <report file>
# It starts the X server and the properties editor, writes the process ids and its scratch
# folder to the report file, then:
#   wm-stopped       stops openbox (it then takes no SIGTERM) and passes
#   wm-stopped-fails stops openbox and fails
#   no-window        waits for a window that never comes
#   x-stopped        stops the X server, then waits for a window: nothing on the display
#                    answers any more
source "$(dirname "$0")/lib.sh"
scenario=$1 report=$2

pid_of() {
    local pid
    for pid in "${!e2e_what[@]}"; do
        [ "${e2e_what[$pid]}" != "$1" ] || echo "$pid"
    done
}

start_kelvarn_in_game
{
    echo "tmp $e2e_tmp"
    for pid in "${e2e_pids[@]}"; do echo "pid $pid ${e2e_what[$pid]}"; done
} >"$report"
# The case's own step may wait 3 seconds.
E2E_TIMEOUT=3

case $scenario in
wm-stopped)
    kill -STOP "$(pid_of openbox)"
    ;;
wm-stopped-fails)
    kill -STOP "$(pid_of openbox)"
    fail "as this case asks"
    ;;
no-window)
    window '^No Such Window$' >/dev/null
    ;;
x-stopped)
    kill -STOP "$(pid_of Xvfb)"
    window '^No Such Window$' >/dev/null
    ;;
*)
    fail "no case $scenario"
    ;;
esac
