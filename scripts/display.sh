# Sourced by the scripts: an Xvfb display of their own.
#   QELIX_SCREEN  its size (default 1920x1080x24)
QELIX_XVFB_PID=

# Starts Xvfb on a display number it picks itself (so displays started side
# by side never take the same one), waits until it answers and exports
# DISPLAY. Its output goes to the log named.
qelix_start_xvfb() {
    local log=$1 number_file number
    number_file=$(mktemp "${TMPDIR:-/tmp}/qelix-display.XXXXXX")
    Xvfb -displayfd 9 -screen 0 "${QELIX_SCREEN:-1920x1080x24}" -nolisten tcp 9>"$number_file" >"$log" 2>&1 &
    QELIX_XVFB_PID=$!
    for _ in $(seq 200); do
        [ -s "$number_file" ] && break
        kill -0 "$QELIX_XVFB_PID" 2>/dev/null || break
        sleep 0.05
    done
    number=$(tr -dc 0-9 <"$number_file")
    rm -f "$number_file"
    if [ -z "$number" ]; then
        echo "cannot start Xvfb; see $log" >&2
        qelix_stop_xvfb
        return 1
    fi
    export DISPLAY=":$number"
}

qelix_stop_xvfb() {
    [ -n "$QELIX_XVFB_PID" ] || return 0
    kill "$QELIX_XVFB_PID" 2>/dev/null || true
    wait "$QELIX_XVFB_PID" 2>/dev/null || true
    QELIX_XVFB_PID=
}
