"""The IPC channel end to end: the real binary (TOVEL_POS_BIN) and a window probe built on the
same framework, router and tables (TOVEL_IPC_PROBE), in real WebKitGTK windows under Xvfb, on
the test site inside its network namespace. Pages call through the page-side interface and
report what came back; hostile pages try to get calls through that the rules refuse."""

import os
import signal
import sys
import unittest

sys.path.insert(0, os.environ.get("TOVEL_FIXTURES_DIR", os.path.join(os.path.dirname(__file__), "../../fixtures")))
import harness  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
APP = "app.tovel.example"
# A host outside the maker's domain whose certificate the test authority signs, so WebKit
# loads it: the pages on it are foreign to the access rules, not to TLS.
FOREIGN = "elsewhere.test"
PROBE = os.environ.get("TOVEL_IPC_PROBE")


def acl(key):
    return f"Command {key} not allowed by ACL"


def not_found(key):
    return f"Command {key} not found"


def ok(value):
    return {"ok": value}


def err(text):
    return {"err": text, "type": "string"}


class IpcTestCase(harness.ShellTestCase):
    site_hosts = (FOREIGN,)
    site_handlers = (os.path.join(HERE, "site_handlers.py"),)

    def report_of(self, kind, what=None, timeout=30, host=None):
        record = self.wait_for_report(
            lambda r: r["body"].get("kind") == kind and (host is None or r["host"] == host),
            timeout=timeout, what=what or f"the {kind} report")
        return record["body"]["data"]

    def start_shell(self, address):
        return self.run_shell([address], env={"LANG": "C"})

    def start_probe(self, *windows, env=None):
        """The probe opens one window for each "LABEL=URL" argument (",hidden" at the end: not shown)."""
        if not PROBE:
            raise RuntimeError("TOVEL_IPC_PROBE is not set")
        return self.run_shell(list(windows), env={"LANG": "C", **(env or {})}, binary=PROBE, name="probe")


class MainWindowTest(IpcTestCase):
    def test_panel_page_gets_answers_errors_and_refusals(self):
        self.start_shell(f"https://{APP}/ipc/calls.html?case=panel")
        seen = self.report_of("ipc-panel")
        calls = seen["calls"]
        expected = {
            "ready": ok(None),
            "ready_no_args": ok(None),
            "gate_open": ok(None),
            "gate_show": ok(None),
            "app_name": ok("Tovel-pos"),
            "app_version": ok("1.0.0"),
            "app_identifier": ok("example.tovel.pos"),
            "framework_version": ok("1.0.0"),
            "is_visible": ok(True),
            "is_decorated": ok(True),
            "bundle_type": err(not_found("plugin:app|bundle_type")),
            "pimo_devtools": err(not_found("pimo_devtools")),
            "pimo_private_window": err(not_found("pimo_private_window")),
            "pimo_set_options": err(not_found("pimo_set_options")),
            "set_size": err(acl("plugin:window|set_size")),
            "unknown": err(acl("no_such_command")),
            "case_variant": err(acl("Tovel_app_ready")),
            "trailing_blank": err(acl("tovel_app_ready ")),
            "empty": err(acl("")),
            "listen_number_event": err("plugin:event|listen: argument event: expected a string, got a number"),
            "listen_no_id": err("plugin:event|listen: argument id: missing"),
            "listen_fraction_id": err("plugin:event|listen: argument id: expected an integer from 0 to "
                                      "18446744073709551615, got a number with a fraction or exponent"),
            "listen_bad_name": err('event: invalid event name "bad name!"'),
            "emit_raw_body": err("plugin:event|emit: argument event: the call carries a raw body, not named arguments"),
            "emit_raw_buffer": err("plugin:event|emit: argument event: the call carries a raw body, not named arguments"),
            "array_args": err("invoke: the arguments must be an object or a byte buffer"),
            "not_a_string": err("invoke: the command must be a string"),
            "emit": ok(None),
            "emit_to_other": ok(None),
            "emit_to_main": ok(None),
            "unlisten": ok(None),
        }
        for label, outcome in expected.items():
            with self.subTest(call=label):
                self.assertEqual(calls.get(label), outcome)
        self.assertEqual(calls["title"], ok("POS"))
        size = calls["inner_size"]["ok"]
        self.assertGreater(size["width"], 0)
        self.assertGreater(size["height"], 0)
        self.assertEqual(calls["scale_factor"], ok(1.0))
        # The listener got the event sent to everyone and the one sent to its window, in order;
        # the one for another window never arrived.
        listener = seen["listen"]["ok"]
        self.assertEqual(seen["events"], [
            {"event": "tovel://ipc-test", "id": listener, "payload": {"n": 1}},
            {"event": "tovel://ipc-test", "id": listener, "payload": {"n": 3}},
        ])
        self.assertEqual(seen["unlisten_unknown"], err("unlisten: no such listener"))


