"""Window control, further windows and second instances, end to end: the real binary in real
WebKitGTK windows under Xvfb with a window manager, on the test site inside its network
namespace. The pages (tests/fixtures/site/pages/windows/) make the calls and report what the
framework says of their window; the test also looks at the windows from the X server."""

import os
import re
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.environ.get("TOVEL_FIXTURES_DIR", os.path.join(os.path.dirname(__file__), "../../fixtures")))
import harness  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
APP = "https://app.tovel.example"
PANEL = f"{APP}/app/pos?standalone=1&sv=1.0.0.12"
# Outside the maker's domain, with a certificate of the test authority: refused by the address
# check, not by TLS.
FOREIGN = "elsewhere.test"


def ok(value):
    return {"ok": value}


def err(text):
    return {"err": text, "type": "string"}


def acl(key):
    return err(f"Command {key} not allowed by ACL")


class WindowsTestCase(harness.ShellTestCase):
    site_hosts = (FOREIGN,)
    site_handlers = (os.path.join(HERE, "site_handlers.py"),)

    def setUp(self):
        super().setUp()
        # Maximizing, full screen and frames mean something only under a window manager.
        self.run_program(["openbox", "--sm-disable"], name="openbox")
        self.until(lambda: "window id" in self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"),
                   "the window manager to start")

    def x(self, *argv):
        done = subprocess.run(self.env.net.exec_argv(list(argv)), env=self.env.env({"LC_ALL": "C.UTF-8"}),
                              capture_output=True, text=True, timeout=30)
        return done.stdout

    def until(self, condition, what, timeout=30):
        deadline = time.monotonic() + timeout
        while not (found := condition()):
            if time.monotonic() > deadline:
                self.fail(f"timed out after {timeout} s waiting for {what}")
            time.sleep(0.05)  # polls the X server until the bound
        return found

    def clients(self):
        """{window id: (title, pid)} of every window the window manager manages."""
        out = {}
        for wid in re.findall(r"0x[0-9a-f]+", self.x("xprop", "-root", "_NET_CLIENT_LIST")):
            props = self.x("xprop", "-id", wid, "_NET_WM_NAME", "_NET_WM_PID")
            title = re.search(r'_NET_WM_NAME\(UTF8_STRING\) = "(.*)"', props)
            pid = re.search(r"_NET_WM_PID\(CARDINAL\) = (\d+)", props)
            out[wid] = (title.group(1) if title else None, int(pid.group(1)) if pid else None)
        return out

    def geometry(self, wid):
        """(x, y, width, height) of the client area on the screen."""
        info = self.x("xwininfo", "-id", wid)
        value = lambda name: int(re.search(rf"{name}:\s+(-?\d+)", info).group(1))  # noqa: E731
        return value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height")

    def release(self, name):
        """Lets the page that waits on /windows/wait?for=NAME go on."""
        open(os.path.join(self.env.net.dir, name), "w").close()

    def report_of(self, kind, timeout=60):
        def match(r):
            return r["body"].get("kind") in (kind, "error")
        body = self.wait_for_report(match, timeout=timeout, what=f"the {kind} report")["body"]
        self.assertNotEqual(body["kind"], "error", body["data"])
        return body["data"]

    def start(self, case):
        return self.run_shell([f"{APP}/windows/main.html?case={case}"], env={"LANG": "C"})


class WindowCtlTest(WindowsTestCase):
    def test_each_op_changes_the_calling_window(self):
        shell = self.start("ctl")
        sized = self.report_of("ctl-sized")
        self.assertEqual(sized["initial"]["maximized"], True)
        self.assertEqual(sized["fullscreen"], ok(None))
        # "size" on a maximized window made full screen leaves full screen, restores it and sets
        # the inner size. (While full screen, the window manager reports it as not maximized.)
        self.assertEqual(sized["full"]["fullscreen"], True, sized)
        self.assertEqual(sized["size"], ok(None))
        self.assertEqual(sized["sized"]["inner"], {"width": 900, "height": 600})
        # ... and centres it on the 1280 x 800 screen (the frame makes up the difference).
        (wid,) = [w for w, (_, pid) in self.clients().items() if pid == shell.pid]
        x, y, width, height = self.geometry(wid)
        self.assertEqual((width, height), (900, 600))
        self.assertAlmostEqual(x + width / 2, 640, delta=20)
        self.assertAlmostEqual(y + height / 2, 400, delta=40)
        self.release("ctl-sized")

        done = self.report_of("ctl-done")
        for op in ("frameless", "framed", "maximize"):
            self.assertEqual(done[op], ok(None), op)
        self.assertEqual(done["bare"]["outer"], done["bare"]["inner"])
        self.assertEqual(done["maximized"]["maximized"], True)
        expected = {
            "letter_case": err("tovel_window_ctl: unknown op"),
            "empty_op": err("tovel_window_ctl: unknown op"),
            "no_op": err("tovel_window_ctl: argument op: missing"),
            "number_op": err("tovel_window_ctl: argument op: expected a string, got a number"),
            "close_text_width": err("tovel_window_ctl: argument width: expected a number, got a string"),
            "size_text_height": err("tovel_window_ctl: argument height: expected a number, got a boolean"),
        }
        self.assertEqual(done["refused"], expected)
        # None of them changed the window: the close with a bad width did not close it, the
        # failed sizes left it maximized.
        self.assertEqual(done["after_refused"]["maximized"], True)
        self.assertEqual(done["after_refused"]["visible"], True)
        # "close" closes it; the last window gone, the shell ends normally.
        self.assertEqual(shell.wait_for_exit(), 0, shell.describe())


