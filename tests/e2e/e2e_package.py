"""The Debian package on a student's machine: built with cpack, installed with
apt-get, its menu entries and metainfo valid, each bank started from its menu
entry's command showing the start window, a quiz writing its files in the
per-user working folder and nowhere else, and the package removed cleanly.

Installing needs root: elsewhere the test is skipped (exit code 77)."""

import glob
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop import Desktop, wait_for  # noqa: E402

SKIP = 77
PACKAGE = "quoba-tests"
PROGRAM_FOLDER = "/usr/lib/quoba-tests"
BANKS = {"70070": "Quoba Tests – InDesign 1.5", "70171": "Quoba Tests – Photoshop 7.0"}
INSTALLED = [
    "/usr/bin/quoba", "/usr/bin/quoba-bank",
    PROGRAM_FOLDER + "/quoba", PROGRAM_FOLDER + "/quoba-bank", PROGRAM_FOLDER + "/q_bottom.ini",
    PROGRAM_FOLDER + "/quoba.htm", PROGRAM_FOLDER + "/EULA.txt", PROGRAM_FOLDER + "/adobe/blank.htm",
    "/usr/share/metainfo/org.quobatests.QuobaTests.metainfo.xml",
    "/usr/share/man/man1/quoba.1", "/usr/share/man/man1/quoba-bank.1",
    "/usr/share/applications/quoba-tests-open.desktop", "/usr/share/mime/packages/quoba-tests.xml",
] + ["/usr/share/applications/quoba-tests-%s.desktop" % b for b in BANKS] + [
    "/usr/share/icons/hicolor/%s/apps/quoba-tests-%s.%s" % (size, b, "svg" if size == "scalable" else "png")
    for b in BANKS for size in ["16x16", "32x32", "48x48", "64x64", "128x128", "256x256", "scalable"]]


def sh(*args, **kw):
    done = subprocess.run(list(args), capture_output=True, text=True, **kw)
    assert done.returncode == 0, "%s failed (%d):\n%s%s" % (" ".join(args), done.returncode, done.stdout, done.stderr)
    return done.stdout


# Another install (unattended upgrades, a second test run) may hold the
# package manager's lock: wait for it rather than fail.
LOCK_WAIT = ["-o", "DPkg::Lock::Timeout=300"]


def apt_get(*args, **kw):
    return sh("apt-get", *LOCK_WAIT, *args, env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"), **kw)


def installed():
    done = subprocess.run(["dpkg-query", "-W", "-f=${Status}", PACKAGE], capture_output=True, text=True)
    return done.returncode == 0 and "install ok installed" in done.stdout


def files_under(folder):
    found = set()
    for root, _, files in os.walk(folder):
        found.update(os.path.relpath(os.path.join(root, f), folder) for f in files)
    return found


def desktop_entry(path):
    with open(path, encoding="utf-8") as f:
        return dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)


class Student:
    """A user with a home of their own, starting the installed program from the
    menu's command in some other folder."""

    def __init__(self, d):
        self.home = os.path.join(d.work, "home")
        self.elsewhere = os.path.join(d.work, "elsewhere")
        os.makedirs(self.home)
        os.makedirs(self.elsewhere)
        self.working = os.path.join(self.home, ".local", "share", "quoba-tests")
        self.env = dict(d.env, HOME=self.home, PATH="/usr/bin:/bin")
        for name in ["XDG_DATA_HOME", "QUOBA_SETTINGS_DIR", "QUOBA_WORKING_DIR"]:
            self.env.pop(name, None)

    def start(self, d, command):
        # Its messages are kept outside the folders the test checks.
        self.log = open(os.path.join(d.work, "program-%d.log" % len(os.listdir(d.work))), "w")
        d.program = subprocess.Popen(command.split(), cwd=self.elsewhere, env=self.env,
                                     stdout=self.log, stderr=subprocess.STDOUT)

    def stop(self, d):
        d.program.kill()
        d.program.wait()


def take_quiz(d):
    """Start, the quiz-setup window's Start, then File > End and Grade."""
    d.focus(d.wait_window("Practice Test for:", timeout=60))
    d.key("space")
    d.focus(d.wait_window("^Start the QUIZ$"))
    d.key("alt+s")
    d.wait_window(" - Question  1 of 51$", timeout=60)
    # The window may be mapped anew once its page view exists: look it up again.
    for attempt in range(5):
        try:
            d.focus(d.wait_window(" - Question ", timeout=30))
            break
        except subprocess.CalledProcessError:
            time.sleep(0.5)
    d.press_until(["alt+i", "e"], "^Practice Test Results for: ", timeout=30, focus=" - Question ")


