#!/usr/bin/env python3
"""Writes the files of the import-memory table into the folder given: the
largest files that the import takes, each with the shape that costs it most
in its own way.

    bench/make_import_files.py FOLDER
"""

import os
import struct
import sys

MIB = 1 << 20


def write_lines(path, line, size):
    """As many copies of the line as fill size bytes."""
    block = line * (MIB // len(line))
    with open(path, "wb") as out:
        written = 0
        while written + len(block) <= size:
            out.write(block)
            written += len(block)
        out.write(line * ((size - written) // len(line)))


def clock(seconds):
    minutes, rest = divmod(seconds, 60.0)
    return f"{int(minutes)}:{rest:04.1f}"


def write_export(path, markers):
    """An export of markers on every half beat at 120 BPM in 4/4."""
    with open(path, "wb") as out:
        out.write(b"Cuetrail markers\r\n\r\n")
        lines = []
        for i in range(markers):
            beat = i * 0.5
            bar, in_bar = divmod(int(beat), 4)
            lines.append(f"[{clock(beat * 0.5)}] Marker number {i} (Bar {bar + 1} Beat {in_bar + 1})")
            if len(lines) == 10000:
                out.write(("\r\n".join(lines) + "\r\n").encode())
                lines = []
        out.write("\r\n".join(lines).encode())


def write_lyrics(path, size):
    """A format 0 MIDI file of one-letter lyrics, all on one tick."""
    event = b"\x00\xff\x05\x01a"
    count = (size - 22 - 4) // len(event)
    with open(path, "wb") as out:
        out.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 960))
        out.write(b"MTrk" + struct.pack(">I", count * len(event) + 4))
        block = event * (MIB // len(event))
        left = count
        while left >= MIB // len(event):
            out.write(block)
            left -= MIB // len(event)
        out.write(event * left)
        out.write(b"\x00\xff\x2f\x00")


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    files = {
        "one-character-lines.txt": lambda p: write_lines(p, b"x\n", 100 * MIB),
        "windows-1252-lines.txt": lambda p: write_lines(p, b"\xe9\n", 128 * MIB),
        "million-line-export.txt": lambda p: write_export(p, 1000000),
        # The shortest line the import takes: "Bar", three empty fields, " - " and a letter.
        "shortest-marker-lines.txt": lambda p: write_lines(p, b"Bar    - a\n", 64 * MIB),
        "lyrics.mid": lambda p: write_lyrics(p, 128 * MIB),
    }
    for name, write in files.items():
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            write(path)


if __name__ == "__main__":
    main()
