#!/usr/bin/python3
"""Process start to a viewable start window, and PSS of the process tree at
that window, for quoba and its floors, interleaved in one run; and the start
window of an imported 1000-question bank beside the Photoshop bank's.

    start_window.py BUILD_DIR [ROUNDS]

Needs DISPLAY (an Xvfb of its own). Prints one line per figure:
    name<TAB>median ms<TAB>median MB
"""

import ctypes
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

IS_VIEWABLE = 2


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x11.XFree.argtypes = [ctypes.c_void_p]
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
x11.XSetErrorHandler(ERROR_HANDLER)  # a window may vanish between two calls


def viewable_titles(display, root):
    parent, root_ret = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    titles = []
    if not x11.XQueryTree(display, root, ctypes.byref(root_ret), ctypes.byref(parent), ctypes.byref(children),
                          ctypes.byref(count)):
        return titles
    for i in range(count.value):
        w = children[i]
        attrs = XWindowAttributes()
        if not x11.XGetWindowAttributes(display, w, ctypes.byref(attrs)) or attrs.map_state != IS_VIEWABLE:
            continue
        name = ctypes.c_char_p()
        if x11.XFetchName(display, w, ctypes.byref(name)) and name.value is not None:
            titles.append(name.value.decode("utf-8", "replace"))
            x11.XFree(name)
    if children:
        x11.XFree(children)
    return titles


def process_tree(pid):
    """pid and all its descendants, parents before children."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    parents[int(entry)] = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                pass
    tree, todo = [], [pid]
    while todo:
        p = todo.pop()
        tree.append(p)
        todo.extend(c for c, pp in parents.items() if pp == p and c not in tree)
    return tree


def tree_pss_kb(pid):
    """PSS of pid and all its descendants (web engine helpers included)."""
    tree = process_tree(pid)
    total = 0
    for p in tree:
        try:
            with open("/proc/%d/smaps_rollup" % p) as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def end_tree(proc):
    """Ends the program and the helpers it started, by process id."""
    tree = process_tree(proc.pid)
    for p in reversed(tree):
        try:
            os.kill(p, signal.SIGKILL)
        except ProcessLookupError:
            pass
    proc.wait()


def measure(display, root, argv, title_prefix, env, cwd, settle_s=0.5, timeout_s=30):
    start = time.monotonic()
    proc = subprocess.Popen(argv, env=env, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while True:
            if any(title_prefix in t for t in viewable_titles(display, root)):
                ms = (time.monotonic() - start) * 1000
                break
            if proc.poll() is not None or time.monotonic() - start > timeout_s:
                raise RuntimeError("%s: no window %r among %r" % (argv[0], title_prefix, viewable_titles(display, root)))
            time.sleep(0.001)
        time.sleep(settle_s)
        return ms, tree_pss_kb(proc.pid) / 1024
    finally:
        end_tree(proc)


def gift_bank(count):
    """A GIFT file of `count` single-answer questions with feedback, as a
    student's export from an LMS reads."""
    out = ["// generated", "$CATEGORY: $course$/top/Unit", ""]
    for i in range(1, count + 1):
        if i % 100 == 1:
            out += ["$CATEGORY: $course$/top/Unit %d" % (i // 100 + 1), ""]
        out += ["::Q%d::[html]Which setting of the <b>panel %d</b> keeps the layers of a document together "
                "when the file is saved for the web, and why? {" % (i, i),
                "\t=The layer set option %d#Right: sets keep their layers." % i,
                "\t~The flatten option %d#No: flattening merges them." % i,
                "\t~The optimise option %d" % i, "\t~The preview option %d" % i,
                "\t####Layer sets keep the layers of document %d together; see the help, chapter 7." % i,
                "}", ""]
    return "\n".join(out) + "\n"


def install_own_bank(build, env, work):
    """Imports and installs a 1000-question bank as a student does; its identifier."""
    gift = os.path.join(work, "own-1000.gift")
    with open(gift, "w") as f:
        f.write(gift_bank(1000))
    subprocess.run([os.path.join(build, "quoba", "quoba-bank"), "install", gift, "--id", "own1000",
                    "--title", "Own bank of 1000"], env=env, check=True, stdout=subprocess.DEVNULL)
    return "own1000"


def main():
    build = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("start_window.py: no X display")
    root = x11.XDefaultRootWindow(display)
    work = tempfile.mkdtemp(prefix="quoba-bench-")
    try:
        current = os.path.join(work, "data", "quoba-tests")
        os.makedirs(current)
        os.makedirs(os.path.join(work, "settings"))
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QUOBA_SETTINGS_DIR=os.path.join(work, "settings"),
                   XDG_RUNTIME_DIR=work, XDG_DATA_HOME=os.path.join(work, "data"))
        env.pop("QUOBA_WORKING_DIR", None)
        env.pop("WAYLAND_DISPLAY", None)
        bare = os.path.join(build, "bench", "bench_bare_window")
        subjects = [
            ("bare Qt window", [bare], "Bare Qt window"),
            ("bare Qt window with one label", [bare, "--label"], "Bare Qt window"),
            ("bare Qt window + AA_ShareOpenGLContexts", [bare, "--share-gl"], "Bare Qt window"),
            ("bare Qt window linked to Qt WebEngine", [bare + "_webengine"], "Bare Qt window"),
            ("quoba start window (70070)", [os.path.join(build, "quoba", "quoba"), "70070"], "Practice Test for:"),
            ("quoba start window (70171, Photoshop)", [os.path.join(build, "quoba", "quoba"), "70171"],
             "Practice Test for:"),
            ("quoba start window (imported 1000-question bank)",
             [os.path.join(build, "quoba", "quoba"), install_own_bank(build, env, work)], "Practice Test for:"),
        ]
        results = {name: ([], []) for name, _, _ in subjects}
        for _, argv, title in subjects[-3:]:  # warm the file cache
            measure(display, root, argv, title, env, current)
        for _ in range(rounds):
            for name, argv, title in subjects:
                ms, mb = measure(display, root, argv, title, env, current)
                results[name][0].append(ms)
                results[name][1].append(mb)
        for name, _, _ in subjects:
            ms, mb = results[name]
            print("%s\t%.0f\t%.1f" % (name, statistics.median(ms), statistics.median(mb)))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
