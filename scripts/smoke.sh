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
# A GUI-subsystem x86-64 program that imports nothing but Windows' own DLLs.
file "$exe" | grep -q "PE32+ executable (GUI) x86-64" || { echo "not a 64-bit GUI program: $(file "$exe")"; exit 1; }
foreign=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' |
    grep -v -x -E '(kernel32|user32|gdi32|gdiplus|msvcrt|advapi32|shell32|shlwapi|ole32|oleaut32|comdlg32|comctl32|imm32|oleacc|winmm|msimg32|uxtheme|dwmapi|ws2_32|version)\.dll' || true)
[ -z "$foreign" ] || { echo "imports outside Windows: $foreign"; exit 1; }

status=0
timeout 60 wine "$exe" >"$out/qelix.log" 2>&1 || status=$?
echo "qelix.exe exit code: $status"
if [ -n "${DISPLAY:-}" ]; then
    import -window root "$out/screen.png" || { echo "cannot take a screenshot"; exit 1; }
    echo "screenshot: $out/screen.png"
fi
exit $status