class FurtherWindowsTest(WindowsTestCase):
    def assert_further_window_script(self, snapshot):
        """The panel-address snippet with the built-in address, then the page bridge; no boot
        language, which only the main window gets."""
        globals_ = snapshot["globals"]
        self.assertEqual(globals_["__TL_PANEL_URL"]["value"], PANEL)
        self.assertEqual(globals_["__TOVEL_DESKTOP_BRIDGE_INSTALLED__"]["value"], True)
        self.assertFalse(globals_["__TL_BOOT_LANG"]["present"])

    def test_labels_decide_access_and_an_open_label_comes_forward(self):
        shell = self.start("further")
        opened = self.report_of("further-opened")
        self.assertEqual(opened["refused"], {
            "open_foreign": err("tovel_open_window: foreign host refused"),
            "open_subdomain": err("tovel_open_window: foreign host refused"),
            "open_http": err("tovel_open_window: foreign host refused"),
            "open_bare_path": err("tovel_open_window: bad address"),
            "open_no_url": err("tovel_open_window: argument url: missing"),
            "open_text_width": err("tovel_open_window: argument width: expected a number, got a string"),
            "app_foreign": err("foreign host refused"),
            "app_subdomain": err("foreign host refused"),
            "app_http": err("foreign host refused"),
            "app_bare_path": err("bad address"),
        })
        self.assertEqual((opened["permission"], opened["game"], opened["battle"]), (ok(None),) * 3)

        # A further window has no permission handler: its page's location request is refused,
        # where the main window would let it through for the application host.
        permission = self.wait_for_report(lambda r: r["body"].get("kind") == "permission",
                                          what="the permission page's report")["body"]["data"]
        self.assertEqual(permission["outcome"], "denied", permission)

        # The default label (opened on another port of the application host, which the address
        # check accepts): every call of its page is refused by the access check, the page
        # bridge's panel address is the built-in one, and its size was raised to the least.
        game = self.report_of("further-game")
        for label, outcome in game["calls"].items():
            command = {"app_name": "plugin:app|name", "title": "plugin:window|title",
                       "ready": "tovel_app_ready", "gate": "tovel_gate_open", "speech": "tts_available",
                       "front": "tovel_window_ctl", "open": "tovel_open_window",
                       "update_begin": "tovel_update_begin", "update_chunk": "tovel_update_chunk",
                       "update_install": "tovel_update_install"}[label]
            self.assertEqual(outcome, acl(command), label)
        self.assert_further_window_script(game["snapshot"])
        self.assertEqual(game["snapshot"]["inner"], {"width": 480, "height": 360})

        # "tovel-battle-1" may call commands, but the own-page commands still turn it away, and its size rule is the window's own.
        battle = self.report_of("further-battle")
        calls = battle["calls"]
        self.assertEqual(calls["app_name"], ok("Tovel-pos"))
        self.assertEqual(calls["title"], ok("Battle"))
        self.assertEqual(calls["front"], ok(None))
        self.assertEqual(calls["ready"], err("ready: not the application's own page"))
        self.assertEqual(calls["gate"], err("gate: not the application's own page"))
        for name in ("update_begin", "update_chunk", "update_install"):
            self.assertEqual(calls[name], err("not the application's own page"), name)
        self.assert_further_window_script(battle["snapshot"])
        self.assertEqual(battle["size"], ok(None))
        self.assertEqual(battle["sized"]["inner"], {"width": 320, "height": 240})
        titles = sorted(title for title, pid in self.clients().values() if pid == shell.pid)
        self.assertEqual(titles, ["Battle", "POS", "tovel", "tovel"])

        # The main window takes the focus back; asking for the open label again brings that
        # window forward and loads nothing, and a foreign address is refused even then.
        before = len(self.site.reports())
        self.release("front-main")
        fronted = self.report_of("further-fronted")
        self.assertEqual(fronted["front"], ok(None))
        self.assertEqual(fronted["again"], ok(None))
        self.assertEqual(fronted["again_foreign"], err("tovel_open_window: foreign host refused"))
        self.site.wait_for_report(lambda r: r["body"].get("kind") == "further-focus", 30, before,
                                  "the focus in the battle window")
        self.assertFalse([q for q in self.requests() if "case=again" in q.get("query", "")])
        self.assertEqual(len([r for r in self.reports() if r["body"].get("kind") == "further-battle"]), 1)

        # "close" from the further window closes that window only.
        self.release("close-battle")
        self.until(lambda: "Battle" not in [t for t, _ in self.clients().values()], "the battle window to close")
        self.assertIsNone(shell.returncode)


class SecondInstanceTest(WindowsTestCase):
    def test_second_instance_opens_its_own_main_window(self):
        shell = self.start("second")
        self.assertEqual(self.report_of("second-asked")["asked"], ok(None))
        # The new process was given the address as the parser writes it, took it as its start
        # address, and is the own page in its own main window.
        second = self.report_of("second-ready")
        address = f"{APP}/windows/second.html?from=first"
        self.assertEqual(second["snapshot"]["href"], address)
        self.assertEqual(second["snapshot"]["globals"]["__TL_PANEL_URL"]["value"], address)
        self.assertEqual(second["ready"], ok(None))
        pids = {pid for _, pid in self.until(lambda: len(self.clients()) == 2 and self.clients(),
                                              "both main windows").values()}
        self.assertIn(shell.pid, pids)
        self.assertEqual(len(pids), 2)
        # This instance runs on and still answers its page.
        self.release("first-alive")
        self.assertEqual(self.report_of("first-alive")["name"], ok("Tovel-pos"))
        self.assertIsNone(shell.returncode)


if __name__ == "__main__":
    unittest.main()
