"""The IPC channel end to end: the real binary (TOVEL_POS_BIN) and a window probe built on the
same framework, router and tables (TOVEL_IPC_PROBE), in real WebKitGTK windows under Xvfb, on
the test site inside its network namespace. Pages call through the page-side interface and
report what came back; hostile pages try to get calls through that the rules refuse."""

import os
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

    def start_probe(self, *windows):
        """The probe opens one window per spec "LABEL=URL" (",hidden" at the end: not shown)."""
        if not PROBE:
            raise RuntimeError("TOVEL_IPC_PROBE is not set")
        return self.run_shell(list(windows), env={"LANG": "C"}, binary=PROBE, name="probe")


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


if __name__ == "__main__":
    unittest.main()
