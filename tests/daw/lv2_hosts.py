"""What the checks of Cuetrail.lv2 in its hosts share: the environment that a
host runs in, beside a JACK server of the check's own, and what a user does
in Cuetrail's window there."""

import os
import tempfile
import time
from pathlib import Path

from ardour_gui_check import Failure, xdotool


def host_environment(root, lv2_bundle, server_name, **settings):
    """A home of the check's own, the bundle's folder as the only LV2 folder,
    and the name of the check's JACK server."""
    home = root / "home"
    home.mkdir(exist_ok=True)
    environment = dict(os.environ)
    environment.update(HOME=str(home), LV2_PATH=str(lv2_bundle.parent),
                       JACK_DEFAULT_SERVER=f"{server_name}-{os.getpid()}", JACK_NO_AUDIO_RESERVATION="1",
                       **settings)
    return environment


def add_at_playhead(text):
    """Ctrl+Return in the lane adds a marker at the playhead and opens its text."""
    xdotool("key", "ctrl+Return")
    time.sleep(0.4)
    xdotool("type", "--delay", "60", text)
    xdotool("key", "Return")
    time.sleep(0.4)


def described(markers):
    return "; ".join(f"{'chord' if chord else 'note'} {text!r} at beat {beat:.4f}" for beat, text, chord in markers)


def is_lv2_bundle(path):
    return path.is_absolute() and (path / "manifest.ttl").is_file()


def run_in_folder_of_its_own(check, arguments, prefix, host):
    """Runs check(*arguments, folder, log) in a temporary folder, the host's
    output going to a log there, which a failure prints the end of."""
    with tempfile.TemporaryDirectory(prefix=prefix) as root:
        log_path = Path(root) / "host.log"
        with open(log_path, "w") as log:
            try:
                check(*arguments, Path(root), log)
            except Failure as failure:
                print(f"FAIL: {failure}")
                print(f"--- {host}'s output ---\n{log_path.read_text(errors='replace')[-4000:]}")
                return 1
    return 0
