#!/usr/bin/env python3
"""Uses Cuetrail.lv2 in Qtractor, as a new user would.

Opens a Qtractor session at 96 BPM in 3/4 with Cuetrail on an audio track, on
a JACK server of its own with the dummy driver, and opens Cuetrail's window
from the track's plug-in list. Clicks a note and a chord into the lane and
types their texts, starts Qtractor's transport, adds a note at the playhead
two seconds later (Qtractor tells the plug-in its position only as each beat
begins), stops, and saves the session with Ctrl+S. A second Qtractor reopens
the session, whose markers the plug-in must restore: a note typed there is
saved after them.

Qtractor starts its engine only with a MIDI engine on the ALSA sequencer.
Where the kernel has none (/dev/snd/seq is missing, as in virtual machines
without sound), the check preloads a stand-in for the sequencer's library
calls into Qtractor (tests/daw/alsa_sequencer_stand_in.c), as the dummy
driver stands in for a sound card.

Run it on a desktop with a window manager:
    scripts/desktop tests/daw/qtractor_lv2_check.py <absolute path of Cuetrail.lv2> <the stand-in library>

Exits 77 (the test's skip code) where Qtractor, JACK, xdotool or a display are
missing.
"""

import base64
import os
import re
import shutil
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from ardour_gui_check import (CHORD, CHORDS_BUTTON, NOTES, SKIP, Display, Failure, Jack,  # noqa: E402
                              click_and_type, run_with_private_shared_memory, view_in, wait_for,
                              windows_named, xdotool)
from lv2_hosts import (add_at_playhead, described, host_environment, is_lv2_bundle,  # noqa: E402
                       run_in_folder_of_its_own)
from lv2_state import PLUGIN_URI, blob_in_turtle, markers_in_blob  # noqa: E402

QTRACTOR = "qtractor"
BPM = 96.0
BEATS_PER_SECOND = BPM / 60.0
PLAY_SECONDS = 2.0
SEQUENCER = Path("/dev/snd/seq")

# The plug-in's entry in the track's plug-in list, in the main window's
# pixels as a new Qtractor lays it out.
PLUGIN_ENTRY = (179, 179)

SESSION = """<!DOCTYPE qtractorSession>
<session version="Qtractor 0.9.31" name="song">
 <properties>
  <directory>{folder}</directory>
  <sample-rate>48000</sample-rate>
  <tempo>{bpm:g}</tempo>
  <ticks-per-beat>960</ticks-per-beat>
  <beats-per-bar>3</beats-per-bar>
  <beat-divisor>2</beat-divisor>
 </properties>
 <tracks>
  <track type="audio" name="Cuetrail Lane">
   <properties>
    <input-bus>Master</input-bus>
    <output-bus>Master</output-bus>
   </properties>
   <plugins>
    <plugin type="LV2">
     <filename>{uri}</filename>
     <index>0</index>
     <label>Cuetrail</label>
     <activated>1</activated>
    </plugin>
   </plugins>
  </track>
 </tracks>
</session>
"""


def report(text):
    print(f"cuetrail-qtractor: {text}", flush=True)


def saved_blob(session):
    """Qtractor keeps a plug-in's LV2 state in the session file as the Turtle
    text of the state, compressed as Qt compresses (the length, four bytes
    big-endian, then zlib) and written in base64."""
    root = ElementTree.parse(session).getroot()
    plugins = [p for p in root.iter("plugin") if p.get("type") == "LV2" and p.findtext("filename") == PLUGIN_URI]
    if len(plugins) != 1:
        raise Failure(f"{session} holds {len(plugins)} Cuetrail plug-ins")
    config = plugins[0].find("configs/config[@key='urn:qtractor:state#key']")
    if config is None or not config.text:
        raise Failure(f"{session} holds no LV2 state for Cuetrail")
    compressed = base64.b64decode("".join(config.text.split()))
    return blob_in_turtle(zlib.decompress(compressed[4:]).decode("utf-8"))


class Qtractor:
    def __init__(self, session, environment, log):
        self.session = session
        self.process = subprocess.Popen([QTRACTOR, str(session)], cwd=session.parent, env=environment, stdout=log,
                                        stderr=subprocess.STDOUT, start_new_session=True)
        self.main = wait_for(lambda: self.find(re.escape(str(session))), 60, "Qtractor's window on the session")

    def find(self, pattern):
        if self.process.poll() is not None:
            raise Failure(f"Qtractor ended with {self.process.returncode}")
        return next(iter(windows_named(pattern)), None)

    def open_cuetrail(self):
        """A double-click on the plug-in in the track's list opens its window."""
        for _ in range(3):
            xdotool("windowactivate", "--sync", self.main)
            xdotool("mousemove", "--window", self.main, *PLUGIN_ENTRY, "click", "--repeat", "2", "--delay", "80", "1")
            try:
                return wait_for(lambda: self.find("^Cuetrail - Cuetrail Lane"), 10, "Cuetrail's window")
            except Failure:
                continue
        raise Failure("Cuetrail's window did not open after three double-clicks on it in the track's plug-ins")

    def press_in_main_window(self, key):
        xdotool("windowactivate", "--sync", self.main, "key", key)

    def roll_briefly(self):
        """Qtractor runs a track's plug-ins only while its transport rolls, and
        only then hears from them that their state changed: a session whose
        plug-in changed while the transport stood still is not saved."""
        self.press_in_main_window("space")
        time.sleep(1.0)
        self.press_in_main_window("space")
        time.sleep(0.5)

    def save_with_ctrl_s(self):
        saved_before = self.session.stat().st_mtime_ns
        self.press_in_main_window("ctrl+s")
        wait_for(lambda: self.session.stat().st_mtime_ns != saved_before, 20, "Qtractor to save the session")
        time.sleep(0.5)
        return saved_blob(self.session)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def type_into(display, window, x, text):
    view = view_in(display, window, least_depth=1)
    xdotool("windowactivate", "--sync", window)
    click_and_type(display, view, x, text)
    return view


