"""A new student opens the quiz setup, picks a quiz, changes and saves the
options, leaves, and finds them again on the next start."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from desktop import ScreenReader, ini_values, run, wait_for  # noqa: E402

SETUP = "Start the QUIZ"


COUNT = "Ask how many questions"


def count_value(reader):
    """The number the count spin box reads out."""
    node = reader.find(SETUP, "spin button", COUNT)
    return None if node is None else int(node.queryValue().currentValue)


def open_setup(d):
    start = d.wait_window("Practice Test for")
    d.focus(start)
    d.key("space")
    setup = d.wait_window("^Start the QUIZ$")
    d.focus(setup)
    return setup


def test(d):
    reader = ScreenReader(d)
    # Qt's own switches do not make a shortcut's command line.
    d.start("70070", "-reverse")
    d.focus(d.wait_window("^Quoba Tests$"))
    d.key("Return")
    assert d.wait_exit() == 0

    d.start("70070")
    setup = open_setup(d)
    texts = wait_for(lambda: reader.texts(SETUP), "the setup window's controls")
    assert ("spin button", COUNT) in texts, texts
    assert count_value(reader) == 51
    assert ("label", "205") in texts, texts
    assert ("push button", "Start Quiz -A-") in texts
    assert reader.checked(SETUP, "radio button", "Quiz A")

    # The count by keys: its access key, then typed over, then an arrow.
    d.key("alt+q", "ctrl+a", "5", "Down")
    wait_for(lambda: count_value(reader) == 4, "the count lowered by keys")

    d.key("alt+d")  # Quiz D
    wait_for(lambda: ("push button", "Start Quiz -D-") in reader.texts(SETUP), "the Quiz D caption")

    # Simulator mode from the menu, then Save Settings with the button.
    d.key("alt+o", "Return")
    d.wait_window("^Quoba Tests$")
    d.key("Return")
    d.wait_gone("^Quoba Tests$")
    d.key("alt+v")
    d.wait_window("^Quoba Tests$")
    d.key("Return")
    d.wait_gone("^Quoba Tests$")

    options = ini_values(os.path.join(d.settings, "radorevid.ini"))
    assert options.get("savesettings") == "saved", options
    assert options.get("timedtest") == " 1", options
    assert options.get("timedminutes") == " 60", options
    assert options.get("answerwhenwrong") == " 0", options

    # The first run logged exactly the one line of the absent "show#answers".
    with open(os.path.join(d.current, "error.log"), encoding="utf-8") as f:
        lines = [l for l in f.read().split("\r\n") if l]
    assert len(lines) == 1 and "pick_a_quiz form load() - pick_a_quiz 13" in lines[0], lines

    # File > Exit Program, Yes.
    d.focus(d.wait_window("^Start the QUIZ$"))
    d.key("alt+f", "x")
    d.wait_window("^Exit Program\\?$")
    d.key("Return")
    assert d.wait_exit() == 0

    # A restart restores what was saved.
    d.start("70070")
    open_setup(d)
    wait_for(lambda: reader.texts(SETUP), "the setup window again")
    assert reader.checked(SETUP, "check box", "Timed Quiz")
    assert not reader.checked(SETUP, "check box", "Wrong")
    assert not reader.checked(SETUP, "check box", "Back Button")


if __name__ == "__main__":
    sys.exit(run(test, sys.argv[1]))
