#!/usr/bin/env python3
"""Lets Audacity find Cuetrail.lv2, as a new user's Audacity does.

Audacity checks each plug-in that it finds by making an instance of it in a
process of its own, and offers in its effect menus and as a track's realtime
effect only the plug-ins that pass; its registry of plug-ins records the
outcome. The check starts Audacity with a home of its own and the bundle's
folder as its only LV2 folder, and waits until the registry holds Cuetrail as
a valid, enabled realtime effect.

Audacity 3.2 hands the plug-in its longest block as an atom:Int of eight
bytes, which the framework's LV2 wrapper refused; the plug-in reads it at its
size (source/lv2/Lv2BlockLength.h).

Run it on a desktop:
    scripts/desktop tests/daw/audacity_lv2_check.py <absolute path of Cuetrail.lv2>

Exits 77 (the test's skip code) where Audacity or a display are missing.
"""

import configparser
import os
import shutil
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from ardour_round_trip import SKIP, Failure  # noqa: E402
from lv2_hosts import is_lv2_bundle, run_in_folder_of_its_own  # noqa: E402
from lv2_state import PLUGIN_URI  # noqa: E402

AUDACITY = "audacity"
CHECK_SECONDS = 120

SETTINGS = """PrefsVersion=1.1.1r1
[Directories]
TempDir={temporary}
[SamplingRate]
DefaultProjectSampleRate=48000
"""


def report(text):
    print(f"cuetrail-audacity: {text}", flush=True)


def cuetrail_entry(registry):
    """Cuetrail's section of Audacity's registry of plug-ins, once it has
    checked it (before that, its section is a stub)."""
    if not registry.is_file():
        return None
    parser = configparser.RawConfigParser(strict=False, interpolation=None)
    try:
        parser.read_string("[top]\n" + registry.read_text(encoding="utf-8", errors="replace"))
    except configparser.Error:
        return None  # being written
    for name in parser.sections():
        section = parser[name]
        if name.startswith("pluginregistry/Effect/") and section.get("Path") == PLUGIN_URI:
            return section
    return None


def check(bundle, root, log):
    home = root / "home"
    config = home / ".config" / "audacity"
    config.mkdir(parents=True)
    (root / "temporary").mkdir()
    (config / "audacity.cfg").write_text(SETTINGS.format(temporary=root / "temporary"))
    environment = dict(os.environ, HOME=str(home), LV2_PATH=str(bundle.parent))

    process = subprocess.Popen([AUDACITY], cwd=root, env=environment, stdout=log, stderr=subprocess.STDOUT,
                               start_new_session=True)
    try:
        registry = config / "pluginregistry.cfg"
        end = time.monotonic() + CHECK_SECONDS
        while time.monotonic() < end:
            if process.poll() is not None:
                raise Failure(f"Audacity ended with {process.returncode}")
            entry = cuetrail_entry(registry)
            if entry is not None and entry.get("Valid") is not None:
                break
            time.sleep(0.5)
        else:
            raise Failure(f"Audacity did not check Cuetrail within {CHECK_SECONDS} s")

        described = ", ".join(f"{key}={entry.get(key)}" for key in ("Name", "Vendor", "Valid", "Enabled", "EffectRealtime"))
        if entry.get("Valid") != "1" or entry.get("Enabled") != "1" or entry.get("EffectRealtime") != "1":
            raise Failure(f"Audacity's registry holds Cuetrail as {described}: it would not offer it")
        report(f"Audacity made an instance of Cuetrail and offers it as a realtime effect ({described})")
    finally:
        os.killpg(process.pid, 9)
        process.wait()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    bundle = Path(sys.argv[1])

    if shutil.which(AUDACITY) is None:
        print("SKIP: audacity missing; scripts/test.sh installs it")
        return SKIP
    if not os.environ.get("DISPLAY"):
        print("SKIP: no display; run this under scripts/desktop")
        return SKIP
    if not is_lv2_bundle(bundle):
        print(f"FAIL: {bundle} is not the absolute path of a built LV2 bundle")
        return 1

    return run_in_folder_of_its_own(check, (bundle,), "cuetrail-audacity-", "Audacity")


if __name__ == "__main__":
    sys.exit(main())
