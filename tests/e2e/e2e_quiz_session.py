"""A student takes a quiz in the real question window: Next and Back with the
keyboard, a wrong answer shown in the answer window, End and Grade writing
the results file, and Exit leaving without writing it."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop import ini_values, run  # noqa: E402

TITLE = "Quoba Practice Test for Discontinued - Adobe InDesign 1.5 Test #1 - Question "


def maps_web_engine(d):
    with open("/proc/%d/maps" % d.program.pid) as maps:
        return "libQt6WebEngineCore" in maps.read()


def start_quiz(d):
    d.focus(d.wait_window("Practice Test for:"))
    d.key("space")
    d.focus(d.wait_window("^Start the QUIZ$"))
    d.key("alt+s")
    d.wait_window("^Quoba Practice Test for .* - Question  1 of 51$", timeout=60)
    # The window may be mapped anew once its page view exists: look it up again.
    return focus_question(d)


def focus_question(d):
    # Retried: the window can be mapped anew under another id while we look.
    for attempt in range(5):
        window = d.wait_window(" - Question ", timeout=30)
        try:
            d.focus(window)
            return window
        except Exception:
            time.sleep(0.5)
    raise AssertionError("the question window would not take the focus")


def question_title(d):
    for attempt in range(5):
        window = d.wait_window(" - Question ", timeout=30)
        try:
            return d.title(window)
        except Exception:
            time.sleep(0.5)
    raise AssertionError("the question window's title could not be read")


def test(d):
    results = os.path.join(d.current, "70070.STUDENT.results")
    d.start("70070")
    d.wait_window("Practice Test for:")
    # Start-up stays light: the web engine is loaded with the first page view.
    assert not maps_web_engine(d), "the web engine is loaded before any page is needed"
    start_quiz(d)
    title = question_title(d)
    assert title == TITLE + " 1 of 51", title
    assert maps_web_engine(d), "the question page is shown without the web engine"

    # Nothing chosen: wrong, so the answer shows.
    d.focus(d.press_until(["alt+n"], "^The Answer$"))
    d.key("alt+c")
    d.wait_gone("^The Answer$")
    d.wait_window("Question  2 of 51$", timeout=30)
    focus_question(d)
    d.press_until(["alt+k"], "Question  1 of 51$")

    focus_question(d)
    # File > End and Grade This Quiz: the results, then back to the start window.
    d.focus(d.press_until(["alt+i", "e"], "^Practice Test Results for: "))
    d.wait_gone("- Question ", timeout=30)
    d.press_until(["alt+q"], "Practice Test for:")
    with open(results, "rb") as f:
        data = f.read()
    lines = data.split(b"\r\n")
    assert lines[-1] == b"" and len(lines) == 1001, len(lines)
    assert lines[0] == b" 1, 1", lines[0]          # asked, answered wrong
    assert lines[1] == b" 0, 2", lines[1]          # not in Quiz A
    assert all(b"\n" not in l for l in lines)
    counters = ini_values(os.path.join(d.settings, "quoba.ini"))
    assert counters.get("num_times") == "1", counters

    # A second quiz left with Exit Program: nothing written.
    os.remove(results)
    start_quiz(d)
    d.press_until(["alt+i", "x"], "^Exit Program\\?$")
    d.key("Return")
    assert d.wait_exit() == 0
    assert not os.path.exists(results)
    assert ini_values(os.path.join(d.settings, "quoba.ini")).get("num_times") == "1"


if __name__ == "__main__":
    sys.exit(run(test, sys.argv[1]))
