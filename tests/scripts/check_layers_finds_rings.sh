#!/usr/bin/env bash
# The layer check passes a tree whose folders include only folders below
# them, and fails one where a folder includes a folder above it: through
# a ring of three folders and through a single include upwards.
set -euo pipefail
check=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/check_layers.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_tree() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree/cmake" "$work/tree/base" "$work/tree/middle" "$work/tree/top"
    printf '# bottom first\nbase\nmiddle\ntop\n' >"$work/tree/cmake/layers.txt"
    printf '#pragma once\n' >"$work/tree/base/Base.h"
    printf '#include "base/Base.h"\n' >"$work/tree/middle/Middle.cpp"
    printf '#include "middle/Middle.h"\n#include "base/Base.h"\n' >"$work/tree/top/Top.cpp"
    printf '#pragma once\n' >"$work/tree/middle/Middle.h"
}

expect() {
    local want=$1 what=$2 status=0
    python3 "$check" "$work/tree" >"$work/out" 2>&1 || status=$?
    if [ "$status" -ne "$want" ]; then
        echo "$what: exit $status, expected $want"
        cat "$work/out"
        exit 1
    fi
}

make_tree
expect 0 "folders that include only folders below them"

make_tree
printf '#include "top/Top.h"\n' >>"$work/tree/base/Base.h"
printf '#pragma once\n' >"$work/tree/top/Top.h"
expect 1 "a ring through three folders"
grep -q "a ring of folders that include one another: base <-> middle <-> top" "$work/out" ||
    { echo "the ring is not named:"; cat "$work/out"; exit 1; }

make_tree
printf '#include "top/Top.h"\n' >"$work/tree/middle/Extra.cpp"
printf '#pragma once\n' >"$work/tree/top/Top.h"
rm "$work/tree/top/Top.cpp"
expect 1 "one include upwards, without a ring"
grep -q "middle includes top, which stands above it" "$work/out" ||
    { echo "the include upwards is not named:"; cat "$work/out"; exit 1; }

make_tree
mkdir -p "$work/tree/base/hidden"
printf 'int x;\n' >"$work/tree/base/hidden/Hidden.cpp"
expect 1 "a folder with sources that the order leaves out"
