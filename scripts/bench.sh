#!/usr/bin/env bash
# Builds and runs one benchmark under Wine: scripts/bench.sh NAME [ARGS...]
# (NAME is the folder below bench/, e.g. "zip" runs bench_zip.exe).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
name=${1:?usage: bench.sh NAME [ARGS...]}
shift

qelix_install_packages
qelix_build
trap qelix_stop_all EXIT
qelix_start_display
qelix_start_wine
export QELIX_TEST_OUT="$QELIX_BUILD/bench-out/$name"
mkdir -p "$QELIX_TEST_OUT"
log="$QELIX_BUILD/logs/bench_$name.log"
status=0
wine "$QELIX_BUILD/bench/bench_${name//\//_}.exe" "$@" >"$log" 2>&1 || status=$?
cat "$log"
exit $status
