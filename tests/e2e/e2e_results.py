"""A new student ends two quizzes and meets the results window: the grade of
three answered questions out of 51, the score history growing newest first,
"testing.log", the way back to the menu with the program still running, and
a retake of exactly the questions missed."""

import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop import ScreenReader, run, wait_for  # noqa: E402

RESULTS = "Practice Test Results for: Discontinued - Adobe InDesign 1.5 Test #1"
HEADER = ("<html><center><h2> History Report for STUDENT </h2><h3> Discontinued - Adobe InDesign 1.5 Test #1 "
          "</h3></center>Best Possible Result 100%<hr align=left width=100% size=15 NOSHADE COLOR=RED><hr>"
          "<p>&nbsp;</p></html>")
ENTRY = re.compile(r"^<p><b> Quiz (?P<quiz>[A-D]) - Results:</b><br> (?P<pc>\d+)%&nbsp;&nbsp;\((?P<score>\d+/\d+)\)"
                   r"&nbsp;&nbsp;-&nbsp;&nbsp;Date: \w+ \S+ .+<hr align=left width=(?P=pc)% size=15 NOSHADE COLOR=NAVY>"
                   r"<b> Module Results:</b><table .*</table><p>&nbsp;</p>$")


def focus_question(d):
    # The window may be mapped anew once its page view exists: look it up again.
    for attempt in range(5):
        window = d.wait_window(" - Question ", timeout=30)
        try:
            d.focus(window)
            return window
        except subprocess.CalledProcessError:
            time.sleep(0.5)
    raise AssertionError("the question window cannot take the focus")


def answer_wrong(d, count, length):
    """Next with nothing chosen: wrong, so the answer window shows each time."""
    for n in range(count):
        focus_question(d)
        d.focus(d.press_until(["alt+n"], "^The Answer$"))
        d.key("alt+c")
        d.wait_gone("^The Answer$")
        if n + 1 < length:
            d.wait_window("Question  %d of %d$" % (n + 2, length), timeout=30)


def take_quiz(d, choose, wrong):
    d.focus(d.wait_window("Practice Test for:"))
    d.key("space")
    d.focus(d.wait_window("^Start the QUIZ$"))
    d.key(*choose)
    d.key("alt+s")
    d.wait_window(" - Question  1 of 51$", timeout=60)
    answer_wrong(d, wrong, 51)
    focus_question(d)
    return d.press_until(["alt+i", "e"], "^" + re.escape(RESULTS) + "$", timeout=30)


def history(d):
    with open(os.path.join(d.current, "history.70070.STUDENT.htm"), "rb") as f:
        data = f.read().decode("utf-8")
    assert data.endswith("\r\n") and "\n" not in data.replace("\r\n", ""), repr(data[-40:])
    return data.split("\r\n")[:-1]


def question_lines(reader):
    """The question list's lines, in list order."""
    lines = [name for role, name in reader.texts(RESULTS) if role == "list item" and re.match(r"^ \d+\.\) \[", name)]
    return sorted(lines, key=lambda line: int(line.split(".)")[0]))


def test(d):
    reader = ScreenReader(d)
    d.start("70070")

    # Quiz A: three answered (all wrong), then File > End and Grade.
    window = take_quiz(d, [], 3)
    texts = wait_for(lambda: reader.texts(RESULTS), "the results window's controls")
    # Each score value is read with its caption.
    for shown in [("label", "Total Right: 0"), ("label", "Total Questions: 51"), ("label", "Your Score: 0%"),
                  ("label", "Take this test until you get 100%"),
                  ("push button", "Retake Quiz Using Incorrect Answers")]:
        assert shown in texts, (shown, texts)
    missed = wait_for(lambda: question_lines(reader), "the missed questions")
    assert [m.split(".)")[0] for m in missed] == [" 1", " 2", " 3"], missed

    lines = history(d)
    assert len(lines) == 2 and lines[0] == HEADER, lines
    m = ENTRY.match(lines[1])
    assert m and m.group("quiz") == "A" and m.group("score") == "0/51", lines[1]
    with open(os.path.join(d.current, "testing.log"), "rb") as f:
        log = f.read().split(b"\r\n")
    assert log[0] == b"Category Information" and b"NUMBER WRONG: 3" in log, log[:3]

    # Alt+Q: back to the start window; the program keeps running.
    d.focus(window)
    d.key("alt+q")
    d.wait_window("Practice Test for:")
    d.wait_gone("^" + re.escape(RESULTS) + "$")
    assert d.program.poll() is None

    # Quiz B, two answered: its entry goes above the first one.
    window = take_quiz(d, ["alt+b"], 2)
    lines = wait_for(lambda: len(history(d)) == 3 and history(d), "the second entry")
    assert lines[0] == HEADER
    assert ENTRY.match(lines[1]).group("quiz") == "B" and ENTRY.match(lines[2]).group("quiz") == "A", lines
    missed = [re.match(r"^ \d+\.\) \[(\d+)\]", m).group(1) for m in wait_for(lambda: question_lines(reader), "missed")]
    assert len(missed) == 2, missed

    # The retake asks exactly the two missed questions, in that order.
    reader.press(RESULTS, "push button", "Retake Quiz Using Incorrect Answers")
    d.wait_window(" - Question  1 of 2$", timeout=60)
    answer_wrong(d, 2, 2)
    window = d.wait_window("^" + re.escape(RESULTS) + "$", timeout=30)
    retaken = [re.match(r"^ \d+\.\) \[(\d+)\]", m).group(1)
               for m in wait_for(lambda: question_lines(reader), "the retake's questions")]
    assert retaken == missed, (retaken, missed)
    assert ("label", "Total Questions: 2") in reader.texts(RESULTS)

    # Enter presses "Quit to Menu".
    d.focus(window)
    d.key("Return")
    d.wait_window("Practice Test for:")
    assert d.program.poll() is None


if __name__ == "__main__":
    sys.exit(run(test, sys.argv[1]))
