# Sourced by the scripts: the Wine environment of one build folder.
#   QELIX_BUILD  the build folder (default: build/ in the checkout)
# Nothing here touches the real home: HOME is a scratch folder, because Wine
# links Desktop and My Pictures to $HOME and puts the recycle bin there.
QELIX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
#   QELIX_WINE_DPI  run in a copy of the prefix whose screen has this DPI
#   QELIX_WINE_OWN  run in a copy of the prefix of this name (a registry of its own)
QELIX_BUILD=${QELIX_BUILD:-$QELIX_ROOT/build}
QELIX_BASE_PREFIX=$QELIX_BUILD/wine/prefix
export WINEPREFIX=$QELIX_BASE_PREFIX${QELIX_WINE_DPI:+-dpi$QELIX_WINE_DPI}${QELIX_WINE_OWN:+-$QELIX_WINE_OWN}
export HOME=$QELIX_BUILD/wine/home
export XDG_DATA_HOME=$HOME/.local/share
export XDG_CONFIG_HOME=$HOME/.config
export XDG_CACHE_HOME=$HOME/.cache
export WINEDEBUG=-all
# A crash ends the process instead of starting a debugger that hangs the run.
export WINEDLLOVERRIDES="winedbg.exe=d;winemenubuilder.exe=d;mscoree,mshtml="
# The prefix's code page must not depend on the host's locale.
export LC_ALL=C.UTF-8
export LANG=C.UTF-8

# Windows font families the program and its layouts name, mapped to fonts
# from Debian's fonts-liberation and fonts-wqy-microhei. The Liberation
# fonts have no Chinese glyphs: each links to the CJK font's file, where
# native controls (tooltips, the tray's tip and balloon, the title bars of
# dialogs) find the characters they lack. Wine looks a link up by the full
# name of the face a name is mapped to (a bold caption: "Liberation Sans
# Bold").
qelix_prefix_settings() {
    local sans="Liberation Sans" cjk="WenQuanYi Micro Hei" link
    # A REG_MULTI_SZ of the one entry "file,family": UTF-16LE, ending in two zero units.
    link=$(printf 'wqy-microhei.ttc,%s' "$cjk" | iconv -f UTF-8 -t UTF-16LE | od -An -v -tx1 | tr -s ' \n' ',')
    link="${link#,}00,00,00,00"
    cat <<REG
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]
"Managed"="N"
"Decorated"="Y"

[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]
"Arial"="$sans"
"Tahoma"="$sans"
"Microsoft Sans Serif"="$sans"
"MS Shell Dlg"="$sans"
"MS Shell Dlg 2"="$sans"
"Segoe UI"="$sans"
"Verdana"="$sans"
"Times New Roman"="Liberation Serif"
"Courier New"="Liberation Mono"
"Consolas"="Liberation Mono"
"微软雅黑"="$cjk"
"Microsoft YaHei"="$cjk"
"Microsoft YaHei UI"="$cjk"
"宋体"="$cjk"
"SimSun"="$cjk"
"黑体"="$cjk"
"SimHei"="$cjk"
"幼圆"="$cjk"
"YouYuan"="$cjk"

[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]
REG
    local family style
    for family in "$sans" "Liberation Serif" "Liberation Mono"; do
        for style in "" " Bold" " Italic" " Bold Italic"; do printf '"%s%s"=hex(7):%s\n' "$family" "$style" "$link"; done
    done
}

# A prefix is ready once this mark is in it. The mark names the settings
# the prefix was made with, so a prefix made before they changed is made
# again.
QELIX_PREFIX_MARK=.qelix-ready-$(qelix_prefix_settings | cksum | cut -d' ' -f1)

qelix_make_base_prefix() {
    local WINEPREFIX=$QELIX_BASE_PREFIX
    export WINEPREFIX
    mkdir -p "$HOME/.local/share" "$HOME/.config" "$HOME/.cache"
    rm -rf "$WINEPREFIX"
    mkdir -p "$(dirname "$WINEPREFIX")"
    timeout 300 wineboot -i >"$QELIX_BUILD/wine/wineboot.log" 2>&1 || return 1
    local reg="$QELIX_BUILD/wine/settings.reg"
    qelix_prefix_settings | iconv -f UTF-8 -t UTF-16 >"$reg"
    timeout 120 wine regedit /S "$(winepath -w "$reg" 2>/dev/null)" >>"$QELIX_BUILD/wine/wineboot.log" 2>&1 || return 1
    timeout 60 wineserver -w
    touch "$WINEPREFIX/$QELIX_PREFIX_MARK"
}

# A copy of the base prefix (with another screen DPI, LogPixels, when one is
# asked for), made aside and moved into place, so it is never seen half made.
qelix_make_derived_prefix() {
    local final=$WINEPREFIX
    local WINEPREFIX=$final.making
    export WINEPREFIX
    rm -rf "$WINEPREFIX" "$final"
    # The system's files are shared through hard links (no test writes into
    # them); the registry, which every prefix keeps of its own, is copied.
    cp -al "$QELIX_BASE_PREFIX" "$WINEPREFIX" || return 1
    local hive
    for hive in "$QELIX_BASE_PREFIX"/*.reg; do
        cp --remove-destination "$hive" "$WINEPREFIX/" || return 1
    done
    rm -f "$WINEPREFIX"/.qelix-ready*
    if [ -n "${QELIX_WINE_DPI:-}" ]; then
        timeout 120 wine reg add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD /d "$QELIX_WINE_DPI" /f \
            >>"$QELIX_BUILD/wine/wineboot.log" 2>&1 || return 1
        timeout 60 wineserver -w
    fi
    touch "$WINEPREFIX/$QELIX_PREFIX_MARK"
    mv "$WINEPREFIX" "$final"
}

# Makes the prefix once (and again after a change of its settings); later
# calls only check that it is there. Tests that
# start together wait for each other instead of making the same prefix twice.
qelix_ensure_prefix() {
    [ -f "$WINEPREFIX/$QELIX_PREFIX_MARK" ] && return 0
    mkdir -p "$QELIX_BUILD/wine"
    (
        flock 9
        [ -f "$WINEPREFIX/$QELIX_PREFIX_MARK" ] && exit 0
        [ -f "$QELIX_BASE_PREFIX/$QELIX_PREFIX_MARK" ] || qelix_make_base_prefix || exit 1
        [ "$WINEPREFIX" = "$QELIX_BASE_PREFIX" ] || qelix_make_derived_prefix
    ) 9>"$QELIX_BUILD/wine/prefix.lock"
}
