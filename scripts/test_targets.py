#!/usr/bin/env python3
"""Prints the build outputs that the tests ctest selects need, one a line.

    test_targets.py BUILD_FOLDER [CTEST_ARGUMENTS...]

A test needs each file of the build folder that its command names (its
executable, the program) or that its REQUIRED_FILES property lists (the
executable its copy is made from, the program it starts); of those, the
files the build knows how to make are printed. Building them builds what
they depend on and nothing else.
"""
import json
import os
import subprocess
import sys


def selected_tests(build, arguments):
    listing = subprocess.run(["ctest", "--test-dir", build, "-N", "--show-only=json-v1", *arguments],
                             check=True, capture_output=True, text=True).stdout
    return json.loads(listing).get("tests", [])


def needed_files(test):
    files = list(test.get("command", []))
    for entry in test.get("properties", []):
        if entry["name"] == "REQUIRED_FILES":
            files += entry["value"]
    return files


def buildable_outputs(build):
    listing = subprocess.run(["ninja", "-C", build, "-t", "targets", "all"],
                             check=True, capture_output=True, text=True).stdout
    return {line.rsplit(": ", 1)[0] for line in listing.splitlines() if ": " in line}


def main():
    build = os.path.realpath(sys.argv[1])
    outputs = buildable_outputs(build)
    wanted = []
    for test in selected_tests(build, sys.argv[2:]):
        for path in needed_files(test):
            if not os.path.isabs(path):
                continue
            relative = os.path.relpath(os.path.realpath(path), build)
            if relative in outputs and relative not in wanted:
                wanted.append(relative)
    print("\n".join(wanted))


if __name__ == "__main__":
    main()
