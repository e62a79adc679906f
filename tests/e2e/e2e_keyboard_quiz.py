"""A student who never touches the mouse: the start window by Enter, the
question count set to 5 by keys, five questions answered through the real
page (by access key, by arrows and Space, or not at all), the live score and
the answer window's verdict read as a screen reader reads them, the results
file checked, a question's details opened from the results list, and back to
the menu."""

import json
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop import ScreenReader, run, wait_for  # noqa: E402

SETUP = "Start the QUIZ"
ANSWER = "The Answer"
RESULTS = "Practice Test Results for: Discontinued - Adobe InDesign 1.5 Test #1"
BANK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "banks", "data", "70070.json")
LETTERS = "ABCDEF"
QUESTION_LINE = re.compile(r"^ \d+\.\) \[")

# How each position is answered: by the right answer's access key, by arrows
# and Space onto the right answer, by arrows onto a wrong one, or not at all.
PLAN = ["key right", "arrows right", "arrows wrong", "none", "key right"]


def question_window(d):
    # The window may be mapped anew once its page view exists: look it up again.
    for attempt in range(5):
        window = d.wait_window(" - Question ", timeout=30)
        try:
            d.focus(window)
            return window, d.title(window)
        except subprocess.CalledProcessError:
            time.sleep(0.5)
    raise AssertionError("the question window cannot take the focus")


def page_answers(reader, title, question):
    """The answers as the page lists them, read by their names ("A. text"):
    for each letter, whether it is a right answer."""
    role = "check box" if question["kind"] == "multi_answer" else "radio button"
    names = wait_for(lambda: [n for r, n in reader.texts(title) if r == role and re.match(r"^[A-F]\. ", n)] or None,
                     "the answers in the page", timeout=30)
    right = {re.sub(r"\s+", " ", a["text"]).strip(): a["correct"] for a in question["answers"]}
    listed = sorted((n[0], right[re.sub(r"\s+", " ", n[3:]).strip()]) for n in names)
    assert [letter for letter, _ in listed] == list(LETTERS[:len(question["answers"])]), names
    return [correct for _, correct in listed]


def answer(d, reader, title, question, how):
    """Answers the question on screen as planned; returns the letters chosen."""
    marks = page_answers(reader, title, question)
    right = [i for i, correct in enumerate(marks) if correct]
    multi = question["kind"] == "multi_answer"
    if how == "none":
        return []
    if how == "key right":
        for i in right:
            d.key("alt+" + LETTERS[i].lower())
        return [LETTERS[i] for i in right]
    # Arrows from the first answer, which has the keyboard after Next. Radio
    # buttons move and choose with the arrows; check boxes with Tab and Space.
    wanted = right if how == "arrows right" else [next(i for i in range(len(marks)) if i not in right)]
    at = 0
    for i in sorted(wanted):
        while at < i:
            d.key("Tab" if multi else "Down")
            at += 1
        d.key("space")
    return [LETTERS[i] for i in sorted(wanted)]


def test(d):
    with open(BANK, encoding="utf-8") as f:
        bank = json.load(f)["questions"]
    reader = ScreenReader(d)
    d.start("70070")

    # Start window: Enter presses the focused Start button.
    d.focus(d.wait_window("Practice Test for:"))
    d.key("Return")
    d.focus(d.wait_window("^" + SETUP + "$"))
    # Five questions.
    d.key("alt+q", "ctrl+a", "5")
    d.key("alt+s")
    d.wait_window(" - Question  1 of 5$", timeout=60)

    asked, missed = [], set()
    right_so_far = 0
    for position in range(1, len(PLAN) + 1):
        window, title = question_window(d)
        assert title.endswith("Question  %d of 5" % position), title
        qid = int(wait_for(lambda: reader.described(title, "Question ID"), "the QID"))
        question = bank[qid - 1]
        asked.append(qid)
        chosen = answer(d, reader, title, question, PLAN[position - 1])
        correct = [LETTERS[i] for i, c in enumerate(page_answers(reader, title, question)) if c]
        d.key("alt+n")
        if chosen == correct:
            right_so_far += 1
        else:
            missed.add(qid)
            # A wrong answer: the answer window gives the verdict; Enter closes it.
            d.wait_window("^" + ANSWER + "$", timeout=30)
            page = wait_for(lambda: " ".join(n for r, n in reader.texts(ANSWER) if n), "the answer page")
            wait_for(lambda: "The correct answer(s): " + ", ".join(correct) in
                     " ".join(n for r, n in reader.texts(ANSWER) if n), "the verdict in " + page[:300])
            d.focus(d.wait_window("^" + ANSWER + "$"))
            d.key("Return")
            d.wait_gone("^" + ANSWER + "$")
        if position < len(PLAN):
            d.wait_window("Question  %d of 5$" % (position + 1), timeout=30)
            _, title = question_window(d)
            want = " %d/ %d" % (right_so_far, position)
            wait_for(lambda: reader.described(title, "Score, right of answered") == want, "the live score " + want)

    # The last Next grades the quiz.
    window = d.wait_window("^" + re.escape(RESULTS) + "$", timeout=30)
    with open(os.path.join(d.current, "70070.STUDENT.results"), "rb") as f:
        lines = f.read().split(b"\r\n")
    for qid in asked:
        flag = lines[qid - 1].split(b",")[0].strip()
        assert flag == (b"1" if qid in missed else b"0"), (qid, lines[qid - 1])

    # The results list: Enter on a line opens that question's details, not the menu.
    d.focus(window)
    seen = []
    for attempt in range(16):
        d.key("Tab")
        focused = wait_for(lambda: reader.focused(RESULTS), "a focused control")
        seen.append(focused)
        if any(name == "Questions of this quiz" or (role == "list item" and QUESTION_LINE.match(name))
               for role, name in focused):
            break
    else:
        raise AssertionError("the question list never took the focus: %s" % seen)
    # Down to the first line of a question (the list may open with headings).
    d.key("Home")
    for attempt in range(8):
        names = [name for role, name in reader.focused(RESULTS) if role == "list item"]
        if names and QUESTION_LINE.match(names[0]):
            break
        d.key("Down")
    else:
        raise AssertionError("no question line in the list: %s" % reader.focused(RESULTS))
    d.key("Return")
    d.wait_window("^" + ANSWER + "$", timeout=30)
    assert d.visible_windows("^" + re.escape(RESULTS) + "$"), "the results went away"
    d.focus(d.wait_window("^" + ANSWER + "$"))
    d.key("Escape")
    d.wait_gone("^" + ANSWER + "$")

    # Quit to Menu by its access key.
    d.focus(d.wait_window("^" + re.escape(RESULTS) + "$"))
    d.key("alt+q")
    d.wait_window("Practice Test for:")
    d.wait_gone("^" + re.escape(RESULTS) + "$")
    assert d.program.poll() is None


if __name__ == "__main__":
    sys.exit(run(test, sys.argv[1]))
