#!/usr/bin/env python3
"""Uses Cuetrail.lv2 in jalv, as a new user would.

Starts jalv.gtk3 with Cuetrail and its UI on a JACK server of its own with the
dummy driver, with jack_transport as the timebase master at 96 BPM in 4/4.
Clicks a note and a chord into the lane and types their texts, locates the
transport and adds a note at the playhead, then adds another while the
transport plays (jalv sends no position while it plays), presses Ctrl+S in
Cuetrail's view, which jalv's window takes as its own "Save State", and saves
the state there. A second jalv restores that state and saves it again: the
two hold the same blob byte for byte.

GTK 3 takes no key events that are sent to its windows unless it reads the
display's core events, so jalv.gtk3 runs with GDK_CORE_DEVICE_EVENTS=1.

Run it on a desktop with a window manager:
    scripts/desktop tests/daw/jalv_lv2_check.py <absolute path of Cuetrail.lv2>

Exits 77 (the test's skip code) where jalv, JACK, xdotool or a display are
missing.
"""

import os
import shutil
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from ardour_gui_check import (CHORD, CHORDS_BUTTON, NOTES, SAMPLE_RATE, SKIP, Display,  # noqa: E402
                              Failure, Jack, click_and_type, run_with_private_shared_memory,
                              view_in, wait_for, windows_named, xdotool)
from lv2_hosts import (add_at_playhead, described, host_environment, is_lv2_bundle,  # noqa: E402
                       run_in_folder_of_its_own)
from lv2_state import PLUGIN_URI, blob_in_turtle, markers_in_blob  # noqa: E402

JALV = "jalv.gtk3"
BPM = 96.0
LOCATE_FRAME = 115200  # 2.4 s, 3.84 beats at 96 BPM
PLAY_SECONDS = 2.0
BEATS_PER_SECOND = BPM / 60.0
TICK = 1.0 / 1920  # jack_transport's resolution of the beat


def report(text):
    print(f"cuetrail-jalv: {text}", flush=True)


