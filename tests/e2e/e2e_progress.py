"""Progress over two quizzes: two one-question quizzes are graded, then
"Progress..." on the results window shows two points; the point label and
the table read them, Left moves to the first, Escape closes the window, and
study.sqlite holds both attempts."""

import os
import sqlite3
import sys
import json

sys.path.insert(0, os.path.dirname(__file__))
from desktop import ScreenReader, run, wait_for  # noqa: E402
from e2e_keyboard_quiz import BANK, LETTERS, page_answers, question_window  # noqa: E402

SETUP = "Start the QUIZ"
ANSWER = "The Answer"
RESULTS = "^Practice Test Results for: "
PROGRESS = "^Progress - "


def one_quiz(d, reader, bank, right):
    d.focus(d.wait_window("Practice Test for:"))
    d.key("Return")
    d.focus(d.wait_window("^" + SETUP + "$"))
    d.key("alt+q", "ctrl+a", "1")
    d.key("alt+s")
    window, title = question_window(d)
    qid = int(wait_for(lambda: reader.described(title, "Question ID"), "the QID"))
    marks = page_answers(reader, title, bank[qid - 1])
    choice = next(i for i, correct in enumerate(marks) if correct == right)
    d.key("alt+" + LETTERS[choice].lower())
    d.key("alt+n")
    # The answer window shows when the options ask for it.
    wait_for(lambda: d.visible_windows("^" + ANSWER + "$") or d.visible_windows(RESULTS),
                     "the answer or the results", timeout=30)
    if d.visible_windows("^" + ANSWER + "$"):
        d.focus(d.wait_window("^" + ANSWER + "$"))
        d.key("Return")
        d.wait_gone("^" + ANSWER + "$")
    return d.wait_window(RESULTS, timeout=30)


def test(d):
    with open(BANK, encoding="utf-8") as f:
        bank = json.load(f)["questions"]
    reader = ScreenReader(d)
    d.start("70070")
    results = one_quiz(d, reader, bank, right=False)
    d.focus(results)
    d.key("alt+q")
    results = one_quiz(d, reader, bank, right=True)
    d.focus(results)
    d.key("alt+g")
    window = d.wait_window(PROGRESS, timeout=20)
    title = d.title(window)
    d.focus(window)

    def point():
        return next((n for r, n in reader.texts(title) if n.startswith("Attempt ")), None)

    label = wait_for(point, "the point label")
    assert label.startswith("Attempt 2 of 2: ") and "100% (1/1)" in label, label
    names = [n for r, n in reader.texts(title)]
    assert "0%" in names and "100%" in names, names  # the table's Score cells
    d.key("Left")
    label = wait_for(lambda: (point() or "").startswith("Attempt 1 of 2") and point(), "the first point")
    assert "0% (0/1)" in label, label
    d.key("Escape")
    d.wait_gone(PROGRESS)

    con = sqlite3.connect(os.path.join(d.current, "study.sqlite"))
    rows = con.execute("SELECT asked, correct FROM attempts WHERE student = 'STUDENT' AND bank = '70070'"
                       " ORDER BY id").fetchall()
    con.close()
    assert rows == [(1, 0), (1, 1)], rows
    assert d.program.poll() is None


if __name__ == "__main__":
    sys.exit(run(test, sys.argv[1]))
