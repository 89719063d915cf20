#!/usr/bin/env python3
"""Reads Cuetrail's MIDI export with mido, a reader that shares no code with
ours or with the framework's.

The sample program writes the export of known markers at 90 BPM in 3/4; every
event of both tracks must be what a DAW would read from it.

Usage: read_export_with_mido.py <CuetrailMidiExportSample executable>
Exits 77 (registered as the test's skip code) where mido is not installed.
"""

import subprocess
import sys
import tempfile
from pathlib import Path

SKIP = 77

CONDUCTOR = [
    (0, "track_name", {"name": "Cuetrail"}),
    (0, "set_tempo", {"tempo": 666667}),
    (0, "time_signature", {"numerator": 3, "denominator": 4,
                           "clocks_per_click": 24, "notated_32nd_notes_per_beat": 8}),
    (0, "marker", {"text": "Intro"}),
    (8640, "marker", {"text": "Caf\u00e9 \u65e5\u672c"}),
    (8640, "end_of_track", {}),
]


def notes(kind, tick, numbers):
    velocity = 96 if kind == "note_on" else 64
    return [(tick, kind, {"channel": 0, "note": n, "velocity": velocity}) for n in numbers]


AM, F_MAJ7_OVER_A, G7 = [57, 60, 64], [45, 53, 57, 60, 64], [55, 59, 62, 65]

# Each chord sounds until the next one; N.C. is text only; G7, the last,
# lasts one bar of 3/4.
CHORDS = ([(0, "track_name", {"name": "Chords"}), (3840, "text", {"text": "Am"})]
          + notes("note_on", 3840, AM) + notes("note_off", 6240, AM)
          + [(6240, "text", {"text": "Fmaj7/A"})]
          + notes("note_on", 6240, F_MAJ7_OVER_A) + notes("note_off", 11520, F_MAJ7_OVER_A)
          + [(11520, "text", {"text": "N.C."}), (13440, "text", {"text": "G7"})]
          + notes("note_on", 13440, G7) + notes("note_off", 16320, G7)
          + [(16320, "end_of_track", {})])


def events(track):
    tick = 0
    for message in track:
        tick += message.time
        fields = {key: value for key, value in vars(message).items() if key not in ("type", "time")}
        yield tick, message.type, fields


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)

    try:
        import mido
    except ImportError:
        print("SKIP: mido is not installed; scripts/test.sh installs the Debian package 'python3-mido'")
        return SKIP

    with tempfile.TemporaryDirectory(prefix="cuetrail-mido-") as folder:
        path = Path(folder) / "cuetrail.mid"
        subprocess.run([sys.argv[1], str(path)], check=True)
        midi = mido.MidiFile(str(path), charset="utf-8")

    failures = []
    if (midi.type, midi.ticks_per_beat, len(midi.tracks)) != (1, 960, 2):
        failures.append(f"type {midi.type}, {midi.ticks_per_beat} ticks per beat, {len(midi.tracks)} tracks")

    for name, track, expected in zip(("conductor", "chord"), midi.tracks, (CONDUCTOR, CHORDS)):
        found = list(events(track))
        if found != expected:
            failures.append(f"the {name} track reads\n  {found}\nnot\n  {expected}")

    for failure in failures:
        print(f"FAIL: {failure}")
    if not failures:
        print("mido reads the export as written")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
