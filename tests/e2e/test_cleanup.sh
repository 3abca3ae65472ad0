#!/usr/bin/env bash
# The clean-up of a test ends every process the test started, also one that takes no
# SIGTERM (openbox or Xvfb stopped with SIGSTOP), keeps the test's own result, and a step
# that waits for what never comes fails within its time, naming the step and the windows.
source "$(dirname "$0")/lib.sh"
probe=$(dirname "$0")/cleanup_probe.sh

# Far beyond what the clean-up takes (a few seconds), far below CTest's limit: a probe still
# running then has a clean-up that waits without end.
limit=90

# case | exit status | what its log must say
cases=(
    "wm-stopped|0|openbox \(pid [0-9]+\) did not end within 3 s of SIGTERM: SIGKILL"
    "wm-stopped-fails|1|FAIL \(cleanup_probe\): as this case asks"
    "wm-stopped-fails|1|openbox \(pid [0-9]+\) did not end within 3 s of SIGTERM: SIGKILL"
    "no-window|1|FAIL \(cleanup_probe\): no window titled /\^No Such Window\\$/ appeared within 3 s"
    "no-window|1|^    [0-9]+ Kelvarn Editor$"
    "x-stopped|1|the windows shown on :[0-9]+ could not be listed"
    "x-stopped|1|Xvfb \(pid [0-9]+\) did not end within 3 s of SIGTERM: SIGKILL"
)

# The probes run side by side, each under its own time limit.
declare -A pid_of=() status_of=()
for entry in "${cases[@]}"; do
    scenario=${entry%%|*}
    [ -z "${pid_of[$scenario]:-}" ] || continue
    E2E_STOP_WAIT=3 E2E_NAME=cleanup_probe timeout -k 5 "$limit" \
        bash "$probe" "$scenario" "$e2e_tmp/$scenario.report" >"$e2e_tmp/$scenario.log" 2>&1 &
    pid_of[$scenario]=$!
done
started=$SECONDS
for scenario in "${!pid_of[@]}"; do
    status=0
    wait "${pid_of[$scenario]}" || status=$?
    status_of[$scenario]=$status
    note "$scenario: ended with status $status within $((SECONDS - started)) s"
done

for entry in "${cases[@]}"; do
    IFS='|' read -r scenario want pattern <<<"$entry"
    log=$e2e_tmp/$scenario.log status=${status_of[$scenario]}
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        cat "$log" >&2
        fail "$scenario: the probe was still running after $limit s"
    fi
    [ "$status" -eq "$want" ] || { cat "$log" >&2; fail "$scenario: status $status, not $want"; }
    [ -s "$e2e_tmp/$scenario.report" ] || { cat "$log" >&2; fail "$scenario: the probe wrote no report"; }
    while read -r kind value what; do
        case $kind in
        tmp) [ ! -e "$value" ] || fail "$scenario: the scratch folder $value is left" ;;
        pid) ! kill -0 "$value" 2>/dev/null || fail "$scenario: $what (pid $value) is left running" ;;
        esac
    done <"$e2e_tmp/$scenario.report"
    grep -Eq -- "$pattern" "$log" || { cat "$log" >&2; fail "$scenario: the log does not say /$pattern/"; }
done
