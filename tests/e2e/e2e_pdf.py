"""A student ends a quiz and keeps the results as a PDF file: Save as PDF on
the results window, the path typed into the file dialog, Enter; the file is
there and pdftotext reads the student's name and the score in it."""

import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop import run, wait_for  # noqa: E402
from e2e_results import RESULTS, take_quiz  # noqa: E402

SAVE_DIALOG = "^Save as PDF$"


def test(d):
    d.start("70070")
    window = take_quiz(d, [], 3)

    target = os.path.join(d.work, "kept", "my results.pdf")
    os.makedirs(os.path.dirname(target))
    d.focus(window)
    dialog = d.press_until(["alt+p"], SAVE_DIALOG, focus="^" + re.escape(RESULTS) + "$")
    d.focus(dialog)
    # The name field has the focus and offers a name of its own: replace it.
    d.key("ctrl+a")
    d.xdotool("type", "--delay", "20", target)
    time.sleep(0.5)
    # Enter may first close the name completer's list: press it until the dialog goes.
    deadline = time.monotonic() + 20
    while d.visible_windows(SAVE_DIALOG) and time.monotonic() < deadline:
        d.key("Return")
        time.sleep(0.5)
    assert not d.visible_windows(SAVE_DIALOG), "the file dialog is still open"

    wait_for(lambda: os.path.isfile(target), "the PDF file", timeout=20)
    assert not d.visible_windows("^PDF Not Saved$")
    text = " ".join(subprocess.run(["pdftotext", "-raw", target, "-"], capture_output=True, text=True,
                                   check=True).stdout.split())
    for expected in ["STUDENT", "Your Score: 0%", "Total Questions: 51", "Final Results"]:
        assert expected in text, (expected, text)
    # Nothing but the file: no temporary file left beside it.
    assert os.listdir(os.path.dirname(target)) == ["my results.pdf"], os.listdir(os.path.dirname(target))
    assert d.program.poll() is None


if __name__ == "__main__":
    sys.exit(run(test, sys.argv[1]))
