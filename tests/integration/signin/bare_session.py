#!/usr/bin/env python3
"""Runs a command with a fresh HOME and XDG_RUNTIME_DIR and either a private
session bus on which nothing provides a Secret Service (--bus) or no session
bus at all (--no-bus), for the secret-store failure cases.

    bare_session.py FIXTURES_DIR (--bus | --no-bus) -- CMD ARGS...
"""

import os
import shutil
import subprocess
import sys
import tempfile


def main(argv):
    if len(argv) < 4 or argv[1] not in ("--bus", "--no-bus") or argv[2] != "--":
        print(__doc__, file=sys.stderr)
        return 2
    fixtures, mode, cmd = argv[0], argv[1], argv[3:]
    sys.path.insert(0, fixtures)
    from bus import SessionBus  # noqa: E402

    folder = tempfile.mkdtemp(prefix="tovel-bare-session-")
    try:
        env = {k: v for k, v in os.environ.items() if k not in ("DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY")}
        env["HOME"] = os.path.join(folder, "home")
        env["XDG_RUNTIME_DIR"] = os.path.join(folder, "run")
        os.mkdir(env["HOME"], 0o700)
        os.mkdir(env["XDG_RUNTIME_DIR"], 0o700)
        if mode == "--bus":
            with SessionBus() as bus:
                env["DBUS_SESSION_BUS_ADDRESS"] = bus.address
                return subprocess.run(cmd, env=env).returncode
        return subprocess.run(cmd, env=env).returncode
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
