#!/usr/bin/python3
"""Takes the screenshots in docs/ under a real window manager (openbox): the
start window, the quiz set-up, a question, the review list, the answer
window, the results and the study window.

    /usr/bin/python3 tools/screenshots.py build/quoba docs/screenshots

Needs Xvfb, openbox, xdotool and scrot (apt-get install openbox scrot)."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from desktop import Desktop  # noqa: E402


def shot(d, window, path):
    d.xdotool("windowactivate", "--sync", window, check=False)
    time.sleep(1.5)  # let the page paint
    subprocess.run(["scrot", "--focused", "--border", "--overwrite", path], env=d.env, check=True)
    print(path)


def main(program_dir, out):
    os.makedirs(out, exist_ok=True)
    d = Desktop(program_dir)
    try:
        d.procs.append(subprocess.Popen(["openbox"], env=d.env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL))
        time.sleep(1)
        d.start("70070")
        start = d.wait_window("Practice Test for:", timeout=30)
        shot(d, start, os.path.join(out, "start-window.png"))
        d.key("Return")
        setup = d.wait_window("^Start the QUIZ$")
        shot(d, setup, os.path.join(out, "setup-window.png"))
        d.xdotool("windowactivate", "--sync", setup, check=False)
        d.key("alt+q", "ctrl+a", "3", "alt+s")
        question = d.wait_window(" - Question  1 of 3$", timeout=60)
        time.sleep(2)
        shot(d, question, os.path.join(out, "question-window.png"))
        d.key("alt+g", "alt+r")  # flagged, then the review list
        review = d.wait_window("^Review Answers$", timeout=30)
        shot(d, review, os.path.join(out, "review-list.png"))
        d.key("Escape")
        d.wait_gone("^Review Answers$")
        d.xdotool("windowactivate", "--sync", question, check=False)
        d.key("alt+n")  # nothing chosen: wrong, so the answer shows
        answer = d.wait_window("^The Answer$", timeout=30)
        shot(d, answer, os.path.join(out, "answer-window.png"))
        d.key("Return")
        d.wait_gone("^The Answer$")
        question = d.wait_window(" - Question  2 of 3$", timeout=30)
        d.xdotool("windowactivate", "--sync", question, check=False)
        time.sleep(1)
        d.key("alt+i", "e")
        results = d.wait_window("^Practice Test Results for: ", timeout=30)
        shot(d, results, os.path.join(out, "results-window.png"))
        d.key("alt+q")
        start = d.wait_window("Practice Test for:", timeout=30)
        d.xdotool("windowactivate", "--sync", start, check=False)
        d.key("Return")
        setup = d.wait_window("^Start the QUIZ$", timeout=30)
        d.xdotool("windowactivate", "--sync", setup, check=False)
        d.key("alt+t")
        study = d.wait_window("^Study Due Cards - ", timeout=30)
        shot(d, study, os.path.join(out, "study-window.png"))
    finally:
        d.close()


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