# What the calls of calls.html?case=remote get: on the application's own page, on a page that the
# tables admit but that is not the own page, and on a page or in a window the tables refuse.
REMOTE_OWN = {"app_name": ok("Tovel-pos"), "ready": ok(None), "gate": ok(None), "is_visible": ok(True),
              "pimo": err(not_found("pimo_devtools"))}
REMOTE_GRANTED = {**REMOTE_OWN, "ready": err("ready: not the application's own page"),
                  "gate": err("gate: not the application's own page")}
REMOTE_REFUSED = {"app_name": err(acl("plugin:app|name")), "ready": err(acl("tovel_app_ready")),
                  "gate": err(acl("tovel_gate_open")), "is_visible": err(acl("plugin:window|is_visible")),
                  "pimo": err(acl("pimo_devtools"))}

WRONG_KEY = "eipc: the message does not carry the invoke key"
MALFORMED = "eipc: malformed message"
NOT_SHOWN = "ipc: the sender is not the page the web view shows"


def go(address):
    """A start address on the application host that sends the main window on to `address`."""
    from urllib.parse import quote
    return f"https://{APP}/ipc/go.html?to={quote(address, safe='')}"


def peak_memory(pid):
    """The process's peak resident memory so far, in bytes (VmHWM)."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) * 1024
    raise AssertionError(f"no VmHWM for pid {pid}")


class HostilePageTest(IpcTestCase):
    def test_cross_origin_frames_cannot_forge_calls(self):
        self.start_shell(f"https://{APP}/ipc/host.html")
        host = self.report_of("ipc-host")
        for frame_host in (FOREIGN, "x.tovel.example"):
            with self.subTest(frame=frame_host):
                forge = self.report_of("ipc-forge", host=frame_host)
                self.assertFalse(forge["isTop"])
                self.assertEqual(forge["handler"], "object", "the handler is reachable from every frame")
                self.assertEqual(forge["interface"], "undefined", "frames get no page-side interface")
                self.assertTrue(forge["parent_interface"].startswith("blocked"), forge["parent_interface"])
                self.assertEqual(forge["replies"], {
                    "empty_key": WRONG_KEY, "zero_key": WRONG_KEY, "guessed_key": WRONG_KEY,
                    "no_key": WRONG_KEY, "object_message": WRONG_KEY, "raw_form": WRONG_KEY,
                    "wait_for_events": WRONG_KEY, "ready": WRONG_KEY, "gate": WRONG_KEY,
                })
        # No forged emit reached the page's listener; its own event did.
        self.assertEqual(host["forged"], [])
        self.assertEqual(host["done"], 1)
        self.assertEqual(host["emitted"], ok(None))
        self.assertEqual(host["ready"], ok(None))

    def test_a_page_that_replaces_globals_gets_no_further(self):
        cases = [
            # (host, what its calls get through the interface)
            (APP, {"ready": ok(None), "app_name": ok("Tovel-pos"),
                   "raw": err("plugin:event|emit: argument event: the call carries a raw body, not named arguments")}),
            (FOREIGN, {"ready": err(acl("tovel_app_ready")), "app_name": err(acl("plugin:app|name")),
                       "raw": err(acl("plugin:event|emit"))}),
        ]
        for host, expected in cases:
            with self.subTest(host=host):
                shell = self.start_shell(go(f"https://{host}/ipc/hostile.html"))
                seen = self.report_of("ipc-hostile", host=host)
                self.assertEqual(seen["direct"]["forged"], WRONG_KEY)
                calls = seen["calls"]
                self.assertEqual({k: calls[k] for k in expected}, expected)
                listen = calls["listen"]
                self.assertEqual(listen, ok(1) if host == APP else err(acl("plugin:event|listen")))
                self.assertGreater(seen["hooks_ran"], 0)
                self.assertFalse(seen["saw_key"], "a hook of the page saw the invoke key")
                # The page's address never took the application's origin (on the application host
                # itself, pushState to another path of the same origin is the page's right).
                self.assertTrue(seen["href"].startswith(f"https://{host}/"), seen["href"])
                self.assertNotEqual(seen["disguise"]["href_getter"], "done")
                self.assertNotEqual(seen["disguise"]["location"], "done")
                if host != APP:
                    self.assertNotEqual(seen["disguise"]["push_state"], "done")
                shell.kill()
                self._mark = self.site.mark()

    def test_calls_while_navigating_from_a_foreign_host_to_the_application_host(self):
        refusals = {"ready": "tovel_app_ready", "app_name": "plugin:app|name", "gate": "tovel_gate_show",
                    "emit": "plugin:event|emit"}
        # Who starts the navigation: the page itself (the web view keeps showing the page's address
        # until the new page commits), or the native side (the web view shows the new address from
        # the start of the load, while calls of the old page may still be on their way). The leaving
        # pages: a foreign host, and plain http on the application host (the same site, so the engine
        # keeps both pages in one process).
        cases = [("page", f"https://{FOREIGN}"), ("page", f"http://{APP}"),
                 ("native", f"https://{FOREIGN}"), ("native", f"http://{APP}")]
        for n, (who, origin) in enumerate(cases):
            with self.subTest(navigation=who, leaving=origin):
                release = os.path.join(self.env.dir, f"release-slow-page-{n}")
                slow_page = f"https://{APP}/ipc/slow.html?case=remote&end=1&release={release}"
                leaving = f"{origin}/ipc/navigate.html?release={release}"
                if who == "page":
                    proc = self.start_shell(go(leaving))
                else:
                    # A second window listens for the event the leaving page's calls try to emit.
                    proc = self.start_probe(f"main={leaving}&api=1",
                                            f"tovel-battle-9=https://{APP}/ipc/watch.html",
                                            env={"TOVEL_PROBE_NAVIGATE_TO": slow_page})
                    self.report_of("ipc-watching", what="the watching window")
                    self.report_of("ipc-leaving", what="the leaving page's first calls")
                    proc.popen.send_signal(signal.SIGUSR2)
                self.wait_for_request(lambda r: r["path"] == "/ipc/slow.html", what="the navigation to the slow page")
                if who == "page":
                    # The page sends its second round at once after it asked to leave, so those
                    # calls are on their way while the navigation begins. Nothing later of the
                    # leaving page reaches the shell (seen here: the engine delivers none of its
                    # further messages once the navigation is under way), so that round is the one
                    # to wait for; its report may reach the site just before or just after the
                    # navigation's own request.
                    self.wait_for_report(lambda r: r["body"].get("kind") == "ipc-leaving"
                                         and r["body"]["data"]["round"] >= 2,
                                         what="the calls the leaving page sent as it left")
                with open(release, "w"):
                    pass
                arrived = self.report_of("ipc-remote", host=APP, what="the application page after the navigation")
                rounds = [r["body"]["data"] for r in self.reports() if r["body"].get("kind") == "ipc-leaving"]
                self.assertGreater(len(rounds), 0)
                for r in rounds:
                    for name, key in refusals.items():
                        for outcome in r[name]:
                            self.assertIn(outcome, (err(acl(key)), err(NOT_SHOWN)), f"round {r['round']}, {name}")
                if who == "native":
                    watched = self.report_of("ipc-watched", what="the watcher's list")
                    self.assertEqual(watched["leaked"], [], "a call of the leaving page got through")
                # The page that replaced it is the application's own.
                self.assertEqual(arrived["calls"]["ready"], ok(None))
                self.assertEqual(arrived["end"], ok(None))
                proc.kill()
                self._mark = self.site.mark()

    def test_what_a_page_may_make_the_shell_build_is_bounded(self):
        release = os.path.join(self.env.dir, "release-bounds")
        shell = self.start_shell(f"https://{APP}/ipc/bounds.html?release={release}")
        self.report_of("ipc-bounds", what="the bounds page")
        with open(f"/proc/{shell.pid}/comm") as f:
            self.assertEqual(f.read().strip(), "tovel-pos", "the measured process is the shell itself")
        steps = {}
        # A message without the key, as any frame may post it: the shell answers with the key's
        # refusal, and its memory grows by what the engine itself needs to hand the string over,
        # not by a tree built from it (that was some 77 times the message's size).
        for n, (name, size) in enumerate((("keyless-8", 8 << 20), ("keyless-48", 48 << 20), ("limits", 0)), 1):
            before = peak_memory(shell.pid)
            with open(f"{release}-{n}", "w"):
                pass
            record = self.wait_for_report(
                lambda r, name=name: r["body"].get("kind") == "ipc-bounds" and r["body"]["data"]["step"] == name,
                timeout=120, what=f"the page's {name} step")
            steps[name] = record["body"]["data"]["data"]
            self.assertEqual(steps[name]["after"], ok("Tovel-pos"), f"the shell answers after {name}")
            if size:
                self.assertEqual(steps[name]["reply"], WRONG_KEY)
                rise = peak_memory(shell.pid) - before
                self.assertLess(rise, 6 * size, f"{name}: the shell's peak memory rose by {rise >> 20} MiB")
        # With the key, through the page's own interface: a size limit far above the largest
        # installer chunk, and a nesting limit far above any argument.
        self.assertEqual(steps["limits"], {
            "too_large": err("ipc: the message is too large"), "large": ok("Tovel-pos"),
            "too_deep": err("ipc: the arguments are nested too deeply"), "deep": ok("Tovel-pos"),
            "after": ok("Tovel-pos")})
        self.assertIsNone(shell.returncode)

    def test_a_key_holder_writing_its_own_messages_gets_no_further(self):
        # The probe gives this page a sender that holds the key and writes messages by hand, as
        # the page-side interface never does: it stands in for a page that got hold of the key.
        self.start_probe(f"main=https://{APP}/ipc/keyed.html", env={"TOVEL_PROBE_KEYED_POST": "1"})
        replies = self.report_of("ipc-keyed", what="the keyed page")
        self.assertEqual(replies, {
            "plain": 'o"Tovel-pos"',
            "nul_then_garbage": MALFORMED, "nul_at_end": MALFORMED, "garbage": MALFORMED,
            "second_value": MALFORMED, "unclosed_depth": "e" + "ipc: the arguments are nested too deeply",
            "refused_unread": "e" + acl("no_such_command"), "old_layout": WRONG_KEY,
        })


class PagesElsewhereTest(IpcTestCase):
    def test_what_pages_outside_the_application_host_may_call(self):
        granted, refused = REMOTE_GRANTED, REMOTE_REFUSED
        cases = [
            ("https://a.tovel.example", "a.tovel.example", granted),
            ("https://a.b.tovel.example", "a.b.tovel.example", granted),
            ("https://www.tovel.example", "www.tovel.example", granted),
            ("http://app.tovel.example", APP, refused),
            ("https://app.tovel.example:8443", APP, refused),
            ("https://tovel.example", "tovel.example", refused),
            (f"https://{FOREIGN}", FOREIGN, refused),
        ]
        for origin, host, expected in cases:
            with self.subTest(origin=origin):
                shell = self.start_shell(go(f"{origin}/ipc/calls.html?case=remote"))
                seen = self.report_of("ipc-remote", what=f"the report from {origin}",
                                      host=host)
                self.assertEqual(seen["interface"], "object")
                self.assertEqual(seen["calls"], expected)
                shell.kill()
                self._mark = self.site.mark()


class WindowLabelTest(IpcTestCase):
    def test_only_admitted_labels_may_call_and_only_main_is_the_own_page(self):
        own, admitted, refused = REMOTE_OWN, REMOTE_GRANTED, REMOTE_REFUSED
        labels = {"main": own, "tovel-battle-": admitted, "tovel-battle-1": admitted, "private-x": admitted,
                  "tovel-game": refused, "private": refused, "Main": refused, "tovel-battle": refused}
        self.start_probe(*[f"{label}=https://{APP}/ipc/calls.html?case=remote&w={label}" for label in labels])
        for label, expected in labels.items():
            with self.subTest(label=label):
                record = self.wait_for_report(
                    lambda r: r["body"].get("kind") == "ipc-remote" and r["body"]["href"].endswith(f"&w={label}"),
                    what=f"the report of the window labelled {label!r}")
                self.assertEqual(record["body"]["data"]["calls"], expected)

    def test_the_gate_shows_a_hidden_main_window_and_no_other(self):
        self.start_probe(f"main=https://{APP}/ipc/gate.html?w=main,hidden",
                         f"tovel-battle-2=https://{APP}/ipc/gate.html?w=tovel-battle-2,hidden")
        reports = {}
        for label in ("main", "tovel-battle-2"):
            record = self.wait_for_report(
                lambda r: r["body"].get("kind") == "ipc-gate" and r["body"]["data"]["label"] == label,
                what=f"the gate report of {label}")
            reports[label] = record["body"]["data"]
        self.assertEqual(reports["main"], {"label": "main", "before": ok(False), "gate": ok(None),
                                           "after": ok(True), "ready": ok(None)})
        self.assertEqual(reports["tovel-battle-2"], {
            "label": "tovel-battle-2", "before": ok(False), "gate": err("gate: not the application's own page"),
            "after": ok(False), "ready": err("ready: not the application's own page")})


if __name__ == "__main__":
    unittest.main()
