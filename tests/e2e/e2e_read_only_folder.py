"""A student without root takes a whole quiz from a current folder nobody can
write to: the program says it lacks the permissions, goes on through the
quiz and its grade, and ends normally."""

import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop import run  # noqa: E402

PERMISSIONS = "^File Permissions$"


def through_notices(d, keys, title_regex, said, timeout=60):
    """Presses keys, acknowledging each "... Not Saved" notice (noted in
    `said`) on the way, until a window with this title shows. A notice may
    swallow the keys, so they are pressed again in the window left behind."""
    d.key(*keys)
    deadline = time.monotonic() + timeout
    quiet = 0
    while time.monotonic() < deadline:
        found = d.visible_windows(title_regex)
        if found:
            return found[0]
        notices = d.visible_windows(" Not Saved$")
        for w in notices:
            said.append(d.title(w))
            d.focus(w)
            d.key("Return")
        quiet = 0 if notices else quiet + 1
        if quiet == 10:
            windows = [w for w in d.visible_windows("^(Practice Test Results|Quoba Practice Test) ")]
            if windows:
                d.focus(windows[0])
                d.key(*keys)
            quiet = 0
        time.sleep(0.3)
    raise AssertionError("no window titled %r" % title_regex)


def start_as_student(d):
    """Starts the program as "nobody" from the read-only folder (as root,
    which ignores permissions, the test would prove nothing)."""
    setpriv = shutil.which("setpriv")
    if os.geteuid() == 0:
        if not setpriv:
            raise AssertionError("needs setpriv to drop root")
        prefix = [setpriv, "--reuid=nobody", "--regid=nogroup", "--clear-groups"]
    else:
        prefix = []
    env = dict(d.env, QUOBA_WORKING_DIR=d.current, HOME=d.work, QTWEBENGINE_DISABLE_SANDBOX="1")
    d.program = subprocess.Popen(prefix + [os.path.join(os.path.abspath(d.program_dir), "quoba"), "70070"], cwd=d.current, env=env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def test(d):
    try:
        take_quiz(d)
    except AssertionError as e:
        shown = [d.title(w) for w in d.visible_windows()]
        e = AssertionError("%s; windows: %r" % (e, shown))
        if d.program is not None and d.program.poll() is not None:
            raise AssertionError("%s; the program said: %s" % (e, d.program.stderr.read().decode(errors="replace")[-2000:]))
        raise e


def take_quiz(d):
    # The student may read everything but write only the settings and runtime folders.
    for folder in (d.work, d.settings):
        os.chmod(folder, 0o777)
    os.chmod(d.data_home, 0o755)
    os.chmod(d.current, 0o555)
    start_as_student(d)

    # The write-permission probe fails: said once, then the program goes on.
    d.focus(d.wait_window(PERMISSIONS, timeout=60))
    d.key("Return")
    d.wait_gone(PERMISSIONS)
    d.focus(d.wait_window("Practice Test for:"))
    d.key("space")
    d.focus(d.wait_window("^Start the QUIZ$"))
    d.key("alt+s")
    d.wait_window(" - Question  1 of 51$", timeout=60)
    d.focus(d.wait_window(" - Question ", timeout=30))
    d.focus(d.press_until(["alt+n"], "^The Answer$"))
    d.key("alt+c")
    d.wait_gone("^The Answer$")
    d.focus(d.wait_window("Question  2 of 51$", timeout=30))

    # End and Grade: the results cannot be kept, the grade still shows.
    said = []
    d.focus(through_notices(d, ["alt+i", "e"], "^Practice Test Results for: ", said))
    d.wait_gone("- Question ", timeout=30)
    through_notices(d, ["alt+q"], "Practice Test for:", said)
    assert "Results Not Saved" in said and "History Not Saved" in said, said

    # File > Exit Program, Yes: a normal end.
    d.focus(d.wait_window("Practice Test for:"))
    d.key("space")
    d.focus(d.wait_window("^Start the QUIZ$"))
    d.key("alt+f", "x")
    d.wait_window("^Exit Program\\?$")
    d.key("Return")
    code = d.wait_exit()
    err = d.program.stderr.read().decode(errors="replace")
    assert code == 0, (code, err[-2000:])
    assert "could not append to" in err and "error.log" in err, err[-2000:]
    assert os.listdir(d.current) == [], os.listdir(d.current)


if __name__ == "__main__":
    sys.exit(run(test, sys.argv[1]))
