#!/usr/bin/env bash
# Starts qelix.exe under Wine like a user would, waits for its tray icon,
# keeps a screenshot of the X screen as an artifact, closes it and expects
# exit code 0.
#   smoke.sh QELIX_EXE OUTPUT_FOLDER [ARTIFACT_FOLDER]
set -u
exe=$1 out=$2 shots=${3:-$2}
mkdir -p "$out" "$shots"
QELIX_BUILD=$(cd "$(dirname "$exe")" && pwd)
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
qelix_ensure_prefix || exit 1
# A copy of its own: the settings file it keeps beside itself is not the one
# the program's tests keep beside the build's.
cp "$exe" "$out/qelix.exe" && exe=$out/qelix.exe || exit 1
# A GUI-subsystem x86-64 program that imports nothing but Windows' own DLLs.
file "$exe" | grep -q "PE32+ executable (GUI) x86-64" || { echo "not a 64-bit GUI program: $(file "$exe")"; exit 1; }
foreign=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' |
    grep -v -x -E '(kernel32|user32|gdi32|gdiplus|msvcrt|advapi32|shell32|shlwapi|ole32|oleaut32|comdlg32|comctl32|imm32|oleacc|winmm|msimg32|uxtheme|dwmapi|ws2_32|version)\.dll' || true)
[ -z "$foreign" ] || { echo "imports outside Windows: $foreign"; exit 1; }

# The program stays in the tray: once its icon shows in Wine's tray window
# the screen is kept, and the program is asked to close as the system asks
# at log-off (WM_CLOSE to its windows).
timeout 60 wine "$exe" >"$out/qelix.log" 2>&1 &
program=$!
ready=0
for _ in $(seq 300); do
    kill -0 "$program" 2>/dev/null || break
    if [ -z "${DISPLAY:-}" ] || xdotool search --onlyvisible --name '^Wine System Tray$' >/dev/null 2>&1; then
        ready=1
        break
    fi
    sleep 0.1
done
[ $ready = 1 ] && echo "qelix.exe is in the tray" || echo "qelix.exe never showed its tray icon"
if [ $ready = 1 ] && [ -n "${DISPLAY:-}" ]; then
    sleep 0.5
    import -window root "$shots/program-in-tray.png" || { echo "cannot take a screenshot"; ready=0; }
    echo "screenshot: $shots/program-in-tray.png"
fi
wine taskkill /im qelix.exe >>"$out/qelix.log" 2>&1
status=0
wait "$program" || status=$?
echo "qelix.exe exit code: $status"
[ $ready = 1 ] || exit 1
exit $status
