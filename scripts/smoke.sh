#!/usr/bin/env bash
# Starts qelix.exe under Wine like a user would, expects exit code 0, and
# keeps a screenshot of the X screen as an artifact.
#   smoke.sh QELIX_EXE OUTPUT_FOLDER
set -u
exe=$1 out=$2
mkdir -p "$out"
QELIX_BUILD=$(cd "$(dirname "$exe")" && pwd)
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
qelix_ensure_prefix || exit 1
status=0
timeout 60 wine "$exe" >"$out/qelix.log" 2>&1 || status=$?
echo "qelix.exe exit code: $status"
if [ -n "${DISPLAY:-}" ]; then
    import -window root "$out/screen.png" || { echo "cannot take a screenshot"; exit 1; }
    echo "screenshot: $out/screen.png"
fi
exit $status
