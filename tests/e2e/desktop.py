"""Runs the real program under its own Xvfb server, as a student would.

Keys go in through xdotool (XTEST), windows are found by title, and what the
windows show is read back the way a screen reader reads it (AT-SPI).
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time


class Desktop:
    def __init__(self, program_dir):
        self.program_dir = program_dir
        self.work = tempfile.mkdtemp(prefix="quoba-e2e-")
        self.settings = os.path.join(self.work, "settings")
        # The program's working folder: quoba-tests under the data home.
        self.data_home = os.path.join(self.work, "data")
        self.current = os.path.join(self.data_home, "quoba-tests")
        os.makedirs(self.settings)
        os.makedirs(self.current)
        self.procs = []
        self.display = self._start_xvfb()
        self.env = dict(os.environ, DISPLAY=self.display, QUOBA_SETTINGS_DIR=self.settings,
                        QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                        XDG_RUNTIME_DIR=self.work, XDG_DATA_HOME=self.data_home)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("QUOBA_WORKING_DIR", None)
        self.program = None

    def _start_xvfb(self):
        for n in range(60 + os.getpid() % 300, 1000):
            if os.path.exists("/tmp/.X%d-lock" % n):
                continue
            # -noreset: by default the server resets when its last client
            # leaves, and a program started just then cannot connect.
            proc = subprocess.Popen(["Xvfb", ":%d" % n, "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                                     "-noreset"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(0.5)
            if proc.poll() is None:
                self.procs.append(proc)
                return ":%d" % n
        raise RuntimeError("no free display")

    def start(self, *args):
        """Starts the program from a copy of the current folder, as the shortcut does."""
        self.program = subprocess.Popen([os.path.join(self.program_dir, "quoba"), *args], cwd=self.current,
                                        env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        return self.program

    def xdotool(self, *args, check=True):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, check=check).stdout

    def wait_window(self, title_regex, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            out = self.xdotool("search", "--onlyvisible", "--name", title_regex, check=False).split()
            if out:
                return out[0]
            if self.program is not None and self.program.poll() is not None:
                said = self.program.stderr.read().decode(errors="replace")[-2000:] if self.program.stderr else ""
                raise AssertionError("the program ended (exit status %s) while waiting for %r; it said:\n%s"
                                     % (self.program.returncode, title_regex, said))
            time.sleep(0.2)
        raise AssertionError("no window titled %r" % title_regex)

    def wait_gone(self, title_regex, timeout=10):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if not self.xdotool("search", "--onlyvisible", "--name", title_regex, check=False).split():
                return
            time.sleep(0.2)
        raise AssertionError("window %r still there" % title_regex)

    def geometry(self, window):
        """(x, y, width, height) of a window on the screen."""
        out = self.xdotool("getwindowgeometry", "--shell", window)
        v = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(v["X"]), int(v["Y"]), int(v["WIDTH"]), int(v["HEIGHT"])

    def visible_windows(self, title_regex=".*"):
        return self.xdotool("search", "--onlyvisible", "--name", title_regex, check=False).split()

    def title(self, window):
        return self.xdotool("getwindowname", window).rstrip("\n")

    def focus(self, window):
        self.xdotool("windowfocus", "--sync", window)
        time.sleep(0.3)

    def key(self, *keys):
        for k in keys:
            self.xdotool("key", k)
            time.sleep(0.25)

    def press_until(self, keys, title_regex, timeout=10, attempts=3, focus=None):
        """Presses keys until a window with this title shows. A window that is
        still writing its page keeps input out, so a key may need repeating.
        With `focus`, the window titled so takes the focus before each try: it
        may have been mapped anew, under another id, since it last had it."""
        for attempt in range(attempts):
            if focus:
                try:
                    self.focus(self.wait_window(focus, timeout=timeout))
                except (subprocess.CalledProcessError, AssertionError):
                    pass  # gone while we looked: the keys may have worked already
            self.key(*keys)
            try:
                return self.wait_window(title_regex, timeout=timeout)
            except AssertionError:
                if attempt == attempts - 1:
                    raise

    def click(self, x, y, modifier=None):
        """A left click at a screen position, with a modifier key held if given."""
        self.xdotool("mousemove", "--sync", str(int(x)), str(int(y)))
        if modifier:
            self.xdotool("keydown", modifier)
        self.xdotool("click", "1")
        if modifier:
            self.xdotool("keyup", modifier)
        time.sleep(0.25)

    def size(self, window):
        """The window's width and height."""
        out = self.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["WIDTH"]), int(values["HEIGHT"])

    def wm_close(self, window):
        """Asks the window to close as a window manager's close button does
        (a WM_DELETE_WINDOW message)."""
        import ctypes
        x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                        ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

        class Event(ctypes.Union):
            _fields_ = [("message", ClientMessage), ("pad", ctypes.c_long * 24)]

        dpy = x11.XOpenDisplay(self.display.encode())
        if not dpy:
            raise AssertionError("cannot open " + self.display)
        try:
            event = Event()
            m = event.message
            m.type = 33  # ClientMessage
            m.window = int(window)
            m.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
            m.format = 32
            m.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
            m.data[1] = 0  # CurrentTime
            x11.XSendEvent(dpy, int(window), 0, 0, ctypes.byref(event))
            x11.XFlush(dpy)
        finally:
            x11.XCloseDisplay(dpy)

    def wait_exit(self, timeout=15):
        return self.program.wait(timeout=timeout)

    def close(self):
        if self.program is not None and self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        for p in reversed(self.procs):
            p.send_signal(signal.SIGTERM)
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                p.kill()
        shutil.rmtree(self.work, ignore_errors=True)


