"""Speech and the page bridge end to end: the real binary (TOVEL_POS_BIN) in a real WebKitGTK
window under Xvfb, on the test site inside its network namespace. Pages talk to the bridge with
window messages or call the speech commands directly, and report what came back.

The speech service cannot run here, so a recording program named spd-say (TOVEL_RECORDING_SPD_SAY)
stands in for its client, first on the shell's PATH: every start appends its arguments and where
its standard streams point to a log, and it exits at once."""

import json
import os
import sys
import tempfile
import time
import unittest
import urllib.parse

sys.path.insert(0, os.environ.get("TOVEL_FIXTURES_DIR", os.path.join(os.path.dirname(__file__), "../../fixtures")))
import harness  # noqa: E402
import lifecycle  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
APP = "app.tovel.example"
SITE = f"https://{APP}"
# Outside the maker's domain, with a certificate of the test authority: foreign to the access
# rules and to the bridge, not to TLS.
FOREIGN = "elsewhere.test"
RECORDER = os.environ.get("TOVEL_RECORDING_SPD_SAY")
HANDLERS = (
    os.path.join(HERE, "site_handlers.py"),
    # /ipc/slow.html?release=PATH answers once PATH exists: the page waits there for the test.
    os.path.join(HERE, "..", "ipc", "site_handlers.py"),
)


def ok(value):
    return {"ok": value}


def err(text):
    return {"err": text, "type": "string"}


def steps_page(steps, page=f"{SITE}/speech/steps.html"):
    return page + "#" + urllib.parse.quote(json.dumps(steps))


def speak(text, **fields):
    return {"post": {"type": "tovel.tts.speak", "text": text, **fields}}


PING = {"post": {"type": "tovel.tts.ping"}}
STOP = {"post": {"type": "tovel.tts.stop"}}
CANCEL = ["-C"]


def spoken(text, rate="0", lang="fa"):
    """The speaking run's arguments after the program name."""
    return ["-r", rate, *(["-l", lang] if lang is not None else []), "--", text]


def read_runs(path):
    """The recorder's log: one [stdin, stdout, stderr, *args] per start, each field "LEN:BYTES"
    after a field count and ";"."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return []
    runs, i = [], 0
    while i < len(data):
        j = data.index(b";", i)
        count, i = int(data[i:j]), j + 1
        fields = []
        for _ in range(count):
            j = data.index(b":", i)
            length, i = int(data[i:j]), j + 1
            fields.append(data[i:i + length].decode("utf-8"))
            i += length
        runs.append(fields[3:])
    return runs


def running_speakers(shell):
    """The spd-say runs the shell started that have not ended yet (its process group's members
    by that name)."""
    def name(pid):
        try:
            with open(f"/proc/{pid}/comm") as f:
                return f.read().strip()
        except OSError:
            return ""
    return [pid for pid in lifecycle.group_members(shell.pid) if name(pid) == "spd-say"]


class SpeechTestCase(harness.ShellTestCase):
    site_hosts = (FOREIGN,)
    site_handlers = HANDLERS

    def setUp(self):
        super().setUp()
        if not RECORDER:
            raise RuntimeError("TOVEL_RECORDING_SPD_SAY is not set")
        folder = tempfile.mkdtemp(dir=self.env.dir, prefix="speech-")
        self.bin = os.path.join(folder, "bin")
        os.mkdir(self.bin)
        self.log = os.path.join(folder, "spd-say.log")

    def install_spd_say(self):
        os.symlink(RECORDER, os.path.join(self.bin, "spd-say"))

    def start(self, address, spd_say=True):
        """The shell with the recorder first on PATH, or (spd_say=False) with a PATH of nothing
        but `which`, where Debian's own spd-say is not found either."""
        env = {"LANG": "C", "TOVEL_SPD_LOG": self.log}
        if spd_say:
            self.install_spd_say()
            self.shell = self.run_shell([address], env={**env, "PATH": f"{self.bin}:/usr/bin:/bin"})
        else:
            os.symlink("/usr/bin/which", os.path.join(self.bin, "which"))
            # The harness needs its own PATH to start anything: only the shell gets the short one.
            self.shell = self.run_program(["/usr/bin/env", f"PATH={self.bin}", os.environ["TOVEL_POS_BIN"], address],
                                          env=env, name="shell")
        return self.shell

    def steps_report(self):
        return self.wait_for_report(lambda r: r["body"].get("kind") in ("speech-steps", "error"),
                                    what="the steps page's report")["body"]

    def runs_once(self, last_text):
        """Every recorded start, once the speaking run of `last_text` is in and every spd-say the
        shell started has ended."""
        deadline = time.monotonic() + 30
        while not any(run[-1:] == [last_text] and run != CANCEL for run in read_runs(self.log)):
            if time.monotonic() > deadline:
                self.fail(f"no speaking run of {last_text!r} after 30 s; runs: {read_runs(self.log)}\n"
                          + self.shell.describe())
            time.sleep(0.05)  # polls the recorder's log until the bound
        while running_speakers(self.shell):
            if time.monotonic() > deadline:
                self.fail("spd-say runs did not end")
            time.sleep(0.05)  # the recorder exits at once; polls until the bound
        return read_runs(self.log)

    def assert_speaking_runs(self, runs, expected):
        """The speaking runs are `expected`, in any order (nothing waits for them); returns the
        number of cancel runs."""
        speaking = [run for run in runs if run != CANCEL]
        self.assertCountEqual(speaking, expected)
        return len(runs) - len(speaking)


