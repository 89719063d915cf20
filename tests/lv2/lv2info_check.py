#!/usr/bin/env python3
"""Lists Cuetrail.lv2 with lilv's own tools, as a new user would find it.

lv2ls must list the plug-in's URI in the bundle's folder, and lv2info must
show it with its UI, the features that it needs, its state interface and its
ports: stereo audio in and out, the event input and output, and the latency,
free-wheeling and enabled controls. The event input declares the time
positions that hosts send only to inputs that take them.

Usage: lv2info_check.py <absolute path of Cuetrail.lv2>
Exits 77 (the test's skip code) where lilv's tools are missing.
"""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

SKIP = 77
URI = "urn:brindlecraft:cuetrail"
LV2 = "http://lv2plug.in/ns/lv2core#"

EXPECTED_LINES = [
    "Name:              Cuetrail",
    "Class:             Plugin",
    "Author:            Brindlecraft",
    "Has latency:       yes, reported by port 6",
    f"{URI}:UI",
    "Class:  http://lv2plug.in/ns/extensions/ui#X11UI",
    "Extension Data:    http://lv2plug.in/ns/ext/state#interface",
]
REQUIRED_FEATURES = {
    "http://lv2plug.in/ns/ext/options#options",
    "http://lv2plug.in/ns/ext/urid#map",
    "http://lv2plug.in/ns/ext/buf-size#boundedBlockLength",
}
# Index: symbol, the port's types, its designation.
PORTS = {
    0: ("audio_in_1", {LV2 + "AudioPort", LV2 + "InputPort"}, "http://lv2plug.in/ns/ext/port-groups#left"),
    1: ("audio_in_2", {LV2 + "AudioPort", LV2 + "InputPort"}, "http://lv2plug.in/ns/ext/port-groups#right"),
    2: ("audio_out_1", {LV2 + "AudioPort", LV2 + "OutputPort"}, "http://lv2plug.in/ns/ext/port-groups#left"),
    3: ("audio_out_2", {LV2 + "AudioPort", LV2 + "OutputPort"}, "http://lv2plug.in/ns/ext/port-groups#right"),
    4: ("in", {"http://lv2plug.in/ns/ext/atom#AtomPort", LV2 + "InputPort"}, LV2 + "control"),
    5: ("out", {"http://lv2plug.in/ns/ext/atom#AtomPort", LV2 + "OutputPort"}, LV2 + "control"),
    6: ("latency", {LV2 + "ControlPort", LV2 + "OutputPort"}, LV2 + "latency"),
    7: ("freeWheeling", {LV2 + "ControlPort", LV2 + "InputPort"}, LV2 + "freeWheeling"),
    8: ("enabled", {LV2 + "ControlPort", LV2 + "InputPort"}, LV2 + "enabled"),
}


class Failure(Exception):
    pass


def run(tool, *arguments, folder):
    environment = dict(os.environ, LV2_PATH=str(folder))
    result = subprocess.run([tool, *arguments], env=environment, capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        raise Failure(f"{tool} exited with {result.returncode}: {result.stderr.strip()}")
    return result.stdout


def ports_in(listing):
    """Each port's symbol, types and designation, by index. A field's further
    values follow on lines of their own."""
    parts = re.split(r"\n\s*Port (\d+):\n", listing)
    ports = {}
    for index, block in zip(parts[1::2], parts[2::2]):
        port = {"types": set()}
        key = None
        for line in block.splitlines():
            field = re.match(r"\s+(\w[\w ]*):\s+(\S.*)$", line)
            if field:
                key, value = field.groups()
            elif line.strip() and key:
                value = line.strip()
            else:
                continue
            if key == "Type":
                port["types"].add(value)
            else:
                port.setdefault(key, value)
        ports[int(index)] = port
    return ports


def required_features_in(listing):
    match = re.search(r"Required Features: (.*?)\n\s*Optional Features:", listing, re.DOTALL)
    return set(match.group(1).split()) if match else set()


def check(bundle):
    folder = bundle.parent
    if URI not in run("lv2ls", folder=folder).split():
        raise Failure(f"lv2ls does not list {URI}")
    print(f"cuetrail-lv2: lv2ls lists {URI}")

    listing = run("lv2info", URI, folder=folder)
    missing = [line for line in EXPECTED_LINES if line not in listing]
    if missing:
        raise Failure("lv2info does not show: " + " / ".join(missing) + "\n" + listing)
    if required_features_in(listing) != REQUIRED_FEATURES:
        raise Failure(f"lv2info lists the required features {required_features_in(listing)}")

    ports = ports_in(listing)
    for index, (symbol, types, designation) in PORTS.items():
        port = ports.get(index, {})
        if port.get("Symbol") != symbol or port.get("types") != types or port.get("Designation") != designation:
            raise Failure(f"port {index} is {port}, not {symbol} {types} {designation}")
    if len(ports) != len(PORTS):
        raise Failure(f"lv2info lists {len(ports)} ports, not {len(PORTS)}")
    print("cuetrail-lv2: lv2info shows the X11 UI, the state interface, the required features and the nine ports")

    description = (bundle / "dsp.ttl").read_text()
    event_input = re.search(r"\[\s*a lv2:InputPort , atom:AtomPort ;(.*?)\]", description, re.DOTALL)
    if event_input is None or "time:Position" not in event_input.group(1):
        raise Failure("the event input does not declare that it takes time:Position")
    print("cuetrail-lv2: the event input takes the host's time positions")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    bundle = Path(sys.argv[1])

    missing = [tool for tool in ("lv2ls", "lv2info") if shutil.which(tool) is None]
    if missing:
        print(f"SKIP: {', '.join(missing)} missing; scripts/test.sh installs the Debian package 'lilv-utils'")
        return SKIP
    if not bundle.is_absolute() or not (bundle / "manifest.ttl").is_file():
        print(f"FAIL: {bundle} is not the absolute path of a built LV2 bundle")
        return 1

    try:
        check(bundle)
    except Failure as failure:
        print(f"FAIL: {failure}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
