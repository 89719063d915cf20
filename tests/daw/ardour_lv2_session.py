#!/usr/bin/env python3
"""Moves a Cuetrail session in Ardour 7 from the VST3 plug-in to the LV2 one.

Drives Ardour headless through ardour7-lua, as the round trip does. A session
with the VST3 plug-in gets a song's markers written into its saved state and
is reopened, so that Ardour saves what the plug-in restored. A second session
holds the LV2 plug-in, which Ardour loads as it loads the VST3 one; the blob
of the first session's VST3 state is written into the LV2 state that Ardour
saved for it, the session is reopened and saved again, and the LV2 state in
that save must be the very blob, every marker in it.

Usage: ardour_lv2_session.py <absolute path of Cuetrail.vst3> <absolute path of Cuetrail.lv2>
Exits 77 (registered as the test's skip code) where Ardour is not installed.
"""

import shutil
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from ardour_round_trip import (LUA_TOOL, SCANNER, SKIP, Failure, cuetrail_processor,  # noqa: E402
                               isolated_environment, report, run_session_script, saved_component_state,
                               scan, split_component_state, state_blob, write_component_state)
from lv2_state import PLUGIN_URI, STATE_KEY, blob_in_turtle, encode, markers_in_blob  # noqa: E402

# A song's markers: notes and chords, a text beyond ASCII and characters that
# XML escapes, a beat that needs seventeen digits.
SONG_XML = (b'<?xml version="1.0" encoding="UTF-8"?> <CuetrailState>'
            b'<Note ppq="0.0" text="Count-in &amp; &quot;click&quot;" chord="0"/>'
            b'<Note ppq="4.0" text="Verse 1 &#8212; &#12354;" chord="0"/>'
            b'<Note ppq="4.0" text="Am7" chord="1"/>'
            b'<Note ppq="10.5" text="F/A" chord="1"/>'
            b'<Note ppq="0.30000000000000004" text="Dm7b5" chord="1"/>'
            b'<Note ppq="24.0" text="Chorus" chord="0"/></CuetrailState>')


def lv2_state_file(folder):
    """The LV2 state that the session file names for the plug-in: Ardour
    writes each state that differs from the last into a folder of its own."""
    processor = cuetrail_processor(folder, "lv2", PLUGIN_URI)
    state = processor.find("lv2")
    if state is None or not state.get("state-dir"):
        raise Failure("the saved Cuetrail LV2 processor names no state folder")
    return folder / "plugins" / processor.get("id") / state.get("state-dir") / "state.ttl"


def write_lv2_blob(state_file, blob):
    turtle = state_file.read_text(encoding="utf-8")
    old = blob_in_turtle(turtle)
    old_text, new_text = f'"{encode(old)}"', f'"{encode(blob)}"'
    if turtle.count(old_text) != 1:
        raise Failure(f"the state string is not unique in {state_file}")
    state_file.write_text(turtle.replace(old_text, new_text), encoding="utf-8")


def move(vst3_bundle, lv2_bundle, root):
    environment = isolated_environment(root, vst3_bundle)
    environment["LV2_PATH"] = str(lv2_bundle.parent)
    scan(vst3_bundle, environment)

    vst3_folder = root / "vst3-session"
    run_session_script("create_session.lua", vst3_folder, environment)
    _, private_record = split_component_state(saved_component_state(vst3_folder))
    write_component_state(vst3_folder, state_blob(SONG_XML) + private_record)
    run_session_script("reopen_session.lua", vst3_folder, environment)
    moved, _ = split_component_state(saved_component_state(vst3_folder))
    if moved != state_blob(SONG_XML):
        raise Failure(f"the VST3 session saved {moved!r}")
    report(f"the VST3 session saved {len(markers_in_blob(moved))} markers")

    lv2_folder = root / "lv2-session"
    run_session_script("create_session.lua", lv2_folder, environment, "LV2")
    report("Ardour loads the LV2 plug-in on a stereo track as it loads the VST3 one")
    write_lv2_blob(lv2_state_file(lv2_folder), moved)
    run_session_script("reopen_session.lua", lv2_folder, environment, "LV2")

    state_file = lv2_state_file(lv2_folder)
    resaved = blob_in_turtle(state_file.read_text(encoding="utf-8"))
    if resaved != moved:
        raise Failure(f"after reopening, the LV2 state under {STATE_KEY} is\n  {resaved!r}\nnot\n  {moved!r}")
    report(f"the LV2 session saved the VST3 session's blob byte for byte ({state_file.relative_to(lv2_folder)}): "
           + "; ".join(f"{'chord' if chord else 'note'} {text!r} at beat {beat:g}"
                       for beat, text, chord in markers_in_blob(resaved)))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    vst3_bundle, lv2_bundle = Path(sys.argv[1]), Path(sys.argv[2])

    if shutil.which(LUA_TOOL) is None or not SCANNER.is_file():
        print(f"SKIP: Ardour 7 is not installed ({LUA_TOOL} or {SCANNER} is missing); "
              "scripts/test.sh installs the Debian package 'ardour'")
        return SKIP
    if not vst3_bundle.is_absolute() or not (vst3_bundle / "Contents").is_dir():
        print(f"FAIL: {vst3_bundle} is not the absolute path of a built VST3 bundle")
        return 1
    if not lv2_bundle.is_absolute() or not (lv2_bundle / "manifest.ttl").is_file():
        print(f"FAIL: {lv2_bundle} is not the absolute path of a built LV2 bundle")
        return 1

    with tempfile.TemporaryDirectory(prefix="cuetrail-daw-lv2-") as root:
        try:
            move(vst3_bundle, lv2_bundle, Path(root))
        except Failure as failure:
            print(f"FAIL: {failure}")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