class BridgeTest(SpeechTestCase):
    # What a page of the application host posts, and what the shell speaks for it (None: nothing).
    SPEAKS = [
        ({"text": "\u0633\u0644\u0627\u0645 \u062f\u0646\u06cc\u0627", "lang": "fa-IR", "rate": 1.5},
         spoken("\u0633\u0644\u0627\u0645 \u062f\u0646\u06cc\u0627", rate="50")),
        ({"text": " " * 450 + "abc"}, None),  # the first 400 code units are blank
        ({"text": "  padded  "}, spoken("padded")),
        ({"text": "rate zero", "rate": 0}, spoken("rate zero")),
        ({"text": "rate negative", "rate": -1}, spoken("rate negative")),
        ({"text": "rate above two", "rate": 2.5}, spoken("rate above two")),
        ({"text": "rate as text", "rate": "1.5"}, spoken("rate as text")),
        ({"text": "rate two", "rate": 2}, spoken("rate two", rate="100")),
        ({"text": "rate half", "rate": 0.5}, spoken("rate half", rate="-50")),
        ({"text": "empty lang", "lang": ""}, spoken("empty lang", lang="")),
        ({"text": "no lang"}, spoken("no lang")),
        ({"text": "-12,000 rial", "lang": "en_US"}, spoken("-12,000 rial", lang="en")),
    ]

    def test_page_messages_reach_spd_say(self):
        steps = [
            STOP,  # before any probe: not passed on
            PING,  # starts the first probe ...
            speak("dropped while probing"),  # ... which is still pending for this one
            {"pong": True},
            *[speak(**fields) for fields, _ in self.SPEAKS],
            STOP,  # now that native speech is known: one cancel run
            speak("last"),
        ]
        self.start(steps_page(steps))
        report = self.steps_report()
        self.assertEqual(report["kind"], "speech-steps", report)
        self.assertTrue(report["data"]["desktop"])
        self.assertEqual(report["data"]["pongs"], [SITE])

        runs = self.runs_once("last")
        expected = [run for _, run in self.SPEAKS if run is not None] + [spoken("last")]
        cancels = self.assert_speaking_runs(runs, expected)
        self.assertEqual(cancels, len(expected) + 1, runs)

    def test_frames_by_origin(self):
        steps = [
            PING, {"pong": True},
            {"frame": "sub-domain", "src": f"https://a.b.tovel.example/speech/frame.html?name=sub-domain"},
            {"frame": "foreign", "src": f"https://{FOREIGN}/speech/frame.html?name=foreign"},
            # The application host itself, but with an opaque origin ("null").
            {"frame": "opaque", "src": "/speech/frame.html?name=opaque", "sandbox": True},
            speak("last"),
        ]
        self.start(steps_page(steps))
        frames = self.steps_report()["data"]["frames"]
        expected = {
            "sub-domain": ("https://a.b.tovel.example", [SITE]),
            "foreign": (f"https://{FOREIGN}", []),
            "opaque": ("null", []),
        }
        for name, (origin, pongs) in expected.items():
            with self.subTest(frame=name):
                self.assertEqual(frames[name]["origin"], origin)
                self.assertEqual(frames[name]["pongs"], pongs)
                self.assertEqual(frames[name]["globals"], [])
        self.assert_speaking_runs(self.runs_once("last"), [spoken("from sub-domain"), spoken("last")])

    def test_sandboxed_page_is_an_opaque_sender_to_its_own_bridge(self):
        # A CSP sandbox makes the page's origin opaque: what it posts to itself comes from "null",
        # while this engine's location.origin still shows its address's origin. The bridge takes
        # it for an opaque sender: no pong and no speech, although the page may call the
        # commands itself.
        steps = [
            PING,
            {"check": "the ping is handled"},
            {"call": "available", "command": "tts_available", "args": {}},
            {"check": "after the ping"},
            speak("not for an opaque sender"),
            {"call": "last", "command": "tts_speak", "args": {"text": "last"}},
        ]
        self.start(steps_page(steps, page=f"{SITE}/speech/opaque.html"))
        report = self.steps_report()
        self.assertEqual(report["data"]["calls"], {"available": ok(True), "last": ok(None)}, report)
        self.assertEqual(report["data"]["checks"], {"the ping is handled": 0, "after the ping": 0})
        self.assert_speaking_runs(self.runs_once("last"), [spoken("last", lang=None)])

    def test_refused_page_keeps_its_own_speech(self):
        # A page the access rules refuse, in the main window: the bridge is there, its probe is
        # refused, so it never answers a ping and never speaks; the page's own speech stays in
        # charge. (A refused label in a further window: FurtherWindowTest.)
        steps = [
            PING,
            {"check": "the ping is handled"},
            # Sent after the bridge's probe and answered after it: the probe has failed by then.
            {"call": "probe", "command": "tts_available", "args": {}},
            {"check": "after the probe"},
            speak("for the page's own speech"),
            PING,
            {"check": "at the end"},
        ]
        remote = steps_page(steps, page=f"https://{FOREIGN}/speech/steps.html")
        self.start(f"{SITE}/speech/redirect?to=" + urllib.parse.quote(remote, safe=""))
        report = self.steps_report()
        self.assertEqual(report["href"].split("#")[0], f"https://{FOREIGN}/speech/steps.html")
        data = report["data"]
        self.assertTrue(data["desktop"])
        self.assertEqual(data["calls"]["probe"], err("Command tts_available not allowed by ACL"))
        self.assertEqual(data["checks"], {"the ping is handled": 0, "after the probe": 0, "at the end": 0})
        self.assertEqual(read_runs(self.log), [])


