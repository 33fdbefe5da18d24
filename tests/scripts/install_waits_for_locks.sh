#!/usr/bin/env bash
# Installing the missing packages waits for another package manager (a
# fresh machine often runs one at boot) instead of failing at once. apt-get
# works here on a package database of its own (APT_CONFIG), which lists the
# one package asked for as installed; another process holds that database's
# locks for a few seconds first: the list lock, which apt-get update needs,
# and the dpkg lock, which apt-get install needs.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
holder=
cleanup() {
    [ -z "$holder" ] || kill "$holder" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/dpkg" "$work/lists/partial" "$work/cache/archives/partial" "$work/sources.d"
touch "$work/sources.list"
cat >"$work/dpkg/status" <<STATUS
Package: qelix-lock-probe
Status: install ok installed
Priority: optional
Section: misc
Maintainer: qelix <qelix@localhost>
Architecture: all
Version: 1.0
Description: a package only this test's database has

STATUS
cat >"$work/apt.conf" <<CONF
Dir::State::status "$work/dpkg/status";
Dir::State::Lists "$work/lists/";
Dir::Cache "$work/cache/";
Dir::Etc::SourceList "$work/sources.list";
Dir::Etc::SourceParts "$work/sources.d/";
CONF

# Holds the list lock for 2 s and the dpkg lock for 4 s, as apt does
# (fcntl record locks); "ready" once both are held.
python3 - "$work" >"$work/holder.out" <<'PYTHON' &
import fcntl, sys, time
work = sys.argv[1]
lists = open(work + "/lists/lock", "a")
dpkg = open(work + "/dpkg/lock-frontend", "a")
fcntl.lockf(lists, fcntl.LOCK_EX)
fcntl.lockf(dpkg, fcntl.LOCK_EX)
print("ready", flush=True)
time.sleep(2)
lists.close()
time.sleep(2)
dpkg.close()
PYTHON
holder=$!
for _ in $(seq 100); do
    grep -q ready "$work/holder.out" && break
    sleep 0.05
done
grep -q ready "$work/holder.out" || { echo "FAIL: the locks were not taken"; exit 1; }

status=0
(
    export APT_CONFIG="$work/apt.conf" QELIX_BUILD="$work/build"
    source "$root/scripts/common.sh"
    QELIX_PACKAGES=(qelix-lock-probe)
    qelix_install_packages
) >"$work/install.out" 2>&1 || status=$?
if [ $status -ne 0 ]; then
    echo "FAIL: installing gave up while another package manager held the locks"
    cat "$work/install.out" "$work/build/logs/"apt-*.log 2>/dev/null
    exit 1
fi
grep -q "qelix-lock-probe is already the newest version" "$work/build/logs/apt-install.log" \
    || { echo "FAIL: apt-get install did not run to its end"; cat "$work/build/logs/apt-install.log"; exit 1; }
echo "PASS"
