#!/usr/bin/env python3
"""Uses Cuetrail in Ardour 7's own window, as a new user would.

Opens Ardour's GUI on a session with Cuetrail on a track, opens the plug-in's
window from the mixer, clicks three notes and, after a click on Chords, a
chord into the lane and types their texts through the X server, presses Space
and Ctrl+S while the plug-in's view has the keys, and reports what Ardour and
the plug-in saw: the markers in the session that Ctrl+S saved, and where
Ardour's playhead stood when it saved.

Run it on a desktop with a window manager:
    scripts/desktop tests/daw/ardour_gui_check.py <absolute path of Cuetrail.vst3>

Given the LV2 bundle, Cuetrail.lv2, it does the same with the LV2 plug-in.

Ardour runs on a JACK server of its own with the dummy driver. Exits 77 (the
test's skip code) where Ardour, JACK, xdotool or a display are missing.
"""

import ctypes
import ctypes.util
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from ardour_lv2_session import lv2_state_file  # noqa: E402
from ardour_round_trip import (SESSION_NAME, SKIP, Failure, isolated_environment,  # noqa: E402
                               run_session_script, saved_component_state, scan,
                               session_file, split_component_state)
from lv2_state import blob_in_turtle, markers_in_blob  # noqa: E402

ARDOUR = "ardour"
SAMPLE_RATE = 48000

# In the plug-in's own pixels as its window opens, at 40 pixels per beat from
# beat 0 (the session is in 3/4 at 96 BPM): the lane's empty band below the
# note chips, and the toolbar's Chords button.
LANE_Y = 70
CHORDS_BUTTON = (35, 127)
NOTES = [(100, "Intro", 2.5), (240, "Verse", 6.0), (400, "Chorus", 10.0)]
CHORD = (560, "Am7", 14.0)

# The main window's place, written into Ardour's own settings so that its
# mixer (Alt+M) puts Cuetrail's processor in the same spot.
MAIN_WINDOW = (40, 40, 1348, 713)
CUETRAIL_PROCESSOR = (330, 207)
CUETRAIL_WINDOW = "Cuetrail (by Brindlecraft)"
OPEN_TRIES = 4
MIXER_TRIES = 3
OPEN_WAIT = 20  # seconds after a double-click; a cold start under load is slow

CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="try-autostart-engine" value="1"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="JACK" driver="" device="" input-device="" output-device=""
               sample-rate="{rate}" buffer-size="1024" n-periods="2" input-latency="0" output-latency="0"
               lm-input="" lm-output="" active="1" use-buffered-io="0" midi-option="" lru="1">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
"""

INSTANT = """<?xml version="1.0" encoding="UTF-8"?>
<instant>
  <Main x="{x}" y="{y}" w="{w}" h="{h}"/>