def test(d, build_dir):
    shipped_before = files_under(PROGRAM_FOLDER) if os.path.isdir(PROGRAM_FOLDER) else set()
    assert not shipped_before, "a program folder is there already: " + PROGRAM_FOLDER
    out = os.path.join(d.work, "package")
    sh("cpack", "--config", os.path.join(build_dir, "CPackConfig.cmake"), "-B", out)
    debs = glob.glob(os.path.join(out, PACKAGE + "_*.deb"))
    assert len(debs) == 1, os.listdir(out)

    apt_get("install", "-y", "-q", "./" + os.path.basename(debs[0]), cwd=out)
    assert installed()
    missing = [p for p in INSTALLED if not os.path.lexists(p)]
    assert not missing, missing
    shipped = files_under(PROGRAM_FOLDER)

    sh("desktop-file-validate", *("/usr/share/applications/quoba-tests-%s.desktop" % b for b in [*BANKS, "open"]))
    sh("xmllint", "--noout", "/usr/share/mime/packages/quoba-tests.xml")
    opener = desktop_entry("/usr/share/applications/quoba-tests-open.desktop")
    assert opener["Exec"] == "quoba %f", opener
    assert {"text/x-gift", "application/x-quoba-bank+json"} <= set(opener["MimeType"].split(";")), opener
    sh("appstreamcli", "validate", "--no-net", "/usr/share/metainfo/org.quobatests.QuobaTests.metainfo.xml")

    student = Student(d)
    for bank, name in BANKS.items():
        entry = desktop_entry("/usr/share/applications/quoba-tests-%s.desktop" % bank)
        assert entry["Name"] == name and entry["Exec"] == "quoba " + bank, entry
        assert shutil.which("quoba", path=student.env["PATH"]) == "/usr/bin/quoba"
        student.start(d, entry["Exec"])
        if bank == "70070":
            take_quiz(d)
            results = os.path.join(student.working, "70070.STUDENT.results")
            wait_for(lambda: os.path.exists(results), "the results file in the working folder")
        else:
            window = d.wait_window("Practice Test for:", timeout=60)
            assert name.split("– ")[1] in d.title(window), d.title(window)
        student.stop(d)

    # The quiz's files went to the working folder and nowhere else.
    assert os.listdir(student.elsewhere) == [], os.listdir(student.elsewhere)
    assert files_under(PROGRAM_FOLDER) == shipped, files_under(PROGRAM_FOLDER) ^ shipped
    kept = files_under(student.working)
    assert {"70070.STUDENT.results", "file.wrt"} <= kept, kept
    for name in ["70070.STUDENT.results", "history.70070.STUDENT.htm", "testing.log", "error.log", "file.wrt"]:
        strays = [p for p in files_under(d.work) if os.path.basename(p) == name
                  and not os.path.join(d.work, p).startswith(student.working + os.sep)]
        assert not strays, strays

    apt_get("remove", "-y", "-q", PACKAGE)
    assert not installed()
    left = [p for p in INSTALLED if os.path.lexists(p)]
    assert not left and not os.path.exists(PROGRAM_FOLDER), left


def main(program_dir):
    if os.geteuid() != 0:
        print("SKIP: installing the package needs root")
        return SKIP
    if installed():
        print("SKIP: %s is installed on this machine already; the test would remove it" % PACKAGE)
        return SKIP
    d = Desktop(program_dir)
    try:
        test(d, os.path.dirname(os.path.abspath(program_dir)))
        print("PASS")
        return 0
    except AssertionError as e:
        print("FAIL:", e)
        for log in sorted(glob.glob(os.path.join(d.work, "program-*.log"))):
            with open(log, errors="replace") as f:
                print("--- %s:\n%s" % (os.path.basename(log), f.read()[-3000:]))
        return 1
    finally:
        d.close()
        # Never leave the package behind, whatever happened above.
        if installed():
            subprocess.run(["apt-get", *LOCK_WAIT, "purge", "-y", "-q", PACKAGE], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
