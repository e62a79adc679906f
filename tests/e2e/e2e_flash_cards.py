"""A new user's flash cards and study saver: the screensaver command line
covers the screen until the mouse moves or a key is pressed, and the quiz
setup's Flash Cards run the bank card by card."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop import ScreenReader, run, wait_for  # noqa: E402

CARDS = "Flash Cards"


def ends_within(d, seconds):
    try:
        return d.program.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        raise AssertionError("the screensaver still runs %.1f s later" % seconds)


def start_saver(d):
    d.start("aaaa70070")
    window = d.wait_window("^Flash Cards$")
    time.sleep(1.0)  # the window settles; the pointer has not moved yet
    return window


def screensaver(d):
    # Another window of the study saver, opened before: it is asked to close.
    other = subprocess.Popen(["xmessage", "-title", "quoba_study_saver", "study saver"], env=d.env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    d.procs.append(other)
    d.wait_window("^quoba_study_saver$")

    window = start_saver(d)
    assert d.geometry(window) == (0, 0, 1280, 1024), d.geometry(window)
    assert not d.visible_windows("Practice Test for"), "the start window showed"
    named = [w for w in d.visible_windows() if d.title(w) not in ("", "quoba_study_saver")]
    assert named == [window], [d.title(w) for w in named]

    # The first move only records where the pointer is.
    d.xdotool("mousemove_relative", "--", "2", "2")
    time.sleep(1.5)
    assert d.program.poll() is None, "a single first move ended the screensaver"
    moved = time.monotonic()
    d.xdotool("mousemove_relative", "--", "2", "2")
    assert ends_within(d, 1.0) == 0
    print("mouse move to exit: %.0f ms" % ((time.monotonic() - moved) * 1000))
    wait_for(lambda: other.poll() is not None, "the other study-saver window to close", timeout=5)

    # A key ends it too.
    start_saver(d)
    pressed = time.monotonic()
    d.xdotool("key", "x")
    assert ends_within(d, 1.0) == 0
    print("key press to exit: %.0f ms" % ((time.monotonic() - pressed) * 1000))


def open_flash_cards(d, reader):
    setup = d.wait_window("^Start the QUIZ$")
    d.focus(setup)
    wait_for(lambda: reader.texts("Start the QUIZ"), "the setup window's controls")
    reader.press("Start the QUIZ", "page tab", "Advanced Options")
    wait_for(lambda: ("push button", "Flash Cards") in reader.texts("Start the QUIZ"), "the Flash Cards button")
    reader.press("Start the QUIZ", "push button", "Flash Cards")
    d.focus(d.wait_window("^Quoba Flash Cards$"))
    d.key("Return")
    cards = d.wait_window("^Flash Cards$")
    d.wait_gone("^Start the QUIZ$")
    assert d.program.poll() is None, "the program ended with the setup window"
    d.focus(cards)
    return cards


def caption(reader):
    texts = reader.texts(CARDS)
    for label in ("Show Answer", "Show Next Question"):
        if ("push button", label) in texts:
            return label
    return None


def flash_cards(d):
    reader = ScreenReader(d)
    d.start("70070")
    start = d.wait_window("Practice Test for")
    d.focus(start)
    d.key("space")
    open_flash_cards(d, reader)

    assert wait_for(lambda: caption(reader), "the card button") == "Show Answer"
    d.key("space")
    wait_for(lambda: caption(reader) == "Show Next Question", "the answer")
    d.key("space")
    wait_for(lambda: caption(reader) == "Show Answer", "the next question")

    # 205 cards: two presses each; the last answer shows after 409.
    d.xdotool("key", "--delay", "15", "--repeat", str(409 - 2), "space")
    wait_for(lambda: caption(reader) == "Show Next Question", "the last answer", timeout=30)
    assert not d.visible_windows("^Flash Cards Completed$")
    d.key("space")
    d.focus(d.wait_window("^Flash Cards Completed$"))
    d.key("Return")
    d.wait_window("^Start the QUIZ$")
    d.wait_gone("^Flash Cards$")

    # Once more, and "Exit" goes back to the start window.
    open_flash_cards(d, reader)
    d.key("Tab", "space")
    d.wait_window("Practice Test for")
    d.wait_gone("^Flash Cards$")
    assert d.program.poll() is None


def test(d):
    screensaver(d)
    flash_cards(d)


if __name__ == "__main__":
    sys.exit(run(test, sys.argv[1]))
