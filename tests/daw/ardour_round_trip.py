#!/usr/bin/env python3
"""Drives Ardour 7 headless through a session round trip with Cuetrail.

A first ardour7-lua process creates a session with Cuetrail on a stereo track,
rolls and saves it. Known markers are then written into the plug-in's saved
state, a second process reopens the session, rolls and saves again, and the
plug-in's state in that save must be exactly the markers that were written.

Usage: ardour_round_trip.py <absolute path of Cuetrail.vst3>
Exits 77 (registered as the test's skip code) where Ardour is not installed.
"""

import base64
import hashlib
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
from pathlib import Path

SKIP = 77
ARDOUR_LIBRARIES = Path("/usr/lib/ardour7")
SCANNER = ARDOUR_LIBRARIES / "ardour-vst3-scanner"
LUA_TOOL = "ardour7-lua"
RUN_TIMEOUT_SECONDS = 120
UNIQUE_ID = "ABCDEF019182FAEB42776B6643754C78"
SESSION_NAME = "cuetrail-round-trip"
SCRIPTS = Path(__file__).resolve().parent

KNOWN_XML = (b'<?xml version="1.0" encoding="UTF-8"?> <CuetrailState>'
             b'<Note ppq="4.0" text="Intro" chord="0"/>'
             b'<Note ppq="8.5" text="Dm7" chord="1"/></CuetrailState>')
EMPTY_XML = b'<?xml version="1.0" encoding="UTF-8"?> <CuetrailState/>'
JUCE_PRIVATE_MAGIC = b"JUCEPrivateData"


class Failure(Exception):
    pass


def state_blob(xml):
    return b"VC2!" + struct.pack("<I", len(xml)) + xml + b"\0"


def report(text):
    print(f"cuetrail-daw: {text}", flush=True)


# --- Ardour processes -------------------------------------------------------

def isolated_environment(root, bundle):
    home = root / "home"
    environment = dict(os.environ)
    environment.update(HOME=str(home),
                       XDG_CONFIG_HOME=str(home / "config"),
                       XDG_CACHE_HOME=str(home / "cache"),
                       VST3_PATH=str(bundle.parent))
    for folder in (home / "config", home / "cache"):
        folder.mkdir(parents=True)
    return environment


