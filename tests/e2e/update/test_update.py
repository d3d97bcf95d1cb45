"""Installer updates end to end: the real binary in a real WebKitGTK window under Xvfb, on the
test site inside its network namespace. The page (tests/fixtures/site/pages/update/) hands an
installer over the way the panel does; TMPDIR points at a folder of each test, so the update
folder and everything written into it can be looked at."""

import os
import shutil
import stat
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.environ.get("TOVEL_FIXTURES_DIR", os.path.join(os.path.dirname(__file__), "../../fixtures")))
import harness  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
APP = "https://app.tovel.example"
NOT_OWN_PAGE = "not the application's own page"
UNSAFE_FOLDER = "unsafe update folder"


def ok(value):
    return {"ok": value}


def err(text):
    return {"err": text, "type": "string"}


def percent(received, total):
    return min(100, int(received * 100 / total + 0.5))


class UpdateTestCase(harness.ShellTestCase):
    site_handlers = (os.path.join(HERE, "site_handlers.py"),)

    def setUp(self):
        super().setUp()
        self.tmp = tempfile.mkdtemp(prefix="tovel-update-e2e-")
        self.addCleanup(shutil.rmtree, self.tmp, ignore_errors=True)
        self.folder = os.path.join(self.tmp, "tovel-update")
        self.mark = os.path.join(self.tmp, "mark")

    def installer(self, body):
        """Makes the installer the page will fetch: a script that leaves the mark when it runs."""
        script = f"#!/bin/sh\n{body}\n".replace("MARK", self.mark)
        with open(os.path.join(self.env.net.dir, "payload-installer"), "w") as f:
            f.write(script)
        return script.encode()

    def run_case(self, case, binary=None):
        shell = self.run_shell([f"{APP}/update/update.html?case={case}"], binary=binary,
                               env={"LANG": "C", "TMPDIR": self.tmp})
        record = self.wait_for_report(lambda r: r["body"].get("kind") in (f"update-{case}", "error"),
                                      what=f"the {case} report")
        self.assertNotEqual(record["body"]["kind"], "error", record["body"]["data"])
        return shell, record["body"]["data"]

    def contents(self, folder):
        return sorted(os.listdir(folder)) if os.path.isdir(folder) else None

    def read(self, name):
        with open(os.path.join(self.folder, name), "rb") as f:
            return f.read()


class InstallTest(UpdateTestCase):
    def test_handed_over_appimage_runs_and_the_shell_exits(self):
        script = self.installer('printf "ran with %s arguments\\n" "$#" > MARK')
        shell, seen = self.run_case("install")
        path = os.path.join(self.folder, "TovelUpdate1.0.AppImage")
        self.assertEqual(seen["begin"], ok(path))
        sizes = [min(len(script), at + 16) for at in range(0, len(script), 16)]
        self.assertEqual(seen["chunks"], [ok(n) for n in sizes])
        # Every chunk's progress reached the page, in the compact form and key order.
        self.assertEqual(seen["events"], [
            f'{{"received":{n},"total":{len(script)},"percent":{percent(n, len(script))}}}' for n in sizes])
        self.assertEqual(seen["install"], ok(path))
        self.assertEqual(self.read("TovelUpdate1.0.AppImage"), script)

        # The AppImage was made executable and ran without arguments ...
        deadline = time.monotonic() + 30
        while not os.path.exists(self.mark) and time.monotonic() < deadline:
            time.sleep(0.02)  # the installer runs on its own; wait for its mark
        with open(self.mark) as f:
            self.assertEqual(f.read(), "ran with 0 arguments\n")
        self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o755)
        started = os.stat(self.mark).st_mtime
        # ... and the shell ended normally about 0.9 s later.
        self.assertEqual(shell.wait_for_exit(), 0, shell.describe())
        self.assertGreater(time.time() - started, 0.4)
        self.assertLess(time.time() - started, 5.0)


