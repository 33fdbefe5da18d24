# Sourced by test.sh and run.sh: packages, build and display.
QELIX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QELIX_BUILD=${QELIX_BUILD:-$QELIX_ROOT/build}
mkdir -p "$QELIX_BUILD/logs"

# Debian packages: toolchain, Wine and X, the libraries, fonts for the Wine
# prefix, and the independent tools the tests check the program's files with.
QELIX_PACKAGES=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
    cmake ninja-build
    wine wine64 xvfb xdotool xclip x11-apps imagemagick
    libz-mingw-w64-dev libstb-dev golang-github-bep-gowebp-dev googletest
    fonts-liberation fonts-wqy-microhei
    python3 python3-pil qrencode webp poppler-utils librsvg2-bin zbar-tools zip unzip gifsicle
)

qelix_install_packages() {
    local missing=() package
    for package in "${QELIX_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    qelix_apt_get "$QELIX_BUILD/logs/apt-update.log" update || return 1
    qelix_apt_get "$QELIX_BUILD/logs/apt-install.log" install -y --no-install-recommends "${missing[@]}"
}

# apt-get with its output in the log (its tail shown on failure). Another
# package manager, which a fresh machine often runs at boot, may hold the
# package database's locks: apt-get waits for the dpkg lock itself and is
# started again while it finds another lock taken, ten minutes at most.
qelix_apt_get() {
    local log=$1 deadline=$((SECONDS + 600))
    shift
    until LC_ALL=C DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@" >"$log" 2>&1; do
        if ! grep -q "Could not get lock" "$log" || [ $SECONDS -ge $deadline ]; then
            tail -20 "$log"
            return 1
        fi
        sleep 2
    done
}

# Without arguments builds everything; with ctest's arguments (-R NAME ...)
# only what the tests they select run, so a change in one folder does not
# relink every other test program before that folder's tests run. The build
# files are made again first where a CMakeLists.txt or a folder changed, so
# the selection sees every test there is.
qelix_build() {
    local log="$QELIX_BUILD/logs/build.log" needed targets=()
    if [ ! -f "$QELIX_BUILD/CMakeCache.txt" ]; then
        cmake -S "$QELIX_ROOT" -B "$QELIX_BUILD" -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$QELIX_ROOT/cmake/mingw-w64-posix.cmake" >"$QELIX_BUILD/logs/configure.log" 2>&1 \
            || { cat "$QELIX_BUILD/logs/configure.log"; return 1; }
    fi
    if [ $# -gt 0 ]; then
        cmake --build "$QELIX_BUILD" --target build.ninja >"$log" 2>&1 || { cat "$log"; return 1; }
        needed=$(python3 "$QELIX_ROOT/scripts/test_targets.py" "$QELIX_BUILD" "$@") || return 1
        [ -n "$needed" ] || return 0
        mapfile -t targets <<<"$needed"
        targets=(--target "${targets[@]}")
    fi
    cmake --build "$QELIX_BUILD" -j "$(nproc)" "${targets[@]}" >"$log" 2>&1 \
        || { grep -E -B2 -A12 "error|Error" "$log" | head -150; return 1; }
}

source "$QELIX_ROOT/scripts/display.sh"

# Starts Xvfb when there is no display; qelix_stop_all ends exactly that
# process. Test folders that use the desktop start displays of their own
# (scripts/wine-emulator.sh).
qelix_start_display() {
    [ -n "${DISPLAY:-}" ] && return 0
    qelix_start_xvfb "$QELIX_BUILD/logs/xvfb.log"
}

qelix_stop_all() {
    wineserver -k >/dev/null 2>&1 || true
    qelix_stop_xvfb
}

# Keeps one wineserver alive for the whole run, so each Wine process starts warm.
qelix_start_wine() {
    source "$QELIX_ROOT/scripts/wine-env.sh"
    qelix_ensure_prefix || { echo "cannot make the Wine prefix; see $QELIX_BUILD/wine/wineboot.log" >&2; return 1; }
    wineserver -p >/dev/null 2>&1
}