class FurtherWindowTest(SpeechTestCase):
    @staticmethod
    def fallback_page(text):
        return f"{SITE}/speech/fallback.html?text=" + urllib.parse.quote(text)

    def fallback_report(self, text):
        """The fallback page's report, or the first error of that page."""
        return self.wait_for_report(
            lambda r: r["body"].get("kind") in ("speech-fallback", "error") and
            r["body"].get("href") == self.fallback_page(text),
            what=f"the fallback page's report for {text!r}")["body"]

    def test_the_window_label_decides_whether_the_page_gets_native_speech(self):
        # The same page of the application host in two further windows that the own page opens:
        # under the default label the access rules refuse every call, so the bridge's probe
        # fails, the ping goes unanswered, the speak starts nothing and the page speaks itself;
        # under a "tovel-battle-" label the bridge answers and speaks.
        refused, native = "for the page's own speech", "for the shell's speech"
        release = os.path.join(os.path.dirname(self.bin), "open-the-second")
        steps = [
            {"window": {"url": self.fallback_page(refused)}},  # the default label
            # The second window opens only once the first has reported, so a run of spd-say
            # for the first would be in the log before the second's.
            {"fetch": "/ipc/slow.html?release=" + urllib.parse.quote(release)},
            {"window": {"url": self.fallback_page(native), "label": "tovel-battle-1"}},
        ]
        self.start(f"{SITE}/speech/opener.html#" + urllib.parse.quote(json.dumps(steps)))

        game = self.fallback_report(refused)
        self.assertEqual(game["kind"], "speech-fallback", game)
        open(release, "w").close()
        battle = self.fallback_report(native)
        self.assertEqual(battle["kind"], "speech-fallback", battle)
        # label, the page's direct probe, the pongs, what the page's own speech was given
        expected = [
            ("tovel-game", game, err("Command tts_available not allowed by ACL"), [], [refused]),
            ("tovel-battle-1", battle, ok(True), [SITE], []),
        ]
        for label, report, probe, pongs, own in expected:
            with self.subTest(label=label):
                data = report["data"]
                self.assertTrue(data["desktop"] and data["installed"], data)
                self.assertEqual(data["probe"], probe)
                self.assertEqual(data["pongs"], pongs)
                self.assertEqual(data["own"], own)
        opened = self.wait_for_report(lambda r: r["body"].get("kind") == "speech-opened",
                                      what="the opener's report")["body"]["data"]
        self.assertEqual(opened, [ok(None), ok(None)])
        self.assertEqual(self.assert_speaking_runs(self.runs_once(native), [spoken(native)]), 1)


