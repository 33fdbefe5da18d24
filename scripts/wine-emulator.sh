#!/usr/bin/env bash
# CTest's emulator for the Windows test executables:
#   wine-emulator.sh BUILD_FOLDER PROGRAM.exe [ARGS...]
# The program's output goes through a file: Wine's background processes
# (explorer, services) inherit the standard handles and outlive the test, so
# a pipe handed to them would never close.
QELIX_BUILD=$1
shift
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
qelix_ensure_prefix || { echo "cannot make the Wine prefix" >&2; exit 1; }
output=$(mktemp "${TMPDIR:-/tmp}/qelix-test.XXXXXX")
status=0
wine "$@" >"$output" 2>&1 </dev/null || status=$?
cat "$output"
rm -f "$output"
exit $status
