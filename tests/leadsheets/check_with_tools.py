#!/usr/bin/env python3
"""The lead sheet and the chord chart read by other programs.

    check_with_tools.py TOOL CHECK [PNG]

TOOL is CuetrailLeadSheetTool, which writes the small song's exports and
prints the markers that a MusicXML file gives. CHECK is one of:

  musescore   MuseScore 3 reads our lead sheet and writes it again as
              MusicXML, which we read back: every chord and section, at its
              beat (MuseScore places a chord that stands within a rest at
              the rest's start). With PNG, it also draws the page.
  musicxml2ly LilyPond's converter reads our lead sheet: its chord names, at
              the beats their durations add up to, are the song's chords.
  chordii     chordii renders our chord chart with no error, and warns only of
              the two directives and the chords that its version predates.

Exits 77 (skipped) where the program is missing.
"""
import fractions
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77

# The small song's chords as our lead sheet holds them (LeadSheetSong.h):
# beat, text; the triplet chord at 17 1/3.
CHORDS = [(0, "C"), (4, "Am7"), (6, "F/A"), (8, "G7sus4"), (10.5, "Bb"), (12, "Ebmaj7"),
          (16, "C6/9"), (fractions.Fraction(52, 3), "F#m7b5"), (19, "E7#9"), (20, "Am")]
NOTES = [(0, "Intro"), (12, "Verse & Chorus"), (14, "N.C."), (20, "Guitar solo over the verse")]


def on_rest_grid(beat):
    """Where MuseScore and musicxml2ly place a chord: at the start of the
    rest that our lead sheet gives it, whose grid is an eighth note in this
    song (six divisions to the quarter, for its triplet)."""
    return fractions.Fraction(beat).limit_denominator(960) // fractions.Fraction(1, 2) * fractions.Fraction(1, 2)


def run(command, **kwargs):
    return subprocess.run(command, check=True, capture_output=True, text=True, **kwargs)


def read_markers(tool, path):
    markers = []
    for line in run([tool, "read", path]).stdout.splitlines():
        beat, kind, text = line.split("\t", 2)
        markers.append((fractions.Fraction(beat).limit_denominator(960), kind, text))
    return markers


def check_musescore(tool, scratch, png):
    mscore = shutil.which("mscore3") or shutil.which("musescore3")
    if not mscore:
        print("SKIP: MuseScore 3 (mscore3) is not installed")
        return SKIP
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=scratch)
    ours = os.path.join(scratch, "small-song.musicxml")
    back = os.path.join(scratch, "back.musicxml")
    run([tool, "write-musicxml", ours])
    run([mscore, "-o", back, ours], env=env)
    markers = read_markers(tool, back)
    chords = [(b, t) for b, k, t in markers if k == "chord"]
    notes = [(b, t) for b, k, t in markers if k == "note"]
    expected = [(on_rest_grid(b), t) for b, t in CHORDS]
    assert chords == expected, f"MuseScore's chords {chords} are not {expected}"
    assert notes == [(fractions.Fraction(b), t) for b, t in NOTES], f"MuseScore's sections {notes}"
    print(f"musescore: {len(chords)} chords and {len(notes)} sections read back")
    if png:
        # MuseScore numbers the pages it draws: the song fits on one.
        stem = os.path.join(scratch, "page.png")
        run([mscore, "-T", "20", "-r", "110", "-o", stem, ours], env=env)
        shutil.copyfile(os.path.join(scratch, "page-1.png"), png)
        print(f"musescore: drew {png}")
    return 0


# LilyPond's chord mode: a root and its duration, e.g. "fis2:dim5m7", "s8".
TOKEN = re.compile(r"^(s|[a-g](?:isis|eses|is|es|s)?)(\d+)(\.*)(\S*)$")


def check_musicxml2ly(tool, scratch):
    converter = shutil.which("musicxml2ly")
    if not converter:
        print("SKIP: LilyPond's musicxml2ly is not installed")
        return SKIP
    ours = os.path.join(scratch, "small-song.musicxml")
    lily = os.path.join(scratch, "small-song.ly")
    run([tool, "write-musicxml", ours])
    run([converter, "-o", lily, ours])
    source = open(lily).read()
    block = re.search(r"\\chordmode \{(.*?)\n    \}", source, re.S)
    assert block, "musicxml2ly wrote no chord names"
    beat, chords = fractions.Fraction(0), []
    for token in block.group(1).split():
        match = TOKEN.match(token)
        if not match:
            continue  # bar checks and comments
        root, length, dots, rest = match.groups()
        if root != "s":
            chords.append((beat, root))
        value = fractions.Fraction(4, int(length))
        beat += value * (2 - fractions.Fraction(1, 2 ** len(dots)))
    names = {"C": "c", "Am7": "a", "F/A": "f", "G7sus4": "g", "Bb": "bes", "Ebmaj7": "es", "C6/9": "c",
             "F#m7b5": "fis", "E7#9": "e", "Am": "a"}
    # musicxml2ly too places a chord within a rest at the rest's start.
    expected = [(on_rest_grid(b), names[t]) for b, t in CHORDS]
    assert chords == expected, f"musicxml2ly's chords {chords} are not {expected}"
    print(f"musicxml2ly: {len(chords)} chords at their beats")
    return 0


def check_chordii(tool, scratch):
    chordii = shutil.which("chordii")
    if not chordii:
        print("SKIP: chordii is not installed")
        return SKIP
    chart = os.path.join(scratch, "small-song.cho")
    postscript = os.path.join(scratch, "small-song.ps")
    run([tool, "write-chordpro", chart])
    result = subprocess.run([chordii, "-o", postscript, chart], capture_output=True, text=True)
    assert result.returncode == 0, result.stderr
    messages = [m for m in re.split(r"\n\s*\n", result.stdout + result.stderr) if m.strip()]
    errors = [m for m in messages if "WARNING" not in m]
    assert not errors, f"chordii reported {errors}"
    # chordii 4.5 predates ChordPro 5's {tempo} and {time}, and knows no
    # fingering for some chords; it warns of those and prints them all.
    expected = re.compile(r"WARNING: (Invalid Directive : \[(tempo|time)\]|chord '[^']+' has never been defined)")
    unexpected = [m for m in messages if not expected.search(m)]
    assert not unexpected, f"chordii warned {unexpected}"
    page = open(postscript, encoding="latin-1").read()
    for text in ["Intro", "Verse & Chorus", "Am7", "F/A", "Ebmaj7"]:
        assert text in page, f"{text} is not on chordii's page"
    print(f"chordii: rendered the chart, {len(messages)} warnings of what it predates")
    return 0


def main():
    tool, check = sys.argv[1], sys.argv[2]
    png = sys.argv[3] if len(sys.argv) > 3 else None
    with tempfile.TemporaryDirectory() as scratch:
        if check == "musescore":
            return check_musescore(tool, scratch, png)
        if check == "musicxml2ly":
            return check_musicxml2ly(tool, scratch)
        if check == "chordii":
            return check_chordii(tool, scratch)
    print(f"unknown check {check}")
    return 2


if __name__ == "__main__":
    sys.exit(main())
