"""A new student with a saved 1-minute timed quiz: the time left counts down
in the title, menu choices take effect and are saved, and when the time is up
exactly one "Time has expired" box shows; OK opens the results, and nothing
of the quiz is recorded."""

import glob
import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop import ScreenReader, ini_values, run, wait_for  # noqa: E402

TIMED_SETTINGS = """[stuff]
savesettings=saved
timedtest=" 1"
timedminutes=" 1"
answerwhenwrong=" 0"
answerwhenright=" 0"
backb=" 1"
"""


def showing(window_title, role, name):
    """True when an object with this role and name is on screen."""
    import pyatspi
    for app in pyatspi.Registry.getDesktop(0):
        for win in app or []:
            if win is None or win.name != window_title:
                continue
            stack = [win]
            while stack:
                node = stack.pop()
                try:
                    if node.getRoleName() == role and node.name == name:
                        return node.getState().contains(pyatspi.STATE_SHOWING)
                    stack.extend(c for c in node if c is not None)
                except Exception:
                    pass
    return False


def visible_windows(d, title_regex):
    return d.xdotool("search", "--onlyvisible", "--name", title_regex, check=False).split()


def test(d):
    with open(os.path.join(d.settings, "radorevid.ini"), "w", encoding="utf-8") as f:
        f.write(TIMED_SETTINGS)
    reader = ScreenReader(d)
    d.start("70070")
    d.focus(d.wait_window("Practice Test for:"))
    d.key("space")
    d.focus(d.wait_window("^Start the QUIZ$"))
    started = time.monotonic()  # no later than the quiz start
    d.key("alt+s")

    window = d.wait_window(r"Question  1 of 51 ---  Time Left: 1 min\.$", timeout=30)
    d.wait_window(r"Question  1 of 51 ---  Time Left: \.9 min\.$", timeout=30)

    # Format Font > Size 18 (past the two faces and the separator).
    d.focus(window)
    d.key("alt+m", *(["Down"] * 6), "Return")
    wait_for(lambda: ini_values(os.path.join(d.settings, "radorevid.ini")).get("savedfont") == "18",
             "savedfont=18 in the settings")
    window = d.wait_window(r"Question  1 of 51 ---  Time Left:", timeout=10)

    # Options > Back Button off: Back goes at once.
    def has_back():
        return showing(d.title(window), "push button", "<- Back")
    wait_for(has_back, "the Back button")
    d.focus(window)
    d.key("alt+o", *(["Down"] * 4), "Return")
    wait_for(lambda: not has_back(), "Back gone")

    # Options > When Showing Answer > Put Correct Answer near bottom.
    d.focus(window)
    d.key("alt+o", *(["Down"] * 6), "Right", "Down", "Return")
    wait_for(lambda: ini_values(os.path.join(d.settings, "radorevid.ini")).get("putanswer") == "bottom",
             "putanswer=bottom in the settings")

    # The box comes once the limit has passed, and only once.
    d.wait_window("^Quoba Tests$", timeout=90)
    assert time.monotonic() - started >= 60, time.monotonic() - started
    wait_for(lambda: ("label", "Time has expired") in reader.texts("Quoba Tests"), "the expiry text")
    assert len(visible_windows(d, "^Quoba Tests$")) == 1
    time.sleep(10)
    assert len(visible_windows(d, "^Quoba Tests$")) == 1, "a second expiry box"

    d.focus(d.wait_window("^Quoba Tests$"))
    d.key("Return")
    d.wait_window("Results", timeout=30)
    d.wait_gone(" - Question ", timeout=10)

    assert not glob.glob(os.path.join(d.current, "*.results")), os.listdir(d.current)
    assert not glob.glob(os.path.join(d.current, "history.*")), os.listdir(d.current)
    assert "num_times" not in ini_values(os.path.join(d.settings, "quoba.ini"))
    assert ini_values(os.path.join(d.settings, "radorevid.ini")).get("savedfont") == "18"


if __name__ == "__main__":
    sys.exit(run(test, sys.argv[1]))
