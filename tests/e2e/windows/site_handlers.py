"""Site handler of the window tests.

/windows/wait?for=NAME holds its answer until the test creates NAME in the site's folder
(bounded), so that a page waits for the test to finish looking at the window from outside."""

import os
import re
import time


def handle(req):
    if req.path != "/windows/wait":
        return None
    name = req.params.get("for", [""])[0]
    if not re.fullmatch(r"[a-z0-9-]+", name):
        return 400, {"Content-Type": "text/plain"}, "bad name"
    flag = os.path.join(req.site.dir, name)
    deadline = time.monotonic() + 60
    while not os.path.exists(flag) and time.monotonic() < deadline and not req.stopping.is_set():
        time.sleep(0.02)  # waits for the test's flag file
    return (200 if os.path.exists(flag) else 504), {"Content-Type": "text/plain"}, name
