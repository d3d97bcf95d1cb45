"""Location and media requests are judged by the page that asks, end to end: the real binary
under Xvfb on the test site, with the secret store and a device sign-in directory of its own. A
page on another host signs the device out, so that the shell loads its start address on the
application host, and asks for the location while that load is on its way."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.environ.get("TOVEL_FIXTURES_DIR", os.path.join(os.path.dirname(__file__), "../../fixtures")))
import harness  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
APP = "app.tovel.example"


class PermissionRaceTest(harness.ShellTestCase):
    keyring = True
    site_pages = (os.path.join(HERE, "pages"),)
    site_handlers = (os.path.join(HERE, "permission_handler.py"),)

    def test_a_page_on_its_way_out_gets_no_location(self):
        release = os.path.join(self.env.dir, "release-start")
        signin_dir = tempfile.mkdtemp(prefix="signin-dir-", dir=self.env.dir)
        self.run_shell([f"https://{APP}/perm/start.html?release={release}"],
                       env={"LANG": "C", "TOVEL_SIGNIN_DIR": signin_dir})
        self.wait_for_report(lambda r: r["body"]["kind"] == "perm-race-ready", what="the racing page")
        reload = self.wait_for_request(lambda r: r["path"] == "/perm/start.html" and r["host"] == APP
                                       and len([q for q in self.requests() if q["path"] == "/perm/start.html"]) > 1,
                                       what="the shell's load of its start address after the sign-out")
        during = []

        def answered_during_the_load(r):
            if r["body"].get("kind") == "perm-race" and r["t"] > reload["t"]:
                during.append(r["body"]["data"])
            return len(during) >= 5

        self.wait_for_report(answered_during_the_load, what="location answers while the start address loads")
        with open(release, "w"):
            pass
        self.wait_for_report(lambda r: r["body"]["kind"] == "perm-arrived", what="the start address loaded")
        answers = [r["body"]["data"] for r in self.reports() if r["body"].get("kind") == "perm-race"]
        self.assertEqual({a["outcome"] for a in answers}, {"denied"}, answers)


if __name__ == "__main__":
    unittest.main()
