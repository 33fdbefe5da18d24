#!/usr/bin/env bash
# CTest's emulator for the Windows test executables:
#   wine-emulator.sh BUILD_FOLDER PROGRAM.exe [ARGS...]
# The program's output goes through a file: Wine's background processes
# (explorer, services) inherit the standard handles and outlive the test, so
# a pipe handed to them would never close.
#   QELIX_OWN_DESKTOP  set for a test that moves the pointer, the keyboard
#                      focus or the clipboard: it runs on an Xvfb display
#                      and a Wine server of its own (its prefix has a name of
#                      its own, QELIX_WINE_OWN), so it can run beside others
QELIX_BUILD=$1
shift
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
qelix_ensure_prefix || { echo "cannot make the Wine prefix" >&2; exit 1; }
if [ -n "${QELIX_OWN_DESKTOP:-}" ]; then
    source "$(dirname "${BASH_SOURCE[0]}")/display.sh"
    qelix_start_xvfb "$QELIX_BUILD/logs/xvfb-${QELIX_WINE_OWN:-own}.log" || exit 1
    trap 'wineserver -k >/dev/null 2>&1; qelix_stop_xvfb' EXIT
fi
output=$(mktemp "${TMPDIR:-/tmp}/qelix-test.XXXXXX")
status=0
nice -n "${QELIX_TEST_NICE:-0}" wine "$@" >"$output" 2>&1 </dev/null || status=$?
cat "$output"
rm -f "$output"
exit $status
