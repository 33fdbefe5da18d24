#!/usr/bin/env bash
# Builds and runs benchmarks under Wine.
#   scripts/bench.sh NAME [ARGS...]  one benchmark: NAME is the folder below
#                                    bench/, e.g. "zip" runs bench_zip.exe
#   scripts/bench.sh                 every benchmark, then one table of the
#                                    goals they printed, each met or not
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# Runs one benchmark with its output on the terminal and in its log; returns
# its exit status.
run_bench() {
    local name=$1
    shift
    export QELIX_TEST_OUT="$QELIX_BUILD/bench-out/$name"
    mkdir -p "$QELIX_TEST_OUT"
    local log="$QELIX_BUILD/logs/bench_$name.log" status=0
    wine "$QELIX_BUILD/bench/bench_${name//\//_}.exe" "$@" >"$log" 2>&1 || status=$?
    cat "$log"
    return $status
}

# The folders below bench/ that hold a benchmark's sources.
bench_names() {
    (cd "$QELIX_ROOT/bench" && find . -name '*.cpp' -not -path '*/reference/*' -printf '%h\n') \
        | sed 's|^\./||' | sort -u
}

# The "goal | what | figure | limit | verdict" lines of every log, and a row
# for each benchmark that failed to run to its end.
print_goal_table() {
    local failed=$1 name
    echo
    echo "| goal | figure | limit | |"
    echo "|---|---|---|---|"
    for name in $(bench_names); do
        { grep -h '^goal | ' "$QELIX_BUILD/logs/bench_$name.log" 2>/dev/null || true; } | tr -d '\r' | sed 's/^goal //'
    done
    for name in $failed; do
        echo "| bench/$name ran to no end | failed | | NOT met |"
    done
}

qelix_install_packages
qelix_build
trap qelix_stop_all EXIT
qelix_start_display
qelix_start_wine

if [ $# -gt 0 ]; then
    run_bench "$@"
    exit
fi
failed=""
for name in $(bench_names); do
    echo "== bench/$name"
    run_bench "$name" || failed="$failed $name"
done
print_goal_table "$failed"
[ -z "$failed" ]
