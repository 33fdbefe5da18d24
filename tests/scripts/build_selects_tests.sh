#!/usr/bin/env bash
# The build before a test run makes what the tests ctest selects need and
# nothing else: the file each one runs and the files it requires. Without
# a selection it makes everything. A test added to a CMakeLists.txt since the
# last build is selected too. The project here has no compiler: each
# "program" is a file a custom command writes.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/source"
cat >"$work/source/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(probe NONE)
enable_testing()
foreach(name one two program)
  add_custom_command(OUTPUT ${name}.out COMMAND ${CMAKE_COMMAND} -E touch ${name}.out)
  add_custom_target(${name} ALL DEPENDS ${name}.out)
endforeach()
add_test(NAME first COMMAND cat ${CMAKE_BINARY_DIR}/one.out)
set_tests_properties(first PROPERTIES REQUIRED_FILES ${CMAKE_BINARY_DIR}/program.out)
add_test(NAME second COMMAND cat ${CMAKE_BINARY_DIR}/two.out)
add_test(NAME script COMMAND bash -c true)
CMAKE
cmake -S "$work/source" -B "$work/build" -G Ninja >"$work/configure.out" 2>&1 ||
    { echo "FAIL: the probe project does not configure"; cat "$work/configure.out"; exit 1; }

# Runs the build step of scripts/test.sh with these ctest arguments and
# names the files that exist afterwards.
build() {
    (
        export QELIX_BUILD="$work/build"
        source "$root/scripts/common.sh"
        qelix_build "$@"
    ) >"$work/build.out" 2>&1 || { echo "FAIL: the build with '$*' failed"; cat "$work/build.out"; exit 1; }
    (cd "$work/build" && ls -1 ./*.out 2>/dev/null | sed 's|^\./||' | tr '\n' ' ') || true
}

expect() {
    local what=$1 want=$2 got=$3
    [ "$got" = "$want" ] || { echo "FAIL: $what: made '$got', expected '$want'"; exit 1; }
}

expect "a test that needs nothing built" "" "$(build -R script)"
expect "one test and the file it requires" "one.out program.out " "$(build -R first)"
cat >>"$work/source/CMakeLists.txt" <<'CMAKE'
add_custom_command(OUTPUT three.out COMMAND ${CMAKE_COMMAND} -E touch three.out)
add_custom_target(three ALL DEPENDS three.out)
add_test(NAME third COMMAND cat ${CMAKE_BINARY_DIR}/three.out)
CMAKE
expect "a test added since the last build" "one.out program.out three.out " "$(build -R third)"
expect "no selection" "one.out program.out three.out two.out " "$(build)"
echo "PASS"