def run_bounded(command, environment, what):
    """Runs a command in its own process group, killed whole on timeout."""
    process = subprocess.Popen(command, env=environment, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True, errors="replace",
                               start_new_session=True)
    try:
        output, _ = process.communicate(timeout=RUN_TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        output, _ = process.communicate()
        print(output)
        raise Failure(f"{what} did not finish within {RUN_TIMEOUT_SECONDS} s")

    for line in output.splitlines():
        print(f"  | {line}")
    if process.returncode != 0:
        raise Failure(f"{what} exited with {process.returncode}")
    return output


# Ardour and the plug-in's framework announce their trouble on the console
# even where the script carries on, so any such line fails the run.
COMPLAINTS = [
    re.compile(r"^\[ERROR\]"),
    re.compile(r"^\[WARNING\].*(plug-?in|vst|cuetrail)", re.IGNORECASE),
    re.compile(r"JUCE Assertion failure"),
]


def check_quiet(output, what):
    complaints = [line for line in output.splitlines()
                  if any(pattern.search(line) for pattern in COMPLAINTS)]
    if complaints:
        raise Failure(f"{what} reported: " + " / ".join(complaints))


def scan(bundle, environment):
    module = bundle / "Contents" / "x86_64-linux" / "Cuetrail.so"
    scanner_environment = dict(environment, LD_LIBRARY_PATH=str(ARDOUR_LIBRARIES))
    output = run_bounded([str(SCANNER), "-f", "-q", str(bundle)], scanner_environment, "the VST3 scanner")
    check_quiet(output, "the VST3 scanner")

    # The scanner exits 0 even when it cannot load the module: only its cache
    # entry, named by the module path's SHA-1, shows that the scan worked.
    key = hashlib.sha1(str(module).encode()).hexdigest()
    cache = Path(environment["XDG_CACHE_HOME"]) / "ardour7" / "vst" / f"{key}.v3i"
    if not cache.is_file():
        raise Failure(f"the VST3 scanner wrote no cache entry {cache}")

    info = ElementTree.parse(cache).getroot().find("VST3Info")
    if info is None or info.get("uid") != UNIQUE_ID or info.get("name") != "Cuetrail":
        raise Failure(f"the scanner's cache entry does not describe Cuetrail: {cache.read_text()}")
    report(f"scanned {module.name}: {info.get('n_inputs')} in, {info.get('n_outputs')} out")


def run_session_script(script, folder, environment, plugin_format="VST3"):
    what = f"ardour7-lua {script} ({plugin_format})"
    output = run_bounded([LUA_TOOL, str(SCRIPTS / script), str(SCRIPTS / "session_common.lua"),
                          str(folder), SESSION_NAME, plugin_format], environment, what)
    check_quiet(output, what)
    if "cuetrail-daw: done" not in output.splitlines():
        raise Failure(f"{what} stopped before its end")


# --- The saved plug-in state --------------------------------------------------

class PresetContainer:
    """The .vstpreset container in which Ardour saves a VST3 plug-in's state:
    "VST3", a version, the class id, the offset of the chunk list, the chunks'
    data, then "List" with the id, offset and size of each chunk."""

    HEADER = struct.Struct("<4si32sq")
    ENTRY = struct.Struct("<4sqq")

    def __init__(self, data):
        magic, self.version, self.class_id, list_offset = self.HEADER.unpack_from(data)
        if magic != b"VST3" or data[list_offset:list_offset + 4] != b"List":
            raise Failure("the plug-in's saved chunk is not a VST3 preset container")

        (count,) = struct.unpack_from("<i", data, list_offset + 4)
        self.chunks = {}
        for index in range(count):
            chunk_id, offset, size = self.ENTRY.unpack_from(data, list_offset + 8 + index * self.ENTRY.size)
            self.chunks[chunk_id.decode("ascii")] = data[offset:offset + size]

    def to_bytes(self):
        data = bytearray(self.HEADER.size)
        entries = []
        for chunk_id, chunk in self.chunks.items():
            entries.append(self.ENTRY.pack(chunk_id.encode("ascii"), len(data), len(chunk)))
            data += chunk
        self.HEADER.pack_into(data, 0, b"VST3", self.version, self.class_id, len(data))
        data += b"List" + struct.pack("<i", len(entries)) + b"".join(entries)
        return bytes(data)


def split_component_state(component):
    """Splits what IComponent::getState wrote into the plug-in's blob and the
    private record that the framework appends (it ends in its magic)."""
    if component[:4] != b"VC2!" or not component.endswith(JUCE_PRIVATE_MAGIC):
        raise Failure(f"the Comp chunk is not a Cuetrail state: {component!r}")
    (length,) = struct.unpack_from("<I", component, 4)
    end = 8 + length + 1
    return component[:end], component[end:]


def session_file(folder):
    return folder / f"{SESSION_NAME}.ardour"


def cuetrail_processor(folder, processor_type="vst3", unique_id=UNIQUE_ID):
    """The one Cuetrail processor of the saved session, active and stereo."""
    root = ElementTree.parse(session_file(folder)).getroot()
    processors = root.findall(f".//Processor[@type='{processor_type}'][@unique-id='{unique_id}']")
    if len(processors) != 1:
        raise Failure(f"the saved session holds {len(processors)} Cuetrail processors of type {processor_type}")
    processor = processors[0]
    if processor.get("active") != "1":
        raise Failure("the saved Cuetrail processor is not active")
    for configured in ("ConfiguredInput", "ConfiguredOutput"):
        channels = processor.find(f"{configured}/Channels[@type='audio']")
        if channels is None or channels.get("count") != "2":
            raise Failure(f"Cuetrail's {configured} is not stereo")
    return processor


def cuetrail_chunk_text(folder):
    processor = cuetrail_processor(folder)
    chunk = processor.find("vst3/chunk")
    if chunk is None or not chunk.text:
        raise Failure("the saved Cuetrail processor has no state chunk")
    return chunk.text.strip()


def saved_component_state(folder):
    return PresetContainer(base64.b64decode(cuetrail_chunk_text(folder), validate=True)).chunks.get("Comp", b"")


def write_component_state(folder, component):
    """Replaces the Comp chunk in the session file, leaving every other byte
    of the file as Ardour wrote it."""
    old_text = cuetrail_chunk_text(folder)
    container = PresetContainer(base64.b64decode(old_text, validate=True))
    container.chunks["Comp"] = component
    new_text = base64.b64encode(container.to_bytes()).decode("ascii")

    path = session_file(folder)
    document = path.read_text(encoding="utf-8")
    if document.count(old_text) != 1:
        raise Failure("the Cuetrail chunk's text is not unique in the session file")
    path.write_text(document.replace(old_text, new_text), encoding="utf-8")


# --- The round trip -----------------------------------------------------------

def round_trip(bundle, root):
    environment = isolated_environment(root, bundle)
    folder = root / "session"
    scan(bundle, environment)

    run_session_script("create_session.lua", folder, environment)
    blob, private_record = split_component_state(saved_component_state(folder))
    if blob != state_blob(EMPTY_XML):
        raise Failure(f"a new Cuetrail saved {blob!r}, not the empty state")
    report("first save holds the empty state")

    known = state_blob(KNOWN_XML) + private_record
    write_component_state(folder, known)
    if saved_component_state(folder) != known:
        raise Failure("writing the known markers into the session file failed")
    report("wrote two known markers into the saved session")

    run_session_script("reopen_session.lua", folder, environment)
    resaved = saved_component_state(folder)
    if resaved != known:
        raise Failure(f"after reopening, Cuetrail saved\n  {resaved!r}\nnot\n  {known!r}")
    report("the save after reopening holds the known markers byte for byte")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    bundle = Path(sys.argv[1])

    if shutil.which(LUA_TOOL) is None or not SCANNER.is_file():
        print(f"SKIP: Ardour 7 is not installed ({LUA_TOOL} or {SCANNER} is missing); "
              "scripts/test.sh installs the Debian package 'ardour'")
        return SKIP
    if not bundle.is_absolute() or not (bundle / "Contents").is_dir():
        print(f"FAIL: {bundle} is not the absolute path of a built VST3 bundle")
        return 1

    with tempfile.TemporaryDirectory(prefix="cuetrail-daw-") as root:
        try:
            round_trip(bundle, Path(root))
        except Failure as failure:
            print(f"FAIL: {failure}")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
