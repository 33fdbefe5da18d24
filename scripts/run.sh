#!/usr/bin/env bash
# Builds if needed and starts qelix.exe under Wine (with Xvfb when there is
# no display). Arguments go to the program.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

qelix_install_packages
qelix_build
trap qelix_stop_all EXIT
qelix_start_display
qelix_start_wine
status=0
wine "$QELIX_BUILD/qelix.exe" "$@" >"$QELIX_BUILD/logs/run.log" 2>&1 || status=$?
exit $status