</instant>
"""


def report(text):
    print(f"cuetrail-gui: {text}", flush=True)


def wait_for(condition, seconds, what):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise Failure(f"waited {seconds} s for {what}")


# --- The display --------------------------------------------------------------

class Display:
    """The few questions about windows that xdotool does not answer, asked
    through the X library itself."""

    def __init__(self):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int)]
        self.x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                      ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                      ctypes.POINTER(ctypes.c_uint)]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.c_void_p
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XGetPixel.restype = ctypes.c_ulong
        self.x.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        self.x.XDestroyImage.argtypes = [ctypes.c_void_p]
        self.display = self.x.XOpenDisplay(None)
        if not self.display:
            raise Failure("cannot open the X display")

    def focus(self):
        window, revert = ctypes.c_ulong(), ctypes.c_int()
        self.x.XGetInputFocus(self.display, ctypes.byref(window), ctypes.byref(revert))
        return window.value

    def tree(self, window):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x.XQueryTree(self.display, window, ctypes.byref(root), ctypes.byref(parent),
                                 ctypes.byref(children), ctypes.byref(count)):
            return 0, []
        kids = [children[i] for i in range(count.value)]
        if children:
            self.x.XFree(children)
        return parent.value, kids

    def colour(self, window, x, y):
        """The colour of one pixel of a window, or None if it cannot be read."""
        all_planes, z_pixmap = 0xFFFFFFFF, 2
        image = self.x.XGetImage(self.display, window, x, y, 1, 1, all_planes, z_pixmap)
        if not image:
            return None
        value = self.x.XGetPixel(image, 0, 0)
        self.x.XDestroyImage(image)
        return value

    def is_inside(self, window, ancestor):
        while window not in (0, 1):
            if window == ancestor:
                return True
            window = self.tree(window)[0]
        return False


def xdotool(*arguments, check=True):
    result = subprocess.run(["xdotool", *map(str, arguments)], capture_output=True, text=True, timeout=30)
    if check and result.returncode != 0:
        raise Failure(f"xdotool {' '.join(map(str, arguments))}: {result.stderr.strip()}")
    return result.stdout.strip()


def windows_named(pattern):
    found = xdotool("search", "--onlyvisible", "--name", pattern, check=False)
    return [int(w) for w in found.split()]


# --- Ardour -------------------------------------------------------------------

class Jack:
    """A JACK server of the check's own, with the dummy driver: no sound card."""

    def __init__(self, environment, log_path):
        self.log_path = log_path
        with open(log_path, "w") as log:
            self.process = subprocess.Popen(["jackd", "--no-realtime", "-d", "dummy", "-r", str(SAMPLE_RATE), "-p", "1024"],
                                            env=environment, stdin=subprocess.DEVNULL, stdout=log,
                                            stderr=subprocess.STDOUT, start_new_session=True)
        try:
            wait_for(lambda: self.running() and subprocess.run(["jack_lsp"], env=environment, capture_output=True).returncode == 0,
                     20, "the JACK server to start")
        except Failure as failure:
            self.stop()
            raise Failure(f"{failure}; it said: {log_path.read_text(errors='replace').strip()}")

    def running(self):
        if self.process.poll() is not None:
            raise Failure(f"the JACK server ended with {self.process.returncode}")
        return True

    def stop(self):
        """Asked to end, the server takes itself out of JACK's registry of
        servers, which holds only a few."""
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()


def write_ardour_settings(environment):
    config = Path(environment["XDG_CONFIG_HOME"]) / "ardour7"
    config.mkdir(parents=True, exist_ok=True)
    (config / ".a7").touch()  # no first-run wizard
    (config / "config").write_text(CONFIG.format(rate=SAMPLE_RATE))
    x, y, w, h = MAIN_WINDOW
    (config / "instant.xml").write_text(INSTANT.format(x=x, y=y, w=w, h=h))


