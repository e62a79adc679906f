"""What a screen reader finds in each main window: the window is a frame or a
dialog, every control that takes the focus has a name and a proper role, the
question page gives its question text and names each answer by its letter
and text, and the pie charts say what they show."""

import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(__file__))
from desktop import ScreenReader, run, wait_for  # noqa: E402

SETUP = "Start the QUIZ"
ANSWER = "The Answer"
RESULTS = "Practice Test Results for: Discontinued - Adobe InDesign 1.5 Test #1"
BANK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "banks", "data", "70070.json")
WINDOW_ROLES = {"frame", "dialog", "alert", "window"}
# Roles that tell a screen reader's user nothing about what a control does.
VAGUE_ROLES = {"filler", "unknown", "panel", "invalid", "redundant object"}


def check_window(reader, title):
    """The window's role, and every focusable control named with a proper role."""
    import pyatspi
    nodes = wait_for(lambda: reader.nodes(title), "the window " + title)
    assert nodes[0].getRoleName() in WINDOW_ROLES, (title, nodes[0].getRoleName())
    faults = []
    for node in nodes[1:]:
        try:
            state = node.getState()
            if not (state.contains(pyatspi.STATE_FOCUSABLE) and state.contains(pyatspi.STATE_SHOWING)):
                continue
            role, name = node.getRoleName(), node.name
        except Exception:
            continue  # gone while we looked
        # A page's document is read by the name of its view, checked above it.
        if (not name.strip() and role != "document web") or role in VAGUE_ROLES:
            faults.append((role, name))
    assert not faults, "%s: unnamed or vague focusable controls %s" % (title, faults)


def page_names(reader, title):
    """(role, name) of everything inside the page of the window."""
    return [(r, n) for r, n in reader.texts(title) if n]


def test(d):
    with open(BANK, encoding="utf-8") as f:
        bank = json.load(f)["questions"]
    reader = ScreenReader(d)
    d.start("70070")

    start = d.wait_window("Practice Test for:")
    check_window(reader, d.title(start))
    d.focus(start)
    d.key("Return")
    d.focus(d.wait_window("^" + SETUP + "$"))
    check_window(reader, SETUP)
    d.key("alt+q", "ctrl+a", "2", "alt+s")
    window = d.wait_window(" - Question  1 of 2$", timeout=60)
    title = d.title(window)

    # The page: its question text, and each answer named "A. text".
    qid = int(wait_for(lambda: reader.described(title, "Question ID"), "the QID"))
    question = bank[qid - 1]
    want = ["%s. %s" % ("ABCDEF"[i], a["text"]) for i, a in enumerate(question["answers"])]
    input_role = "check box" if question["kind"] == "multi_answer" else "radio button"
    names = wait_for(lambda: [n for r, n in page_names(reader, title) if r == input_role] or None,
                     "the answers in the page's tree", timeout=30)
    assert sorted(n[3:] for n in want) == sorted(re.sub(r"\s+", " ", n).strip()[3:] for n in names), (names, want)
    assert sorted(n[:3] for n in names) == sorted(n[:3] for n in want), names
    text = " ".join(n for r, n in page_names(reader, title))
    assert question["text"][:40] in re.sub(r"\s+", " ", text), (question["text"], text[:500])
    check_window(reader, title)

    # Nothing chosen: wrong, so the answer window shows.
    d.focus(window)
    d.key("alt+n")
    d.wait_window("^" + ANSWER + "$", timeout=30)
    check_window(reader, ANSWER)
    d.focus(d.wait_window("^" + ANSWER + "$"))
    d.key("Return")
    d.wait_gone("^" + ANSWER + "$")

    # End and Grade: the results window, its charts said in words.
    d.focus(d.wait_window(" - Question  2 of 2$", timeout=30))
    d.press_until(["alt+i", "e"], "^" + re.escape(RESULTS) + "$", timeout=30, focus=" - Question ")
    check_window(reader, RESULTS)
    charts = [(r, n) for r, n in reader.texts(RESULTS) if "%" in n and r in ("image", "chart", "label")]
    assert any(re.search(r"\d+%", n) for r, n in charts), reader.texts(RESULTS)


if __name__ == "__main__":
    sys.exit(run(test, sys.argv[1]))
