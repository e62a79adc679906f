"""A bank of the student's own, from a GIFT file: installed with quoba-bank,
started by its identifier, a short quiz taken by keyboard, its results file,
history and counter kept under its identifier; then the GIFT file opened
directly, by a path relative to the folder the program is started in."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop import ini_values, run  # noqa: E402

QUESTIONS = "".join("::q%d:: Unit question %d? {=right %d ~wrong %d}\n\n" % (i, i, i, i) for i in range(1, 9))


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


def test(d):
    source = os.path.join(d.work, "my files")
    os.makedirs(source)
    gift = os.path.join(source, "my unit.gift")
    with open(gift, "w", encoding="utf-8") as f:
        f.write(QUESTIONS)

    done = subprocess.run([os.path.join(d.program_dir, "quoba-bank"), "install", gift, "--id", "unit7",
                           "--title", "Unit Seven"], env=d.env, capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stdout + done.stderr
    assert os.path.isfile(os.path.join(d.data_home, "quoba-tests", "banks", "unit7.json"))

    d.start("unit7")
    d.focus(d.wait_window("Practice Test for: Unit Seven$"))
    d.key("space")
    d.focus(d.wait_window("^Start the QUIZ$"))
    d.key("alt+s")
    d.wait_window("^Quoba Practice Test for Unit Seven - Question  1 of 2$", timeout=60)
    focus_question(d)
    # Nothing chosen: wrong, so the answer shows; then the second question.
    d.focus(d.press_until(["alt+n"], "^The Answer$"))
    d.key("alt+c")
    d.wait_gone("^The Answer$")
    d.wait_window("Question  2 of 2$", timeout=30)
    focus_question(d)
    d.focus(d.press_until(["alt+i", "e"], "^Practice Test Results for: "))

    results = os.path.join(d.current, "unit7.STUDENT.results")
    history = os.path.join(d.current, "history.unit7.STUDENT.htm")
    deadline = time.monotonic() + 10
    while not (os.path.isfile(results) and os.path.isfile(history)) and time.monotonic() < deadline:
        time.sleep(0.2)
    with open(results, "rb") as f:
        lines = f.read().split(b"\r\n")
    assert len(lines) == 1001 and lines[0] == b" 1, 1", lines[:3]
    with open(history, "rb") as f:
        entries = f.read().decode("utf-8").split("\r\n")
    assert len(entries) == 3 and entries[1], entries
    assert ini_values(os.path.join(d.settings, "quoba.ini")).get("num_times") == "1"
    with open(os.path.join(d.settings, "quoba.ini"), encoding="utf-8") as f:
        assert "[unit7]" in f.read()
    assert not any(name.startswith("70070.") or name.startswith("70171.") for name in os.listdir(d.current))
    d.program.kill()
    d.program.wait()

    # The file itself, named relative to where the program starts.
    d.program = subprocess.Popen([os.path.join(d.program_dir, "quoba"), "my unit.gift"], cwd=source,
                                 env=d.env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    d.wait_window("Practice Test for: my unit$")
    assert d.program.poll() is None


if __name__ == "__main__":
    sys.exit(run(test, sys.argv[1]))