def wait_for(predicate, what, timeout=10):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.2)
    raise AssertionError("timed out: " + what)


def run(test, program_dir):
    desktop = Desktop(program_dir)
    try:
        test(desktop)
        print("PASS")
        return 0
    except AssertionError as e:
        print("FAIL:", e)
        return 1
    finally:
        desktop.close()


def children(node):
    """A node's children; one that is gone while we look is left out, not
    the rest with it."""
    found = []
    try:
        count = node.childCount
    except Exception:
        return found
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        if child is not None:
            found.append(child)
    return found


class ScreenReader:
    """What a screen reader sees of the program (needs a session bus)."""

    def __init__(self, desktop):
        self.launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                         env=desktop.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        desktop.procs.append(self.launcher)
        time.sleep(1.0)

    def texts(self, window_title):
        """(role, name) of every object in the program's window with this title."""
        found = []
        for node in self.nodes(window_title):
            try:
                found.append((node.getRoleName(), node.name))
            except Exception:
                pass  # gone while we looked
        return found

    def find(self, window_title, role, name):
        """The first object with this role and name in the window, or None."""
        for node in self.nodes(window_title):
            try:
                if node.getRoleName() == role and node.name == name:
                    return node
            except Exception:
                pass
        return None

    def nodes(self, window_title):
        """Every accessible object of the program's window with this title."""
        import pyatspi
        desk = pyatspi.Registry.getDesktop(0)
        found = []
        for app in desk:
            for win in app or []:
                if win is None or win.name != window_title:
                    continue
                stack = [win]
                while stack:
                    node = stack.pop()
                    found.append(node)
                    stack.extend(children(node))
        return found

    def described(self, window_title, description):
        """The name of the first object with this description, or None."""
        for node in self.nodes(window_title):
            try:
                if node.description == description:
                    return node.name
            except Exception:
                pass
        return None

    def focused(self, window_title):
        """(role, name) of each object that says it has the keyboard focus
        (a tab of a tab bar says so while a control on its page has it)."""
        import pyatspi
        found = []
        for node in self.nodes(window_title):
            try:
                if node.getState().contains(pyatspi.STATE_FOCUSED):
                    found.append((node.getRoleName(), node.name))
            except Exception:
                pass
        return found

    def center(self, window_title, role, name):
        """The screen position of the middle of that object."""
        import pyatspi
        node = wait_for(lambda: self.find(window_title, role, name), "%s %r" % (role, name))
        e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return e.x + e.width // 2, e.y + e.height // 2

    def checked(self, window_title, role, name):
        """The checked state of the first object with this role and name."""
        import pyatspi
        node = self.find(window_title, role, name)
        if node is None:
            raise AssertionError("no %s %r in %r" % (role, name, window_title))
        return node.getState().contains(pyatspi.STATE_CHECKED)

    def press(self, window_title, role, name):
        """Presses the first object with this role and name, as a screen
        reader's user does (its first action: press, or switch to a tab)."""
        node = self.find(window_title, role, name)
        if node is None:
            raise AssertionError("no %s %r in %r" % (role, name, window_title))
        node.queryAction().doAction(0)

def ini_values(path):
    """The key = value lines of an INI file, by key."""
    values = {}
    if not os.path.exists(path):
        return values
    with open(path, encoding="utf-8") as f:
        for line in f:
            if "=" in line and not line.startswith("["):
                k, v = line.rstrip("\n").split("=", 1)
                if len(v) >= 2 and v.startswith('"') and v.endswith('"'):
                    v = v[1:-1]
                values[k] = v
    return values