class ArdourWindow:
    def __init__(self, folder, environment, log):
        self.process = subprocess.Popen([ARDOUR, "--no-splash", str(session_file(folder))], env=environment,
                                        stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        self.main = wait_for(lambda: self.find(f"{SESSION_NAME} - Ardour"), 90, "Ardour's main window")

    def find(self, title):
        if self.process.poll() is not None:
            raise Failure(f"Ardour ended with {self.process.returncode}")
        return next(iter(windows_named(re.escape(title))), None)

    def show_mixer(self, display):
        """Alt+M switches between the editor and the mixer, and a press that
        comes while Ardour is still busy with the session is lost; so the key
        is pressed again only while the spot of Cuetrail's processor keeps the
        editor's colour, which holds still once the editor is drawn."""
        x, y = CUETRAIL_PROCESSOR

        def steady_colour():
            before = display.colour(self.main, x, y)
            time.sleep(1.0)
            return before is not None and before == display.colour(self.main, x, y) and (before,)

        editor_colour, = wait_for(steady_colour, 30, "Ardour's editor to be drawn")
        for _ in range(MIXER_TRIES):
            xdotool("windowactivate", "--sync", self.main, "key", "alt+m")
            try:
                wait_for(lambda: display.colour(self.main, x, y) not in (None, editor_colour), OPEN_WAIT, "Ardour's mixer")
                return
            except Failure:
                continue
        raise Failure(f"Ardour's mixer did not show after {MIXER_TRIES} presses of Alt+M")

    def open_cuetrail(self, display):
        """A double-click on the processor toggles its window, and Ardour may
        take a while to map the window: each try waits long for the window,
        since a double-click while it is on its way closes it again."""
        x, y = CUETRAIL_PROCESSOR
        self.show_mixer(display)
        for _ in range(OPEN_TRIES):
            time.sleep(1.5)
            found = self.find(CUETRAIL_WINDOW)
            if found is None:
                xdotool("mousemove", "--window", self.main, x, y, "click", "--repeat", "2", "--delay", "80", "1")
                try:
                    found = wait_for(lambda: self.find(CUETRAIL_WINDOW), OPEN_WAIT, "Cuetrail's window")
                except Failure:
                    continue
            return found
        raise Failure(f"Cuetrail's window did not open after {OPEN_TRIES} double-clicks on it in the mixer")

    def stop(self):
        os.killpg(self.process.pid, signal.SIGKILL)
        self.process.wait()


def view_in(display, plugin_window, least_depth=2):
    """The plug-in's own X window: the deepest window of the host's plug-in
    window, the one that the framework's view put inside the host's. Ardour
    puts it two windows deep; a host that embeds it in its top-level window
    itself, one."""
    def deepest(window, depth):
        best = (depth, window)
        for child in display.tree(window)[1]:
            best = max(best, deepest(child, depth + 1))
        return best

    depth, view = deepest(plugin_window, 0)
    if depth < least_depth:
        raise Failure("the host's plug-in window holds no embedded view")
    return view


# --- The check ----------------------------------------------------------------

def click_and_type(display, view, x, text):
    xdotool("mousemove", "--window", view, x, LANE_Y, "click", "1")
    wait_for(lambda: display.is_inside(display.focus(), view), 10, "the view to have the keys after the click")
    time.sleep(0.3)
    xdotool("type", "--delay", "60", text)
    xdotool("key", "Return")
    time.sleep(0.4)


def save_with_ctrl_s(session, saved_before=None):
    saved_before = saved_before if saved_before is not None else session.stat().st_mtime_ns
    xdotool("key", "ctrl+s")
    wait_for(lambda: session.stat().st_mtime_ns != saved_before, 20, "Ardour to save the session after Ctrl+S")
    time.sleep(1.0)  # until the session's other files are written too
    return session.stat().st_mtime_ns


def markers_in_session(folder, plugin_format):
    if plugin_format == "LV2":
        return markers_in_blob(blob_in_turtle(lv2_state_file(folder).read_text(encoding="utf-8")))
    blob, _ = split_component_state(saved_component_state(folder))
    return markers_in_blob(blob)


def playhead_in_session(folder):
    instant = ElementTree.parse(folder / "instant.xml").getroot().find("Editor")
    return int(instant.get("playhead", "0")) if instant is not None else 0


def check(bundle, root, log):
    environment = isolated_environment(root, bundle)
    environment["JACK_DEFAULT_SERVER"] = f"cuetrail-gui-{os.getpid()}"
    environment["JACK_NO_AUDIO_RESERVATION"] = "1"
    folder = root / "session"

    plugin_format = "LV2" if bundle.suffix == ".lv2" else "VST3"
    if plugin_format == "LV2":
        environment["LV2_PATH"] = str(bundle.parent)
    else:
        scan(bundle, environment)
    run_session_script("create_session.lua", folder, environment, plugin_format)
    write_ardour_settings(environment)
    session = session_file(folder)

    jack = Jack(environment, root / "jackd.log")
    ardour = None
    try:
        ardour = ArdourWindow(folder, environment, log)
        report("Ardour's window is open on the session")
        display = Display()
        plugin_window = ardour.open_cuetrail(display)
        view = view_in(display, plugin_window)
        report("Cuetrail's window is open")

        for x, text, _ in NOTES:
            click_and_type(display, view, x, text)

        xdotool("mousemove", "--window", view, *CHORDS_BUTTON, "click", "1")
        time.sleep(0.4)
        click_and_type(display, view, CHORD[0], CHORD[1])
        report(f"typed the notes {', '.join(text for _, text, _ in NOTES)} and the chord {CHORD[1]}")

        # Ctrl+S and Space reach Ardour only if the plug-in hands them on: its
        # view has the keys since the last click.
        saved_at = save_with_ctrl_s(session)
        markers = markers_in_session(folder, plugin_format)
        report("Ctrl+S in Cuetrail's window saved Ardour's session; Cuetrail's saved markers: " + "; ".join(
            f"{'chord' if chord else 'note'} {text!r} at beat {beat:g}" for beat, text, chord in markers))
        expected = [(beat, text, False) for _, text, beat in NOTES] + [(CHORD[2], CHORD[1], True)]
        if markers != expected:
            raise Failure(f"the saved markers are {markers}, not {expected}")

        stopped_at = playhead_in_session(folder)
        xdotool("key", "space")
        time.sleep(2.0)
        save_with_ctrl_s(session, saved_at)
        rolled_to = playhead_in_session(folder)
        xdotool("key", "space")
        report(f"Ardour's playhead: sample {stopped_at} before Space, {rolled_to} two seconds after it "
               f"({(rolled_to - stopped_at) / SAMPLE_RATE:.2f} s of playing)")
        if rolled_to - stopped_at < SAMPLE_RATE:
            raise Failure("Space in Cuetrail's window did not start Ardour's transport")
        report("Space in Cuetrail's window started Ardour's transport")
    finally:
        if ardour is not None:
            ardour.stop()
        jack.stop()


PRIVATE_SHM = "CUETRAIL_GUI_CHECK_PRIVATE_SHM"


def run_with_private_shared_memory():
    """JACK keeps a registry of its servers in /dev/shm that a server which
    ended badly leaves behind, and it refuses to start beyond a few: where it
    can, the check runs in a mount namespace of its own with an empty
    /dev/shm. Returns the check's exit status, or None where that cannot be."""
    if os.environ.get(PRIVATE_SHM) or shutil.which("unshare") is None:
        return None
    command = ["unshare", "--mount", "--propagation", "private", "sh", "-c",
               'mount -t tmpfs tmpfs /dev/shm && exec "$@"', "sh", sys.executable, *sys.argv]
    probe = subprocess.run(["unshare", "--mount", "--propagation", "private", "sh", "-c", "mount -t tmpfs tmpfs /dev/shm"],
                           capture_output=True)
    if probe.returncode != 0:
        return None
    return subprocess.run(command, env=dict(os.environ, **{PRIVATE_SHM: "1"})).returncode


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    bundle = Path(sys.argv[1])

    missing = [tool for tool in (ARDOUR, "ardour7-lua", "jackd", "jack_lsp", "xdotool") if shutil.which(tool) is None]
    if missing:
        print(f"SKIP: {', '.join(missing)} missing; scripts/test.sh installs Ardour, JACK and xdotool")
        return SKIP
    if not os.environ.get("DISPLAY"):
        print("SKIP: no display; run this under scripts/desktop")
        return SKIP
    if not bundle.is_absolute() or not ((bundle / "Contents").is_dir() or (bundle / "manifest.ttl").is_file()):
        print(f"FAIL: {bundle} is not the absolute path of a built VST3 or LV2 bundle")
        return 1

    status = run_with_private_shared_memory()
    if status is not None:
        return status

    with tempfile.TemporaryDirectory(prefix="cuetrail-gui-") as root:
        log_path = Path(root) / "ardour.log"
        with open(log_path, "w") as log:
            try:
                check(bundle, Path(root), log)
            except Failure as failure:
                print(f"FAIL: {failure}")
                print(f"--- Ardour's output ---\n{log_path.read_text(errors='replace')[-4000:]}")
                return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
