"""The page engine starts while the student is in the quiz-setup window: the
start window never loads it, and the first quiz's question page comes from
the page process started in setup, with no new one at Start Quiz."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop import run  # noqa: E402


def maps_web_engine(d):
    with open("/proc/%d/maps" % d.program.pid) as maps:
        return "libQt6WebEngineCore" in maps.read()


def page_processes(d):
    """The program's renderer processes, by pid."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                cmdline = f.read()
        except OSError:
            continue
        children.setdefault(parent, []).append((int(entry), cmdline))
    found, todo = set(), [d.program.pid]
    while todo:
        for pid, cmdline in children.get(todo.pop(), []):
            todo.append(pid)
            if b"--type=renderer" in cmdline:
                found.add(pid)
    return found


def test(d):
    d.start("70070")
    d.focus(d.wait_window("Practice Test for:"))
    time.sleep(2)
    assert not maps_web_engine(d), "the start window loads the web engine"
    d.key("space")
    d.focus(d.wait_window("^Start the QUIZ$"))
    # The student reads the setup window for a while.
    deadline = time.monotonic() + 20
    while not page_processes(d) and time.monotonic() < deadline:
        time.sleep(0.2)
    time.sleep(2)
    warm = page_processes(d)
    assert warm, "no page process started while in setup"

    d.focus(d.wait_window("^Start the QUIZ$"))
    d.key("alt+s")
    d.wait_window("^Quoba Practice Test for .* - Question  1 of 51$", timeout=60)
    time.sleep(2)
    now = page_processes(d)
    assert now <= warm, "Start Quiz started a page process: %s, warm %s" % (sorted(now), sorted(warm))
    assert now, "the question page has no page process"


if __name__ == "__main__":
    sys.exit(run(test, sys.argv[1]))
