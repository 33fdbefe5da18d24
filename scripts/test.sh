#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under Wine + Xvfb.
# Extra arguments go to ctest (e.g. -R libs_zip); with them only what the
# tests they select need is built.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

qelix_install_packages
qelix_build "$@"
trap qelix_stop_all EXIT
qelix_start_display
qelix_start_wine

# Test output goes to a file, never through a pipe: Wine's background
# processes inherit a pipe and keep it open.
log="$QELIX_BUILD/logs/ctest.log"
status=0
timeout 1800 ctest --test-dir "$QELIX_BUILD" -j "$(nproc)" --output-on-failure "$@" >"$log" 2>&1 || status=$?
cat "$log"
exit $status
