"""Review before grading, by keys only: the option checked on the Advanced
Options tab, a question flagged with Alt+G while the page has the keyboard,
the review list opened with Alt+R and read as a screen reader reads it, a jump
back to the flagged question, the quiz graded through the summary, and the
results window's Flagged filter listing that question."""

import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop import ScreenReader, run, wait_for  # noqa: E402

SETUP = "Start the QUIZ"
REVIEW = "Review Answers"
QUESTION_LINE = re.compile(r"^ \d+\.\) \[")
RESULTS = "Practice Test Results for: Discontinued - Adobe InDesign 1.5 Test #1"


def question_window(d, position):
    for attempt in range(5):
        window = d.wait_window(" - Question  %d of 5$" % position, timeout=30)
        try:
            d.focus(window)
            return window, d.title(window)
        except subprocess.CalledProcessError:
            time.sleep(0.5)
    raise AssertionError("the question window cannot take the focus")


def test(d):
    reader = ScreenReader(d)
    d.start("70070")
    d.focus(d.wait_window("Practice Test for:"))
    d.key("Return")
    d.focus(d.wait_window("^" + SETUP + "$"))
    wait_for(lambda: reader.texts(SETUP), "the setup window's controls")
    reader.press(SETUP, "page tab", "Advanced Options")
    wait_for(lambda: ("check box", "Review before grading") in reader.texts(SETUP), "the review option")
    assert not reader.checked(SETUP, "check box", "Review before grading")
    d.key("alt+g")
    wait_for(lambda: reader.checked(SETUP, "check box", "Review before grading"), "the review option checked")
    # No answer window for the questions left unanswered.
    d.key("alt+w")
    wait_for(lambda: not reader.checked(SETUP, "check box", "Wrong"), "the answer when wrong off")
    reader.press(SETUP, "page tab", "General")
    d.key("alt+q", "ctrl+a", "5")
    d.key("alt+s")

    # Position 1 flagged from the page, then on to 3.
    window, title = question_window(d, 1)
    wait_for(lambda: [n for r, n in reader.texts(title) if r in ("radio button", "check box") and n.startswith("A. ")],
             "the answers in the page", timeout=30)
    d.key("alt+g")
    wait_for(lambda: reader.checked(title, "check box", "Flag for review"), "the flag set")
    d.key("alt+n")
    question_window(d, 2)
    d.key("alt+n")
    window, title = question_window(d, 3)

    # The review list: every position, read as sentences; Up twice and Enter.
    d.key("alt+r")
    d.focus(d.wait_window("^" + REVIEW + "$", timeout=30))
    names = wait_for(lambda: [n for r, n in reader.texts(REVIEW) if n.startswith("Question ")] or None, "the rows")
    assert "Question 1, not answered, flagged" in names, names
    assert "Question 3, not answered, current" in names, names
    assert "Question 2, not answered" in names, names
    assert "Question 5, not answered" in names, names
    d.key("Up", "Up", "Return")
    d.wait_gone("^" + REVIEW + "$")
    window, title = question_window(d, 1)
    wait_for(lambda: reader.checked(title, "check box", "Flag for review"), "the flag shown again")

    # End and Grade: the summary first, then Grade Now.
    d.key("alt+i", "e")
    d.focus(d.wait_window("^" + REVIEW + "$", timeout=30))
    summary = "5 questions not answered, 1 flagged. Once graded, answers cannot be changed."
    wait_for(lambda: summary in [n for r, n in reader.texts(REVIEW)], "the summary")
    assert not d.visible_windows("^" + re.escape(RESULTS) + "$")
    d.key("alt+g")
    window = d.wait_window("^" + re.escape(RESULTS) + "$", timeout=30)
    assert os.path.exists(os.path.join(d.current, "70070.STUDENT.results"))

    # The Flagged filter lists the flagged question only.
    d.focus(window)
    wait_for(lambda: ("radio button", "Show Flagged Questions") in reader.texts(RESULTS), "the Flagged filter")
    d.key("alt+f")
    wait_for(lambda: reader.checked(RESULTS, "radio button", "Show Flagged Questions"), "the Flagged filter chosen")
    # Read as a screen reader's user reads the list: its first and last lines
    # are the one flagged question.
    d.focus(window)
    for attempt in range(16):
        d.key("Tab")
        focused = wait_for(lambda: reader.focused(RESULTS), "a focused control")
        if any(name == "Questions of this quiz" or (role == "list item" and QUESTION_LINE.match(name))
               for role, name in focused):
            break
    else:
        raise AssertionError("the question list never took the focus")
    for key in ("Home", "End"):
        d.key(key)
        lines = wait_for(lambda: [n for r, n in reader.focused(RESULTS) if r == "list item"], "the focused line")
        assert lines[0].startswith(" 1.) ["), (key, lines)
    assert d.program.poll() is None


if __name__ == "__main__":
    sys.exit(run(test, sys.argv[1]))
