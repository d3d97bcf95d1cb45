"""The shell's start-up, end to end: the real binary in a real window under Xvfb (with a
window manager), on the test site in its network namespace."""

import os
import re
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.environ.get("TOVEL_FIXTURES_DIR", os.path.join(os.path.dirname(__file__), "../../fixtures")))
import harness  # noqa: E402
import preload  # noqa: E402

APP = "app.tovel.example"
BUILTIN = f"https://{APP}/app/pos?standalone=1&sv=1.0.0.12"
PERSIAN_TITLE = "\u0635\u0646\u062f\u0648\u0642\u0650 \u0641\u0631\u0648\u0634"
HERE = os.path.dirname(os.path.abspath(__file__))
PROBE = os.environ.get("TOVEL_ENGINE_PROBE")

# A locale that is not installed is still a valid value of LANG; GTK's warning about it is
# harmless. Every run gets a definite locale of its own, so nothing leaks in from the caller.
NO_LOCALE = {"LC_ALL": None, "LC_MESSAGES": None, "LANGUAGE": None}


def read_text(path):
    try:
        with open(path) as f:
            return f.read()
    except FileNotFoundError:
        return ""


class StartupTest(harness.ShellTestCase):
    site_pages = (os.path.join(HERE, "pages"),)

    def setUp(self):
        super().setUp()
        # Maximizing and size hints mean something only under a window manager.
        self.run_program(["openbox", "--sm-disable"], name="openbox")
        self.wait_for_x(lambda: "window id" in self.xprop("-root", "_NET_SUPPORTING_WM_CHECK"),
                        "the window manager to start")

    # --- helpers -------------------------------------------------------------------------

    def x_run(self, *argv):
        env = self.env.env({"LC_ALL": "C.UTF-8"})
        done = subprocess.run(self.env.net.exec_argv(list(argv)), env=env, capture_output=True,
                              text=True, timeout=30)
        return done.stdout

    def xprop(self, *args):
        return self.x_run("xprop", *args)

    def wait_for_x(self, condition, what, timeout=30):
        deadline = time.monotonic() + timeout
        while not condition():
            if time.monotonic() > deadline:
                self.fail(f"timed out after {timeout} s waiting for {what}")
            time.sleep(0.05)  # polls the X server until the bound

    def shell_window(self, shell):
        """The X window id of the shell's toplevel, once the window manager manages it."""
        found = []

        def look():
            ids = re.findall(r"0x[0-9a-f]+", self.xprop("-root", "_NET_CLIENT_LIST"))
            for wid in ids:
                if re.search(rf"= {shell.pid}\b", self.xprop("-id", wid, "_NET_WM_PID")):
                    found.append(wid)
                    return True
            return False

        self.wait_for_x(look, "the shell's window")
        return found[0]

    def start(self, args=(), env=None, extra=None):
        """Starts the shell and returns (process, the panel page's first report)."""
        shell = self.run_shell(args, env={**NO_LOCALE, **(env or {}), **(extra or {})})
        report = self.wait_for_report(lambda r: r["body"]["kind"] == "panel", what="the panel page's report")
        return shell, report["body"]["data"]

    @staticmethod
    def global_value(seen, name):
        g = seen["globals"][name]
        return g.get("value") if g["present"] else "<absent>"

    # --- tests ---------------------------------------------------------------------------

    def test_panel_sees_start_address_boot_language_and_title(self):
        cases = [
            # (arguments, environment, start address the page sees, boot language, native title)
            ((), {"LANG": "fa_IR.UTF-8"}, BUILTIN, "fa", PERSIAN_TITLE),
            ((), {"LANG": "C"}, BUILTIN, "", "POS"),
            ((), {"LANG": "en_US.UTF-8", "LANGUAGE": "fa:en"}, BUILTIN, "en", PERSIAN_TITLE),
            # Given verbatim: the capitals in the host stay, the page itself loads normalised.
            ((f"https://APP.tovel.example/app/pos?standalone=1",), {"LANG": "de_DE"},
             "https://APP.tovel.example/app/pos?standalone=1", "de", "POS"),
        ]
        for args, env, panel_url, lang, title in cases:
            with self.subTest(args=args, env=env):
                shell, seen = self.start(args, env)
                self.assertEqual(self.global_value(seen, "__TL_PANEL_URL"), panel_url)
                self.assertEqual(self.global_value(seen, "__TL_BOOT_LANG"), lang)
                self.assertEqual(seen["host"], APP)
                wid = self.shell_window(shell)
                self.assertIn(f'_NET_WM_NAME = "{title}"', self.xprop("-id", wid, "-notype", "_NET_WM_NAME"))
                if args == () and lang == "fa":
                    shot = self.screenshot("main-window-panel.png")
                    print(f"\nscreenshot of the main window on the test panel: {shot}", file=sys.stderr)
                shell.kill()
                self._mark = self.site.mark()

    def test_start_address_on_another_host_or_scheme_falls_back(self):
        for arg in ("https://www.tovel.example/app/pos", f"http://{APP}/app/pos", f"https://{APP}./app/pos",
                    "/app/pos", "--no-such-option"):
            with self.subTest(arg=arg):
                shell, seen = self.start((arg,), {"LANG": "C"})
                self.assertEqual(seen["href"], BUILTIN)
                self.assertEqual(self.global_value(seen, "__TL_PANEL_URL"), BUILTIN)
                shell.kill()
                self._mark = self.site.mark()

    def test_capital_scheme_shows_the_built_in_page(self):
        log = os.path.join(self.env.dir, "loads-capital.log")
        shell = self.run_shell([f"HTTPS://{APP}/app/pos"],
                               env={**NO_LOCALE, "LANG": "C", **preload.environment(PROBE), "TOVEL_TEST_LOAD_LOG": log})
        self.wait_for_x(lambda: read_text(log).strip(), "the first load to end")
        self.assertEqual(read_text(log).splitlines()[0], "finished tovel-shell://localhost/index.html")
        self.assertEqual(self.requests(), [], "the built-in page asked the site for something")
        self.assertIsNone(shell.returncode, shell.describe())

    def test_window_is_maximized_with_a_minimum_size(self):
        shell, _ = self.start((), {"LANG": "C"})
        wid = self.shell_window(shell)
        self.wait_for_x(lambda: "MAXIMIZED_HORZ" in self.xprop("-id", wid, "_NET_WM_STATE"), "the maximized state")
        state = self.xprop("-id", wid, "_NET_WM_STATE")
        self.assertIn("_NET_WM_STATE_MAXIMIZED_VERT", state)
        hints = self.xprop("-id", wid, "WM_NORMAL_HINTS")
        self.assertIn("program specified minimum size: 480 by 360", hints)

    def test_location_and_camera_only_for_the_application_host(self):
        foreign = "https://www.tovel.example/permissions.html"
        own = f"https://{APP}/permissions.html?next={foreign}"
        self.run_shell([own], env={**NO_LOCALE, "LANG": "C", **preload.environment(PROBE)})
        by_host = {}
        for host in (APP, "www.tovel.example"):
            report = self.wait_for_report(lambda r, h=host: r["body"]["kind"] == "permissions" and r["host"] == h,
                                          what=f"the permission answers on {host}")
            by_host[host] = report["body"]["data"]
        self.assertEqual(by_host[APP], {"location": "allowed", "camera": "allowed"})
        self.assertEqual(by_host["www.tovel.example"], {"location": "denied", "camera": "denied"})

    def test_screen_capture_is_refused_even_for_the_application_host(self):
        # WebKit asks for the screen with the same request type as for the camera; the camera stays
        # granted to the application host, the screen is refused to every page.
        self.run_shell([f"https://{APP}/permissions.html?screen=1"],
                       env={**NO_LOCALE, "LANG": "C", **preload.environment(PROBE)})
        report = self.wait_for_report(lambda r: r["body"]["kind"] == "permissions", what="the permission answers")
        self.assertEqual(report["body"]["data"], {"location": "allowed", "camera": "allowed"})
        self.wait_for_report(lambda r: r["body"]["kind"] == "screen-ready", what="the page's screen button")
        # A click anywhere on the page is the user gesture that a screen request needs.
        self.x_run(sys.executable, os.path.join(HERE, "pointer_click.py"), "640", "400")
        report = self.wait_for_report(lambda r: r["body"]["kind"] == "screen", what="the screen answer")
        self.assertEqual(report["body"]["data"], {"screen": "denied"})

    def test_webkit_switch_already_set_keeps_its_value(self):
        shell, _ = self.start((), {"LANG": "C", "WEBKIT_DISABLE_DMABUF_RENDERER": "0",
                                   "WEBKIT_DISABLE_COMPOSITING_MODE": None})
        # The shell's own /proc environ shows only what it was started with; the engine's
        # helper processes are started after the switches, so they show what the shell set.
        children = []
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open(f"/proc/{entry}/stat") as f:
                        ppid = int(f.read().rsplit(")", 1)[1].split()[1])
                    if ppid == shell.pid:
                        with open(f"/proc/{entry}/environ", "rb") as f:
                            children.append(dict(v.split(b"=", 1) for v in f.read().split(b"\0") if b"=" in v))
                except (FileNotFoundError, ProcessLookupError, IndexError):
                    continue
        self.assertTrue(children, "no engine process found under the shell")
        for env in children:
            self.assertEqual(env.get(b"WEBKIT_DISABLE_DMABUF_RENDERER"), b"0")
            self.assertEqual(env.get(b"WEBKIT_DISABLE_COMPOSITING_MODE"), b"1")

    def test_closing_the_window_ends_the_process_with_zero(self):
        shell, _ = self.start((), {"LANG": "C"})
        wid = self.shell_window(shell)
        # WM_DELETE_WINDOW through the window manager, as a click on the close button sends it.
        subprocess.run(self.env.net.exec_argv(["python3", "-c", CLOSE_WINDOW, wid]), env=self.env.env(), check=True)
        self.assertEqual(shell.wait_for_exit(30), 0, shell.describe())


# Asks the window manager to close a window (_NET_CLOSE_WINDOW), with nothing but Xlib.
CLOSE_WINDOW = r"""
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
d = ctypes.c_void_p(x.XOpenDisplay(None))
x.XDefaultRootWindow.restype = ctypes.c_ulong
root = x.XDefaultRootWindow(d)
x.XInternAtom.restype = ctypes.c_ulong
atom = x.XInternAtom(d, b"_NET_CLOSE_WINDOW", 0)
class Ev(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]
class XEvent(ctypes.Union):
    _fields_ = [("xclient", Ev), ("pad", ctypes.c_long * 24)]
e = XEvent()
e.xclient.type = 33  # ClientMessage
e.xclient.window = int(sys.argv[1], 16)
e.xclient.message_type = atom
e.xclient.format = 32
e.xclient.l[0] = 0
e.xclient.l[1] = 2  # source: a pager, like a user's click
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XSendEvent(d, root, 0, (1 << 19) | (1 << 20), ctypes.byref(e))
x.XFlush(d)
"""

if __name__ == "__main__":
    unittest.main()
