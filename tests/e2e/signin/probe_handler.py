"""Site handler for the sign-in end-to-end tests: hands commands that a test
queued to the probe page, one at a time.

The test appends JSON lines {"id", "who", "op", ...} to probe-commands.jsonl in
the test network's folder (next to the certificate folder the site is given);
GET /__probe/next?who=W answers the oldest command for W not yet handed out
(200, JSON), or 204 when there is none yet. Each command goes out once, so a
page that reloads picks up where the last one stopped.
"""

import json
import os
import threading

_lock = threading.Lock()
_handed_out = set()
_commands_path = None


def setup(site):
    global _commands_path
    _commands_path = os.path.join(os.path.dirname(site.certs_dir), "probe-commands.jsonl")


def _queued():
    try:
        with open(_commands_path, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return []
    # Only whole lines: the test may be writing the last one right now.
    return [json.loads(line) for line in data.split(b"\n")[:-1] if line.strip()]


def handle(req):
    if req.path != "/__probe/next":
        return None
    who = (req.params.get("who") or ["main"])[0]
    with _lock:
        for command in _queued():
            if command.get("who", "main") == who and command["id"] not in _handed_out:
                _handed_out.add(command["id"])
                return 200, {"Content-Type": "application/json"}, json.dumps(command)
    return 204, {}, b""