class RefusedTest(UpdateTestCase):
    def test_chunk_or_install_before_any_begin(self):
        _, seen = self.run_case("chunk_first")
        self.assertEqual(seen, {"chunk": err("no download in progress"), "install": err("no download in progress")})
        self.assertIsNone(self.contents(self.folder))

    def test_bad_base64_appends_nothing(self):
        _, seen = self.run_case("bad_base64")
        self.assertEqual(seen, {
            "begin": ok(os.path.join(self.folder, "bad.AppImage")),
            "good": ok(1),
            "url_alphabet": err("bad base64"),
            "non_ascii": err("bad base64"),
            "after": ok(1),
        })
        self.assertEqual(self.read("bad.AppImage"), b"A")

    def test_install_of_a_download_that_does_not_add_up(self):
        cases = {
            # Announced 10 bytes, sent 5.
            "mismatch": ({"chunk": ok(5), "install": err("size mismatch")}, "short.AppImage", b"12345"),
            # Announced, nothing sent.
            "incomplete": ({"install": err("incomplete download")}, "empty.AppImage", b""),
        }
        for case, (answers, name, content) in cases.items():
            with self.subTest(case=case):
                shell, seen = self.run_case(case)
                self.assertEqual(seen["begin"], ok(os.path.join(self.folder, name)))
                self.assertEqual({k: v for k, v in seen.items() if k != "begin"}, answers)
                self.assertEqual(self.read(name), content)
                # Nothing was started: the file was never made executable.
                self.assertFalse(os.stat(os.path.join(self.folder, name)).st_mode & 0o111)
                self.assertIsNone(shell.returncode)
                shell.kill()

    def test_exe_that_cannot_start_leaves_the_shell_running(self):
        script = self.installer("touch MARK")
        shell, seen = self.run_case("exe")
        path = os.path.join(self.folder, "Setup1.2.EXE")
        self.assertEqual(seen["begin"], ok(path))
        self.assertEqual(seen["chunk"], ok(len(script)))
        self.assertEqual(seen["install"], err("Failed to start installer: Permission denied (os error 13)"))
        self.assertEqual(self.read("Setup1.2.EXE"), script)
        # No exit follows a failed start: the shell is still there well after the exit delay.
        with self.assertRaises(subprocess.TimeoutExpired):
            shell.popen.wait(3)
        self.assertFalse(os.path.exists(self.mark))

    def test_unsafe_update_folder_is_never_written(self):
        def symlink():
            os.mkdir(os.path.join(self.tmp, "elsewhere"))
            os.symlink(os.path.join(self.tmp, "elsewhere"), self.folder)
            return os.path.join(self.tmp, "elsewhere")

        def folder_with_mode(mode):
            def make():
                os.mkdir(self.folder)
                os.chmod(self.folder, mode)
                return self.folder
            return make

        def other_owner():
            os.mkdir(self.folder, 0o700)
            os.chown(self.folder, 65534, 65534)
            return self.folder

        cases = {
            "symbolic link": symlink,
            "writable by others": folder_with_mode(0o707),
            "writable by its group": folder_with_mode(0o770),
            "another user's": other_owner,
        }
        for case, prepare in cases.items():
            with self.subTest(folder=case):
                shutil.rmtree(self.tmp)
                os.mkdir(self.tmp)
                watched = prepare()
                shell, seen = self.run_case("begin_only")
                self.assertEqual(seen, {"begin": err(UNSAFE_FOLDER)})
                self.assertEqual(self.contents(watched), [])
                shell.kill()


class CallerTest(UpdateTestCase):
    def test_page_that_is_not_the_own_page_is_refused_before_anything_is_written(self):
        # The maker's second host is granted every command, but it is not the application's
        # page. (A further window on the application host is refused the same way; see the
        # window tests.)
        self.run_shell([f"{APP}/update/update.html?case=elsewhere"], env={"LANG": "C", "TMPDIR": self.tmp})
        record = self.wait_for_report(lambda r: r["body"].get("kind") == "update-all_three",
                                      what="the report from the second host")
        self.assertEqual(record["host"], "www.tovel.example")
        self.assertEqual(record["body"]["data"], {
            "begin": err(NOT_OWN_PAGE), "chunk": err(NOT_OWN_PAGE), "install": err(NOT_OWN_PAGE)})
        self.assertEqual(os.listdir(self.tmp), [])

    def test_missing_slot_is_named(self):
        _, seen = self.run_case("all_three", binary=os.environ["TOVEL_NO_SLOT_SHELL"])
        self.assertEqual(seen, {
            "begin": err("slot: state not registered for tovel_update_begin"),
            "chunk": err("slot: state not registered for tovel_update_chunk"),
            "install": err("slot: state not registered for tovel_update_install"),
        })
        self.assertEqual(os.listdir(self.tmp), [])


if __name__ == "__main__":
    unittest.main()
