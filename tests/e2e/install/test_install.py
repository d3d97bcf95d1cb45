"""`cmake --install` of this build into temporary prefixes: what lands where, and a desktop
entry that starts the program installed beside it, read by GLib's desktop-entry launcher
(`gio launch`) as a desktop session would."""

import glob
import os
import re
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.environ["TOVEL_FIXTURES_DIR"])
import lifecycle  # noqa: E402

BUILD = os.environ["TOVEL_BUILD_DIR"]
SOURCE = os.environ["TOVEL_SOURCE_DIR"]
CMAKE = os.environ["TOVEL_CMAKE"]
ENTRY = "share/applications/tovel-pos.desktop"
INSTALLED = sorted([
    "bin/tovel-pos",
    ENTRY,
    "share/icons/hicolor/32x32/apps/tovel-pos.png",
    "share/icons/hicolor/128x128/apps/tovel-pos.png",
    "share/icons/hicolor/256x256/apps/tovel-pos.png",
    "share/icons/hicolor/512x512/apps/tovel-pos.png",
])
# What the program says when it starts with no display. Any copy of it would say the same, so
# a launch test also moves the installed program away and sees the entry start nothing.
NO_DISPLAY = "error while running tovel desktop shell: failed to initialise GTK: cannot open the display"


class InstallTest(unittest.TestCase):
    def setUp(self):
        lifecycle.install_signal_handlers()
        self.dir = lifecycle.make_temp_dir("install")
        self.addCleanup(shutil.rmtree, self.dir, ignore_errors=True)

    def install(self, prefix, destdir=None, cwd=None):
        """Installs and returns the folder that holds the installed tree."""
        env = {k: v for k, v in os.environ.items() if k != "DESTDIR"}
        if destdir:
            env["DESTDIR"] = destdir
        done = subprocess.run([CMAKE, "--install", BUILD, "--prefix", prefix], env=env, cwd=cwd,
                              capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        root = os.path.join(cwd or "/", prefix)
        return os.path.join(destdir, root.lstrip("/")) if destdir else root

    def installed_files(self, root):
        return sorted(os.path.relpath(os.path.join(d, f), root) for d, _, files in os.walk(root) for f in files)

    def exec_line(self, root):
        with open(os.path.join(root, ENTRY)) as f:
            return [line.rstrip("\n") for line in f if line.startswith("Exec=")]

    def assert_valid_entry(self, root):
        done = subprocess.run(["desktop-file-validate", os.path.join(root, ENTRY)], capture_output=True,
                              text=True, timeout=30)
        self.assertEqual((done.returncode, done.stdout + done.stderr), (0, ""))

    def launch(self, root):
        """`gio launch` of the installed entry in a session with no display, no bus and a
        home of its own; returns its exit status and the output of it and of the program."""
        home = os.path.join(self.dir, "home")
        os.makedirs(home, exist_ok=True)
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XAUTHORITY")
               and not k.startswith("XDG_")}
        env.update({"HOME": home, "XDG_RUNTIME_DIR": home, "LANG": "C"})
        proc = subprocess.Popen(["gio", "launch", os.path.join(root, ENTRY)], env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, start_new_session=True)
        try:
            # The program inherits the pipes: they end when it has ended too.
            out, err = proc.communicate(timeout=60)
        finally:
            lifecycle.stop_process(proc)
        return proc.returncode, out + err

    def assert_entry_starts_the_installed_program(self, root):
        code, output = self.launch(root)
        self.assertEqual(code, 0, output)
        self.assertIn(NO_DISPLAY, output)
        # Without the installed program the entry starts nothing: it names no other copy.
        os.rename(os.path.join(root, "bin/tovel-pos"), os.path.join(self.dir, "moved-away"))
        code, output = self.launch(root)
        self.assertNotEqual(code, 0, output)
        self.assertNotIn(NO_DISPLAY, output)

    def test_entry_starts_the_program_of_a_prefix_with_a_space(self):
        root = self.install(os.path.join(self.dir, "pre fix"))
        self.assertEqual(self.installed_files(root), INSTALLED)
        self.assertEqual(self.exec_line(root), [f'Exec="{root}/bin/tovel-pos" %u'])
        self.assert_valid_entry(root)
        self.assert_entry_starts_the_installed_program(root)

    def test_staged_installation_names_the_final_place(self):
        # A package build installs under DESTDIR; the entry must name where the package puts
        # the program, not the staging folder.
        root = self.install("/opt/tovel pos", destdir=os.path.join(self.dir, "stage"))
        self.assertEqual(self.installed_files(root), INSTALLED)
        self.assertEqual(self.exec_line(root), ['Exec="/opt/tovel pos/bin/tovel-pos" %u'])
        self.assert_valid_entry(root)

    def test_relative_prefix_is_taken_from_the_working_folder(self):
        work = os.path.join(self.dir, "work")
        os.makedirs(work)
        root = self.install("here", cwd=work)
        self.assertEqual(self.exec_line(root), [f"Exec={root}/bin/tovel-pos %u"])
        self.assert_entry_starts_the_installed_program(root)


class ScriptProgramsTest(unittest.TestCase):
    """The README's run command and the benchmarks' scripts start programs of the build folder by
    their paths; a program moved to another folder must take the scripts with it."""

    def test_every_program_a_script_starts_is_built_there(self):
        scripts = [os.path.join(SOURCE, "tools/run.sh")] + sorted(glob.glob(os.path.join(SOURCE, "bench/*/run.sh")))
        named = []
        for script in scripts:
            with open(script) as f:
                for rel in re.findall(r'"\$build/([^"$]+)"', f.read()):
                    named.append(rel)
                    path = os.path.join(BUILD, rel)
                    with self.subTest(script=os.path.relpath(script, SOURCE), program=rel):
                        self.assertTrue(os.path.isfile(path) and os.access(path, os.X_OK), path)
        self.assertIn("src/program/tovel-pos", named)


if __name__ == "__main__":
    unittest.main()
