#!/usr/bin/env python3
"""What tarn spends on files too long for a save state: each file below is made in a temporary
folder (sparse where it is long), then `tarn show` and `tarn set FILE gold=5` run on it; the wall
time and the peak resident memory of each run (GNU time) are printed, with the first line of its
error and whatever appeared beside the file (a NAME.bak, a journal). Then the same of `set --json`
given input past its bounds: a number past a double, 100,000 levels, 2 GB and /dev/zero."""

import argparse
import os
import resource
import struct
import subprocess
import sys
import tempfile
import time
import zlib

FOUR_GIB = 4 << 30


def sparse(path, head, length):
    with open(path, "wb") as out:
        out.write(head)
        out.truncate(length)


def rzip_bomb(path):
    """A RetroArch RZIP of about 78 KB that inflates to just under 64 MiB: a RASTATE whose MEM
    block claims an FCEUmm blob of that size, all zeros after its headers."""
    total = (64 << 20) - 64
    content = bytearray(b"RASTATE\x01" + b"MEM " + struct.pack("<I", total - 16) +
                        b"FCS\xff" + struct.pack("<I", total - 32) + bytes(8))
    content += bytes(total - len(content))
    chunk = 131072
    out = bytearray(b"#RZIPv\x01#" + struct.pack("<IQ", chunk, total))
    for at in range(0, total, chunk):
        data = zlib.compress(bytes(content[at:at + chunk]), 6)
        out += struct.pack("<I", len(data)) + data
    with open(path, "wb") as file:
        file.write(out)


def run(tarn, arguments, stdin=subprocess.DEVNULL):
    """Wall seconds of the run, its peak resident KiB as GNU time measures it (a child of a small
    process, so that its peak is not this interpreter's), its status and first line."""
    start = time.monotonic()
    done = subprocess.run(["/usr/bin/time", "-f", "%M", tarn] + arguments, stdin=stdin,
                          capture_output=True, text=True, check=False)
    seconds = time.monotonic() - start  # GNU time's own start included: an upper bound
    lines = (done.stdout + done.stderr).splitlines()
    peak = int(lines.pop())
    return seconds, peak, done.returncode, lines[0] if lines else ""


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--tarn", default="build/release/tarn")
    options = parser.parse_args()
    if not os.access(options.tarn, os.X_OK):
        sys.exit(f"load_bounds: {options.tarn} is missing; build it first")
    files = [
        ("raw, 4 GiB sparse", lambda p: sparse(p, b"", FOUR_GIB)),
        ("FCEUX magic, 4 GiB sparse", lambda p: sparse(p, b"FCSX", FOUR_GIB)),
        ("Mednafen gzip magic, 4 GiB sparse", lambda p: sparse(p, b"\x1f\x8b\x08", FOUR_GIB)),
        ("RetroArch RZIP magic, 4 GiB sparse", lambda p: sparse(p, b"#RZIPv\x01#", FOUR_GIB)),
        ("raw, 1 GiB sparse", lambda p: sparse(p, b"", 1 << 30)),
        ("FCEUX magic, 64 MiB sparse (read whole)", lambda p: sparse(p, b"FCSX", 64 << 20)),
        ("RZIP of 78 KB inflating to 64 MiB", rzip_bomb),
    ]
    print(f"{'file':40} {'command':5} {'seconds':>8} {'peak MB':>8}  status, message, files beside")
    with tempfile.TemporaryDirectory() as folder:
        for name, make in files:
            path = os.path.join(folder, "state")
            make(path)
            for command in (["show", path], ["set", path, "gold=5"]):
                seconds, peak_kb, status, line = run(options.tarn, command)
                beside = sorted(set(os.listdir(folder)) - {"state"})
                print(f"{name:40} {command[0]:5} {seconds:8.3f} {peak_kb / 1024:8.1f}  "
                      f"{status}, {line.replace(path, 'FILE')}, {beside or 'none'}")
            for entry in os.listdir(folder):
                os.remove(os.path.join(folder, entry))
        json_inputs(options.tarn, folder)


def json_inputs(tarn, folder):
    """set --json on a copy of the demo, given each input; none may change it."""
    path = os.path.join(folder, "demo.st1")
    with open("samples/demo.st1", "rb") as demo, open(path, "wb") as copy:
        copy.write(demo.read())
    deep = os.path.join(folder, "deep.json")
    with open(deep, "w") as file:
        file.write("[" * 100000)
    print(f"\n{'set --json input':40} {'':5} {'seconds':>8} {'peak MB':>8}  status, message")
    inputs = [
        ("a number past a double (argument)", '{"gold": 1e400}', None),
        ("100,000 levels deep", "-", lambda: open(deep, "rb")),
        ("2 GB of zeros through a pipe", "-",
         lambda: subprocess.Popen(["head", "-c", "2G", "/dev/zero"], stdout=subprocess.PIPE).stdout),
        ("/dev/zero", "-", lambda: open("/dev/zero", "rb")),
    ]
    for name, source, opened in inputs:
        stdin = opened() if opened else subprocess.DEVNULL
        seconds, peak_kb, status, line = run(tarn, ["set", "--json", path, source], stdin)
        if opened:
            stdin.close()
        print(f"{name:40} {'':5} {seconds:8.3f} {peak_kb / 1024:8.1f}  "
              f"{status}, {line.replace(path, 'FILE')}")


if __name__ == "__main__":
    main()
