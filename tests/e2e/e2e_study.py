"""Studying fed by a quiz: three questions answered wrongly, a minute later
the quiz setup counts them due, Study Due Cards shows them, each is rated by
keys, and study.sqlite holds the quiz's and the study window's reviews."""

import os
import re
import sqlite3
import sys
import time
import json

sys.path.insert(0, os.path.dirname(__file__))
from desktop import ScreenReader, run, wait_for  # noqa: E402
from e2e_keyboard_quiz import BANK, LETTERS, page_answers, question_window  # noqa: E402

SETUP = "Start the QUIZ"
ANSWER = "The Answer"
STUDY = "^Study Due Cards - "


def study_button(reader):
    return [n for r, n in reader.texts(SETUP) if r == "push button" and n.startswith("Study Due Cards")]


def test(d):
    with open(BANK, encoding="utf-8") as f:
        bank = json.load(f)["questions"]
    reader = ScreenReader(d)
    d.start("70070")
    d.focus(d.wait_window("Practice Test for:"))
    d.key("Return")
    d.focus(d.wait_window("^" + SETUP + "$"))
    wait_for(lambda: study_button(reader) == ["Study Due Cards (0)"], "no card due before any quiz")
    d.key("alt+q", "ctrl+a", "3")
    d.key("alt+s")

    missed = []
    for position in range(1, 4):
        window, title = question_window(d)
        assert title.endswith("Question  %d of 3" % position), title
        qid = int(wait_for(lambda: reader.described(title, "Question ID"), "the QID"))
        marks = page_answers(reader, title, bank[qid - 1])
        wrong = next(i for i, correct in enumerate(marks) if not correct)
        d.key("alt+" + LETTERS[wrong].lower())
        d.key("alt+n")
        missed.append(qid)
        d.wait_window("^" + ANSWER + "$", timeout=30)
        d.focus(d.wait_window("^" + ANSWER + "$"))
        d.key("Return")
        d.wait_gone("^" + ANSWER + "$")
    graded = time.monotonic()
    results = d.wait_window("^Practice Test Results for: ", timeout=30)

    db = os.path.join(d.current, "study.sqlite")
    assert os.path.isfile(db), "no study.sqlite after a graded quiz"
    # A card answered wrongly comes back after its first learning step, a minute.
    time.sleep(max(0.0, 62 - (time.monotonic() - graded)))
    d.focus(results)
    d.key("alt+q")
    d.focus(d.wait_window("Practice Test for:"))
    d.key("Return")
    d.focus(d.wait_window("^" + SETUP + "$"))
    wait_for(lambda: study_button(reader) == ["Study Due Cards (3)"], "the three missed questions due", timeout=15)

    d.key("alt+t")
    window = d.wait_window(STUDY, timeout=30)
    title = d.title(window)
    d.focus(window)
    wait_for(lambda: any("Due today: 3" in n for r, n in reader.texts(title)), "three cards due today")
    for n in range(3):
        wait_for(lambda: [r for r, nm in reader.texts(title) if r == "push button" and nm == "Show Answer"],
                 "card %d" % (n + 1), timeout=20)
        d.key("space")
        wait_for(lambda: [nm for r, nm in reader.texts(title) if r == "push button" and nm.startswith("3 Good")],
                 "the ratings of card %d" % (n + 1), timeout=20)
        d.key("3")
    wait_for(lambda: any(n.startswith("No cards are due. Next card due: ") for r, n in reader.texts(title)),
             "nothing due after rating", timeout=20)
    d.key("Escape")
    d.wait_gone(STUDY)
    d.wait_window("^" + SETUP + "$")

    con = sqlite3.connect(db)
    rows = con.execute("SELECT c.question, r.rating, r.source FROM reviews r JOIN cards c ON c.id = r.card"
                       " WHERE c.student = 'STUDENT' AND c.bank = '70070' ORDER BY r.id").fetchall()
    con.close()
    quiz = sorted(q for q, rating, source in rows if source == "quiz")
    cards = sorted(q for q, rating, source in rows if source == "cards")
    assert quiz == sorted(missed), rows
    assert all(rating == 1 for q, rating, source in rows if source == "quiz"), rows
    assert cards == sorted(missed), rows
    assert all(rating == 3 for q, rating, source in rows if source == "cards"), rows
    assert d.program.poll() is None


if __name__ == "__main__":
    sys.exit(run(test, sys.argv[1]))
