#!/usr/bin/env python3
"""Makes the MuseScore lead sheet that the import is checked against.

The lead sheet is written here as MusicXML of our own, read into MuseScore 3
and written out by MuseScore, as MusicXML (musescore-lead-sheet.musicxml)
and as a Standard MIDI File (musescore-lead-sheet.mid). It has a pickup,
repeats with two endings, a key change, sections and slash chords, and a
melody note on the root of each chord where the chord starts, so that
MuseScore's own MIDI, played with the repeats, says where every chord falls.

    QT_QPA_PLATFORM=offscreen tests/leadsheets/make_musescore_fixture.py
"""
import os
import subprocess
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
D = 2  # divisions per quarter note


def note(step, alter, dur, typ, dot):
    a = f"<alter>{alter}</alter>" if alter else ""
    return (f"<note><pitch><step>{step}</step>{a}<octave>4</octave></pitch><duration>{dur}</duration>"
            f"<voice>1</voice><type>{typ}</type>{'<dot/>' if dot else ''}</note>")


def rest(dur, typ, dot):
    return f"<note><rest/><duration>{dur}</duration><voice>1</voice><type>{typ}</type>{'<dot/>' if dot else ''}</note>"


def alter_of(accidental):
    return 1 if accidental == '#' else -1 if accidental == 'b' else 0


def harm(root, kind, text, bass=None):
    step, alter = root[0], alter_of(root[1:])
    a = f"<root-alter>{alter}</root-alter>" if alter else ""
    b = ""
    if bass:
        ba = alter_of(bass[1:])
        b = f"<bass><bass-step>{bass[0]}</bass-step>{f'<bass-alter>{ba}</bass-alter>' if ba else ''}</bass>"
    return f'<harmony><root><root-step>{step}</root-step>{a}</root><kind text="{text}">{kind}</kind>{b}</harmony>', (step, alter)


def direction(kind, text):
    return f'<direction placement="above"><direction-type><{kind}>{text}</{kind}></direction-type></direction>'


H = harm
# (number, implicit, what comes first, events, what comes last); an event is
# (harmony or None for a rest, duration, type, dotted)
measures = [
    ('0', True, f'<attributes><divisions>{D}</divisions><key><fifths>0</fifths></key><time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>'
     '<direction placement="above"><direction-type><metronome><beat-unit>quarter</beat-unit><per-minute>100</per-minute></metronome></direction-type><sound tempo="100"/></direction>',
     [(H('G', 'dominant', '7'), 2, 'quarter', False)], ''),
    ('1', False, '<barline location="left"><bar-style>heavy-light</bar-style><repeat direction="forward"/></barline>' + direction('rehearsal', 'A'),
     [(H('C', 'major', ''), 4, 'half', False), (H('C', 'major', '', "E"), 4, 'half', False)], ''),
    ('2', False, '', [(H('F', 'major-seventh', 'maj7'), 3, 'quarter', True), (H('D', 'minor-seventh', 'm7'), 1, 'eighth', False), (None, 4, 'half', False)], ''),
    ('3', False, '<barline location="left"><ending number="1" type="start"/></barline>',
     [(H('G', 'dominant', '7'), 4, 'half', False), (H('G', 'major', '', 'B'), 4, 'half', False)],
     '<barline location="right"><bar-style>light-heavy</bar-style><ending number="1" type="stop"/><repeat direction="backward"/></barline>'),
    ('4', False, '<barline location="left"><ending number="2" type="start"/></barline>',
     [(H('G', 'suspended-fourth', 'sus4'), 4, 'half', False), (H('G', 'dominant', '7'), 4, 'half', False)],
     '<barline location="right"><ending number="2" type="discontinue"/></barline>'),
    ('5', False, '<attributes><key><fifths>2</fifths></key></attributes>' + direction('rehearsal', 'B') + direction('words', 'Bridge'),
     [(H('D', 'major', ''), 4, 'half', False), (H('B', 'minor-seventh', 'm7'), 4, 'half', False)], ''),
    ('6', False, '', [(H('E', 'minor-seventh', 'm7'), 2, 'quarter', False), (H('A', 'dominant', '7', 'C#'), 6, 'half', True)], ''),
    ('7', False, '', [(H('F#', 'half-diminished', 'm7b5'), 4, 'half', False), (H('B', 'dominant', '7'), 4, 'half', False)], ''),
    ('8', False, '', [(H('D', 'major', ''), 8, 'whole', False)], '<barline location="right"><bar-style>light-heavy</bar-style></barline>'),
]

lines = ['<?xml version="1.0" encoding="UTF-8"?>',
         '<score-partwise version="3.1"><work><work-title>Lead sheet</work-title></work>',
         '<part-list><score-part id="P1"><part-name>Melody</part-name></score-part></part-list><part id="P1">']
for number, implicit, first, events, last in measures:
    lines.append(f'<measure number="{number}"' + (' implicit="yes"' if implicit else '') + '>' + first)
    for harmony, dur, typ, dot in events:
        if harmony:
            xml, (step, alter) = harmony
            lines.append(xml + note(step, alter, dur, typ, dot))
        else:
            lines.append(rest(dur, typ, dot))
    lines.append(last + '</measure>')
lines.append('</part></score-partwise>')

with tempfile.TemporaryDirectory() as scratch:
    source = os.path.join(scratch, 'source.musicxml')
    score = os.path.join(scratch, 'score.mscz')
    with open(source, 'w') as out:
        out.write('\n'.join(lines) + '\n')
    subprocess.run(['mscore3', '-o', score, source], check=True)
    for extension in ('musicxml', 'mid'):
        subprocess.run(['mscore3', '-o', os.path.join(here, 'musescore-lead-sheet.' + extension), score], check=True)
