"""Site handler of the update tests: /update/payload?name=NAME serves the file NAME that the
test wrote into the site's folder, so the installer a page hands over is one the test made."""

import os
import re


def handle(req):
    if req.path != "/update/payload":
        return None
    name = req.params.get("name", [""])[0]
    path = os.path.join(req.site.dir, "payload-" + name)
    if not re.fullmatch(r"[a-z0-9-]+", name) or not os.path.isfile(path):
        return 404, {"Content-Type": "text/plain"}, "no such payload"
    with open(path, "rb") as f:
        return 200, {"Content-Type": "application/octet-stream"}, f.read()