def check(bundle, stand_in, root, log):
    settings = {} if SEQUENCER.exists() else {"LD_PRELOAD": str(stand_in)}
    if settings:
        report(f"{SEQUENCER} is missing: Qtractor runs on the stand-in for the ALSA sequencer")
    environment = host_environment(root, bundle, "cuetrail-qtractor", **settings)
    folder = root / "song"
    folder.mkdir()
    session = folder / "song.qtr"
    session.write_text(SESSION.format(folder=folder, bpm=BPM, uri=PLUGIN_URI), encoding="utf-8")

    jack = Jack(environment, root / "jackd.log")
    qtractor = reopened = None
    try:
        qtractor = Qtractor(session, environment, log)
        display = Display()
        window = qtractor.open_cuetrail()
        report("Qtractor shows Cuetrail's window")

        intro_x, intro, intro_beat = NOTES[0]
        view = type_into(display, window, intro_x, intro)
        xdotool("mousemove", "--window", view, *CHORDS_BUTTON, "click", "1")
        time.sleep(0.4)
        click_and_type(display, view, CHORD[0], CHORD[1])
        xdotool("mousemove", "--window", view, *CHORDS_BUTTON, "click", "1")
        time.sleep(0.4)

        qtractor.press_in_main_window("space")
        started = time.monotonic()
        time.sleep(PLAY_SECONDS)
        xdotool("windowactivate", "--sync", window)
        xdotool("mousemove", "--window", view, 400, 10, "click", "1")
        wait_for(lambda: display.is_inside(display.focus(), view), 10, "the view to have the keys")
        pressed = time.monotonic()
        add_at_playhead("Moving")
        qtractor.press_in_main_window("space")

        markers = markers_in_blob(qtractor.save_with_ctrl_s())
        report("Ctrl+S saved the session; Cuetrail's saved markers: " + described(markers))
        by_text = {text: (beat, chord) for beat, text, chord in markers}
        if len(markers) != 3 or by_text.get(intro) != (intro_beat, False) or by_text.get(CHORD[1]) != (CHORD[2], True):
            raise Failure(f"the saved markers are {markers}")
        moving = by_text.get("Moving", (None, None))[0]
        lowest = BEATS_PER_SECOND * (pressed - started - 1.0)
        highest = BEATS_PER_SECOND * (pressed - started + 0.5)
        if moving is None or not lowest <= moving <= highest:
            raise Failure(f"Moving is at beat {moving}, not between {lowest:.2f} and {highest:.2f}: "
                          "the lane did not follow Qtractor's transport")
        report(f"the lane followed Qtractor's transport: Moving at beat {moving:.3f}, "
               f"{pressed - started:.2f} s after the transport started")

        qtractor.stop()
        qtractor = None
        reopened = Qtractor(session, environment, log)
        window = reopened.open_cuetrail()
        chorus_x, chorus, chorus_beat = NOTES[2]
        type_into(display, window, chorus_x, chorus)
        reopened.roll_briefly()
        resaved = markers_in_blob(reopened.save_with_ctrl_s())
        if resaved != markers + [(chorus_beat, chorus, False)]:
            raise Failure(f"after reopening, the session saved {resaved}, not the markers before and {chorus}")
        report(f"the reopened session kept every marker, and {chorus} beside them")
    finally:
        for process in (reopened, qtractor):
            if process is not None:
                process.stop()
        jack.stop()


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    bundle, stand_in = Path(sys.argv[1]), Path(sys.argv[2])

    missing = [tool for tool in (QTRACTOR, "jackd", "jack_lsp", "xdotool") if shutil.which(tool) is None]
    if missing:
        print(f"SKIP: {', '.join(missing)} missing; scripts/test.sh installs Qtractor, JACK and xdotool")
        return SKIP
    if not os.environ.get("DISPLAY"):
        print("SKIP: no display; run this under scripts/desktop")
        return SKIP
    if not is_lv2_bundle(bundle) or not stand_in.is_file():
        print(f"FAIL: {bundle} is not the absolute path of a built LV2 bundle, or {stand_in} is missing")
        return 1

    status = run_with_private_shared_memory()
    if status is not None:
        return status

    return run_in_folder_of_its_own(check, (bundle, stand_in), "cuetrail-qtractor-", "Qtractor")


if __name__ == "__main__":
    sys.exit(main())
