#!/usr/bin/python3
"""Host-side partner of the zip tests: makes archives with independent tools
and checks archives the library wrote.

  check_zip.py make DIR      writes DIR/files/... and archives of them to DIR
  check_zip.py verify ZIP DIR   every entry's CRC checks and its bytes equal DIR/<name>
"""
import os
import random
import subprocess
import sys
import zipfile

WHEN = (2024, 5, 6, 7, 8, 10)


def contents():
    rng = random.Random(20240506)
    text = "".join("<Control name=\"item%d\" pos=\"%d,%d\"/>\n" % (i, i % 97, i % 13) for i in range(6000))
    return {
        "readme.txt": b"hello qelix\n",
        "empty.bin": b"",
        "hundred.bin": bytes(range(100)),
        "skin/Main.XML": text.encode(),
        "images/noise.bin": bytes(rng.getrandbits(8) for _ in range(100000)),
        "\u540d\u5b57/\u00fcn\u00efcode.txt": "utf-8 name \u2713\n".encode(),
    }


def write_python_zip(path, files, compression):
    with zipfile.ZipFile(path, "w", compression) as archive:
        for name, data in files.items():
            info = zipfile.ZipInfo(name, WHEN)
            info.compress_type = compression
            archive.writestr(info, data)


def make(folder):
    files = contents()
    source = os.path.join(folder, "files")
    for name, data in files.items():
        path = os.path.join(source, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(data)
    write_python_zip(os.path.join(folder, "stored.zip"), files, zipfile.ZIP_STORED)
    write_python_zip(os.path.join(folder, "deflated.zip"), files, zipfile.ZIP_DEFLATED)
    write_python_zip(os.path.join(folder, "tiny.zip"), {"a.txt": b"tiny entry, tiny entry, tiny entry\n" * 3},
                     zipfile.ZIP_DEFLATED)
    # Lowered limits make zipfile write Zip64 extras and end records for small data.
    zipfile.ZIP64_LIMIT = 64
    zipfile.ZIP_FILECOUNT_LIMIT = 2
    write_python_zip(os.path.join(folder, "zip64.zip"), files, zipfile.ZIP_DEFLATED)
    encrypted = os.path.join(folder, "encrypted.zip")
    if os.path.exists(encrypted):
        os.remove(encrypted)
    subprocess.run(["zip", "-q", "-P", "secret", encrypted, "readme.txt", "empty.bin", "hundred.bin",
                    "skin/Main.XML", "images/noise.bin"], cwd=source, check=True)
    print("made")


def verify(path, folder):
    with zipfile.ZipFile(path) as archive:
        bad = archive.testzip()
        if bad is not None:
            sys.exit("crc error in " + bad)
        for info in archive.infolist():
            with open(os.path.join(folder, info.filename), "rb") as expected:
                if archive.read(info) != expected.read():
                    sys.exit("content differs: " + info.filename)
            print("%s %d %04d-%02d-%02d %02d:%02d:%02d" % ((info.filename, info.compress_type) + info.date_time))
    print("verified")


if __name__ == "__main__":
    sys.stdout.reconfigure(encoding="utf-8")
    if sys.argv[1] == "make":
        make(sys.argv[2])
    elif sys.argv[1] == "verify":
        verify(sys.argv[2], sys.argv[3])
