#!/usr/bin/python3
"""Host-side partner of the json tests: python3's json module on the same documents.

  check_json.py compare DOCUMENTS WRITTEN   line n of WRITTEN must hold the same value as
                                            line n of DOCUMENTS (types and float bits
                                            included) and, for documents without reals,
                                            the very text python's compact sorted dump gives
  check_json.py dump DOCUMENTS              python's compact dump of every line, raw UTF-8
"""
import json
import struct
import sys


def same(a, b):
    if type(a) is not type(b):
        return False
    if isinstance(a, float):
        return struct.pack("<d", a) == struct.pack("<d", b)
    if isinstance(a, list):
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    if isinstance(a, dict):
        return a.keys() == b.keys() and all(same(a[k], b[k]) for k in a)
    return a == b


def has_real_or_delete(value):
    if isinstance(value, float):
        return True
    if isinstance(value, str):
        return "\x7f" in value
    if isinstance(value, list):
        return any(has_real_or_delete(x) for x in value)
    if isinstance(value, dict):
        return any(has_real_or_delete(k) or has_real_or_delete(v) for k, v in value.items())
    return False


def lines(path):
    with open(path, "rb") as f:
        return f.read().decode("utf-8").split("\n")[:-1]


def compare(documents_path, written_path):
    documents, written = lines(documents_path), lines(written_path)
    if len(documents) != len(written):
        sys.exit("%d documents, %d written" % (len(documents), len(written)))
    failures = 0
    for number, (document, text) in enumerate(zip(documents, written), 1):
        expected, got = json.loads(document), json.loads(text)
        if not same(expected, got):
            print("line %d: value differs: %s" % (number, text))
            failures += 1
        elif not has_real_or_delete(expected):
            python_text = json.dumps(expected, sort_keys=True, separators=(",", ":"))
            if python_text != text:
                print("line %d: text differs:\n  ours   %s\n  python %s" % (number, text, python_text))
                failures += 1
    print("compared %d documents, %d failures" % (len(documents), failures))
    sys.exit(1 if failures else 0)


def dump(documents_path):
    out = sys.stdout.buffer
    for document in lines(documents_path):
        out.write(json.dumps(json.loads(document), separators=(",", ":"), ensure_ascii=False).encode("utf-8"))
        out.write(b"\n")


if __name__ == "__main__":
    if sys.argv[1] == "compare":
        compare(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "dump":
        dump(sys.argv[2])