class JackTransport:
    """jack_transport, reading its commands from a pipe: the timebase master
    that gives the transport bars, beats and a tempo."""

    def __init__(self, environment, log):
        self.process = subprocess.Popen(["jack_transport"], env=environment, stdin=subprocess.PIPE, stdout=log,
                                        stderr=subprocess.STDOUT, text=True, start_new_session=True)
        for command in ("master", f"tempo {BPM:g}"):
            self.send(command)

    def send(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


class Jalv:
    def __init__(self, environment, log, *arguments):
        self.process = subprocess.Popen([JALV, *arguments], env=environment, stdout=log, stderr=subprocess.STDOUT,
                                        start_new_session=True)
        self.window = wait_for(lambda: self.find("^Cuetrail$"), 60, "jalv's window with Cuetrail")

    def find(self, pattern):
        if self.process.poll() is not None:
            raise Failure(f"jalv ended with {self.process.returncode}")
        return next(iter(windows_named(pattern)), None)

    def save_state_with_ctrl_s(self, folder):
        """Ctrl+S reaches jalv's window only if Cuetrail hands it on."""
        xdotool("key", "ctrl+s")
        wait_for(lambda: self.find("^Save State$"), 20, "jalv's Save State dialog after Ctrl+S in Cuetrail's view")
        time.sleep(0.5)
        xdotool("type", "--delay", "20", str(folder))
        state = folder / "state.ttl"
        for _ in range(3):
            xdotool("key", "Return")
            try:
                return wait_for(lambda: state.is_file() and state.read_text(), 10, f"jalv to save {state}")
            except Failure:
                continue
        raise Failure(f"jalv wrote no {state}")

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def check(bundle, root, log):
    environment = host_environment(root, bundle, "cuetrail-jalv", GDK_CORE_DEVICE_EVENTS="1")

    jack = Jack(environment, root / "jackd.log")
    transport = jalv = restored = None
    try:
        transport = JackTransport(environment, log)
        jalv = Jalv(environment, log, PLUGIN_URI)
        display = Display()
        view = view_in(display, jalv.window)
        report("jalv shows Cuetrail's UI")

        intro_x, intro, intro_beat = NOTES[0]
        click_and_type(display, view, intro_x, intro)
        xdotool("mousemove", "--window", view, *CHORDS_BUTTON, "click", "1")
        time.sleep(0.4)
        click_and_type(display, view, CHORD[0], CHORD[1])
        xdotool("mousemove", "--window", view, *CHORDS_BUTTON, "click", "1")
        time.sleep(0.4)

        transport.send(f"locate {LOCATE_FRAME}")
        time.sleep(1.0)
        add_at_playhead("Here")

        transport.send("play")
        started = time.monotonic()
        time.sleep(PLAY_SECONDS)
        pressed = time.monotonic()
        add_at_playhead("Moving")
        transport.send("stop")
        report(f"typed {intro} and {CHORD[1]}, added Here at the located playhead and Moving "
               f"{pressed - started:.2f} s after the transport started")

        saved = blob_in_turtle(jalv.save_state_with_ctrl_s(root / "saved"))
        markers = markers_in_blob(saved)
        report("Ctrl+S in Cuetrail's view opened jalv's Save State; the state holds: " + described(markers))

        located = LOCATE_FRAME / SAMPLE_RATE * BEATS_PER_SECOND
        expected = {intro: (intro_beat, False), CHORD[1]: (CHORD[2], True)}
        by_text = {text: (beat, chord) for beat, text, chord in markers}
        if len(markers) != 4 or any(by_text.get(text) != value for text, value in expected.items()):
            raise Failure(f"the saved markers are {markers}")
        here, moving = by_text.get("Here", (None, None))[0], by_text.get("Moving", (None, None))[0]
        if here is None or abs(here - located) > 2 * TICK:
            raise Failure(f"Here is at beat {here}, not at the located {located:.4f}")
        lowest = located + BEATS_PER_SECOND * (pressed - started - 1.0)
        highest = located + BEATS_PER_SECOND * (pressed - started + 0.5)
        if moving is None or not lowest <= moving <= highest:
            raise Failure(f"Moving is at beat {moving}, not between {lowest:.2f} and {highest:.2f}: "
                          "the lane did not follow the playing transport")
        report(f"the lane followed jalv's transport: Here at {here:.4f}, Moving at {moving:.4f}")

        jalv.stop()
        jalv = None
        restored = Jalv(environment, log, "-l", str(root / "saved"))
        view = view_in(display, restored.window)
        time.sleep(1.0)
        xdotool("mousemove", "--window", view, 400, 10, "click", "1")
        wait_for(lambda: display.is_inside(display.focus(), view), 10, "the restored view to have the keys")
        resaved = blob_in_turtle(restored.save_state_with_ctrl_s(root / "resaved"))
        if resaved != saved:
            raise Failure(f"jalv restored {saved!r}\nand saved\n{resaved!r}")
        report("a second jalv restored the state and saved the same blob byte for byte")
    finally:
        for process in (restored, jalv, transport):
            if process is not None:
                process.stop()
        jack.stop()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    bundle = Path(sys.argv[1])

    missing = [tool for tool in (JALV, "jackd", "jack_lsp", "jack_transport", "xdotool") if shutil.which(tool) is None]
    if missing:
        print(f"SKIP: {', '.join(missing)} missing; scripts/test.sh installs jalv, JACK and xdotool")
        return SKIP
    if not os.environ.get("DISPLAY"):
        print("SKIP: no display; run this under scripts/desktop")
        return SKIP
    if not is_lv2_bundle(bundle):
        print(f"FAIL: {bundle} is not the absolute path of a built LV2 bundle")
        return 1

    status = run_with_private_shared_memory()
    if status is not None:
        return status

    return run_in_folder_of_its_own(check, (bundle,), "cuetrail-jalv-", "jalv")


if __name__ == "__main__":
    sys.exit(main())
