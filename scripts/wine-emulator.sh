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
# A test program whose Wine server went away under it can end with status 0:
# tests that started and never told their end have not passed.
if [ "$status" -eq 0 ] && [[ " $* " == *" --gtest"* ]] && ! grep -q '^\[==========\] .* ran\.' "$output"; then
    echo "the test program ended before its tests did" >&2
    status=1
fi
rm -f "$output"
exit $status
