#!/usr/bin/env bash
# The test helpers' checks that a window is shown, by title and by id, which the waits for a
# window to go repeat, find a window that stays while another comes and goes beside it.
# xdotool's search ends with an X error when a window it passed has gone by the time it asks
# about it, as a message box's frame does when the box closes; such a search must not count
# as "not shown", or a wait for an editor to go ends while the editor is still writing its
# file.
source "$(dirname "$0")/lib.sh"
e2e_start_x

timeout -k 2 300 xmessage -title "Steady window" steady >/dev/null 2>&1 {e2e_stderr}>&- &
e2e_spawned $! xmessage
steady=$(window '^Steady window$')

# Another window is hidden and shown again and again: each time it is hidden, the window
# manager takes its frame away, as it does when a message box closes.
timeout -k 2 300 xmessage -title "Passing window" passing >/dev/null 2>&1 {e2e_stderr}>&- &
e2e_spawned $! xmessage
passing=$(window '^Passing window$')
(
    while :; do
        timeout -k 1 "$E2E_CALL_TIMEOUT" \
            xdotool windowunmap --sync "$passing" windowmap --sync "$passing" || true
    done
) >/dev/null 2>&1 {e2e_stderr}>&- &
e2e_spawned $! "the passing window's loop"

cut_off=0
for round in $(seq 1 20); do
    window_shown '^Steady window$' || fail "round $round: the steady window was taken for gone (by title)"
    e2e_id_shown "$steady" || fail "round $round: the steady window was taken for gone (by id)"
    # A plain search, for the record: how often the passing window cut one off.
    x_call "$E2E_CALL_TIMEOUT" xdotool search --onlyvisible --name '^Steady window$' \
        >/dev/null 2>&1 || cut_off=$((cut_off + 1))
done
note "the passing window cut off $cut_off of 20 plain searches"
