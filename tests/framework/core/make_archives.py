"""Writes the skin reader's test archives with python's zipfile and zip -P.

usage: make_archives.py OUTPUT_FOLDER
"""
import os
import struct
import subprocess
import sys
import tempfile
import zipfile

LAYOUT = b'<?xml version="1.0" encoding="UTF-8"?>\n<Window size="320,240"><Button name="ok"/></Window>\n'
HUNDRED = bytes(range(100))
MODIFIED, ACCESSED, CREATED = 1700000000, 1700000100, 1600000000


def entry(name, date_time=(2024, 5, 6, 7, 8, 10), system=3, attributes=0o100644 << 16, extra=b"",
          compression=zipfile.ZIP_DEFLATED):
    info = zipfile.ZipInfo(name, date_time)
    info.create_system = system
    info.external_attr = attributes
    info.extra = extra
    info.compress_type = compression
    return info


def write_skin(path):
    timestamp = struct.pack("<HHBiii", 0x5455, 13, 7, MODIFIED, ACCESSED, CREATED)
    unknown_block = struct.pack("<HH", 0xCAFE, 3) + b"abc"
    with zipfile.ZipFile(path, "w") as archive:
        archive.writestr(entry("skin/Main_Wnd.XML"), LAYOUT)
        archive.writestr(entry("data/hundred.bin", compression=zipfile.ZIP_STORED), HUNDRED)
        archive.writestr(entry("data/hundred.z"), HUNDRED)
        archive.writestr(entry("empty.xml"), b"")
        archive.writestr(entry("big.xml"), b" " * (4194304 + 1))
        archive.writestr(entry("limit.xml"), b"<a/>" + b" " * (4194304 - 4))
        archive.writestr(entry("folder/", attributes=(0o40755 << 16) | 0x10), b"")
        archive.writestr(entry("C:\\skin\\drive.txt"), b"drive")
        archive.writestr(entry("skin/../escape.txt"), b"escape")
        archive.writestr(entry("../kept.txt"), b"kept")
        archive.writestr(entry("/rooted/file.txt"), b"rooted")
        archive.writestr(entry("dos.txt", system=0, attributes=0x21), b"dos")
        archive.writestr(entry("readonly.txt", attributes=0o100444 << 16), b"readonly")
        archive.writestr(entry("stamped.txt", extra=unknown_block + timestamp), b"stamped")
        archive.writestr(entry("\u622a\u56fe.txt"), "\u622a\u56fe".encode("utf-8"))


def write_small(path):
    """A few small entries of every kind, for the hostile-input test to damage."""
    timestamp = struct.pack("<HHBiii", 0x5455, 13, 7, MODIFIED, ACCESSED, CREATED)
    with zipfile.ZipFile(path, "w") as archive:
        archive.writestr(entry("main_wnd.xml"), LAYOUT)
        archive.writestr(entry("data/hundred.bin", compression=zipfile.ZIP_STORED), HUNDRED)
        archive.writestr(entry("folder/", attributes=(0o40755 << 16) | 0x10), b"")
        archive.writestr(entry("stamped.txt", extra=timestamp), b"stamped" * 20)


def write_secret(path):
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "main_wnd.xml"), "wb") as layout:
            layout.write(LAYOUT)
        if os.path.exists(path):
            os.remove(path)
        subprocess.run(["zip", "-q", "-P", "secret", os.path.abspath(path), "main_wnd.xml"], cwd=folder, check=True)


def main():
    folder = sys.argv[1]
    write_skin(os.path.join(folder, "skin.zip"))
    write_small(os.path.join(folder, "small.zip"))
    write_secret(os.path.join(folder, "secret.zip"))
    with zipfile.ZipFile(os.path.join(folder, "skin.zip")) as archive:
        assert archive.testzip() is None
        assert "C:\\skin\\drive.txt" in archive.namelist()
    print("ok")


if __name__ == "__main__":
    main()