class CommandsTest(SpeechTestCase):
    # label, command, arguments, the answer, the speaking run (None: nothing spoken)
    CALLS = [
        ("available", "tts_available", {}, ok(True), None),
        ("stop", "tts_stop", {}, ok(None), None),
        ("plain", "tts_speak", {"text": "plain"}, ok(None), spoken("plain", lang=None)),
        ("nulls", "tts_speak", {"text": "nulls", "lang": None, "rate": None}, ok(None), spoken("nulls", lang=None)),
        ("float rate", "tts_speak", {"text": "third", "rate": 0.3333, "lang": "EN"}, ok(None),
         spoken("third", rate="-67", lang="EN")),
        ("blank", "tts_speak", {"text": " \u00a0\u2003"}, ok(None), None),
        ("rate as text", "tts_speak", {"text": "x", "rate": "1.5"},
         err("tts_speak: argument rate: expected a number, got a string"), None),
        # Read in order: the missing text ends the call before "rate" is looked at.
        ("no text", "tts_speak", {"rate": "bad"}, err("tts_speak: argument text: missing"), None),
        ("lang a number", "tts_speak", {"text": "x", "lang": 5},
         err("tts_speak: argument lang: expected a string, got a number"), None),
        ("raw body", "tts_speak", {"$raw": [120]},
         err("tts_speak: argument text: the call carries a raw body, not named arguments"), None),
        ("nul in text", "tts_speak", {"text": "a\u0000b"}, err("Invalid argument (os error 22)"), None),
        ("last", "tts_speak", {"text": "last"}, ok(None), spoken("last", lang=None)),
    ]

    def test_speech_commands_answer_through_the_router(self):
        steps = [{"call": label, "command": command, "args": args} for label, command, args, _, _ in self.CALLS]
        self.start(steps_page(steps))
        calls = self.steps_report()["data"]["calls"]
        for label, _, _, answer, _ in self.CALLS:
            with self.subTest(call=label):
                self.assertEqual(calls.get(label), answer)
        runs = self.runs_once("last")
        expected = [run for *_, run in self.CALLS if run is not None]
        cancels = self.assert_speaking_runs(runs, expected)
        # One per speak that got past the text's checks (the NUL one too), and the stop's.
        self.assertEqual(cancels, len(expected) + 2, runs)

    def test_without_spd_say_and_after_it_is_installed(self):
        release = os.path.join(self.bin, "spd-say")
        steps = [
            {"call": "available", "command": "tts_available", "args": {}},
            {"call": "speak empty", "command": "tts_speak", "args": {"text": ""}},
            {"call": "stop", "command": "tts_stop", "args": {}},
            PING,
            {"check": "the ping is handled"},
            {"call": "available again", "command": "tts_available", "args": {}},
            {"check": "no pong"},
            {"fetch": "/ipc/slow.html?release=" + urllib.parse.quote(release)},
            {"call": "available after install", "command": "tts_available", "args": {}},
            {"call": "speak after install", "command": "tts_speak", "args": {"text": "now"}},
            speak("the bridge keeps its answer"),
            {"call": "last", "command": "tts_speak", "args": {"text": "last"}},
        ]
        self.start(steps_page(steps), spd_say=False)
        self.wait_for_request(lambda r: r["path"] == "/ipc/slow.html", what="the page to wait for the install")
        self.install_spd_say()
        data = self.steps_report()["data"]
        self.assertEqual(data["calls"], {
            "available": ok(False),
            "speak empty": err("no tts backend"),
            "stop": ok(None),
            "available again": ok(False),
            # Decided once per run of the shell ...
            "available after install": ok(False),
            # ... while speaking looks again every time.
            "speak after install": ok(None),
            "last": ok(None),
        })
        self.assertEqual(data["checks"], {"the ping is handled": 0, "no pong": 0})
        runs = self.runs_once("last")
        self.assertEqual(self.assert_speaking_runs(runs, [spoken("now", lang=None), spoken("last", lang=None)]), 2)


class ScopeGuardTest(harness.ShellTestCase):
    site_handlers = HANDLERS

    def report_of(self, kind, predicate=lambda data: True, what=None):
        return self.wait_for_report(
            lambda r: r["body"].get("kind") == kind and predicate(r["body"]["data"]),
            what=what or f"a {kind} report")["body"]["data"]

    def test_scope_target_in_the_engine(self):
        start = f"{SITE}/app/pos?standalone=1"
        cases = [
            # start, here, referrer, the answer
            (start, f"{SITE}/", "", start),
            (start, f"{SITE}/index.html", "", start),
            (start, f"{SITE}/home/", "", ""),
            (start, f"{SITE}/app/pos/x", "", ""),
            (start, f"{SITE}/?next=/app/pos", "", ""),
            (start, f"{SITE}/app/other", f"{SITE}/home", start),
            (start, f"{SITE}/app/other", "", ""),
            (start, f"{SITE}/app/other", "::", ""),
            (start, "https://other.example/", "", ""),
            (f"{SITE}/app/browser", f"{SITE}/", "", ""),
            (f"HTTPS://{APP.upper()}/app/pos?standalone=1", f"{SITE}/", "", start),
        ]
        self.run_shell([f"{SITE}/speech/scope.html#" + urllib.parse.quote(json.dumps([c[:3] for c in cases]))],
                       env={"LANG": "C"})
        answers = self.report_of("scope-target")
        self.assertIsNotNone(answers, "no __tlScopeTarget on the page")
        for case, answer in zip(cases, answers):
            with self.subTest(here=case[1], referrer=case[2], start=case[0]):
                self.assertEqual(answer, case[3])

    def test_three_bounces_within_15_s_then_again_after(self):
        self.run_shell([f"{SITE}/app/loop?standalone=1&plan=storage"], env={"LANG": "C"})
        visits = [self.report_of("scope-loop", lambda d, n=n: d["visit"] == n) for n in (1, 2, 3, 4)]
        self.assertEqual([json.loads(v["record"])["n"] if v["record"] else 0 for v in visits], [0, 1, 2, 3])
        # The launcher page in the panel's frame is left alone: the guard is the top frame's.
        self.assertEqual(visits[0]["frame"], {"href": f"{SITE}/", "globals": [], "record": None})
        stayed = self.report_of("scope-stayed")
        self.assertEqual(json.loads(stayed["record"])["n"], 3)
        # The launcher page then made the last bounce 15000 ms old: the count starts again.
        fifth = self.report_of("scope-loop", lambda d: d["visit"] == 5)
        self.assertEqual(json.loads(fifth["record"])["n"], 1)

    def test_bounce_count_in_the_address_without_session_storage(self):
        start = f"{SITE}/app/loop?standalone=1&plan=sandbox"
        self.run_shell([start], env={"LANG": "C"})
        for count in (None, "1", "2"):
            self.report_of("scope-loop", lambda d, c=count: d["tlb"] == c, what=f"the panel with tlb {count}")
        # The launcher with the count 2 stays, or the panel comes a fourth time.
        last = self.wait_for_report(
            lambda r: (r["body"]["kind"], r["body"]["data"].get("tlb")) in
            (("scope-launcher-settled", "2"), ("scope-loop", "3")), what="the launcher with tlb 2")
        self.assertEqual(last["body"]["kind"], "scope-launcher-settled")
        loads = [r["query"] for r in self.requests() if r["path"] == "/app/loop"]
        self.assertEqual(loads, ["standalone=1&plan=sandbox", "standalone=1&plan=sandbox&tlb=1",
                                 "standalone=1&plan=sandbox&tlb=2"])


if __name__ == "__main__":
    unittest.main()
