"""Harness for the end-to-end tests: the real program in a real X server.

Each test makes one Session: its own Xvfb on a free display (-displayfd),
its own HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR in a temporary folder,
and it ends every process it started when it finishes, fails, or is
stopped by a signal (CTest's timeout, Ctrl+C). Children also get
PR_SET_PDEATHSIG, so that even a SIGKILL of the test takes them along.

Screenshots come from ImageMagick's `import`; pictures are compared in
plain Python on the PPM form that `convert` prints.

Every program a session spawns writes its output to a log; a session whose
logs hold a sanitizer report (AddressSanitizer, LeakSanitizer,
UndefinedBehaviorSanitizer) fails. A program ended with close() exits by
itself, so that LeakSanitizer runs at its end.
"""

import argparse
import ctypes
import ctypes.util
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    _libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# The start of a report of any of the sanitizers the sanitizer build uses.
SANITIZER_REPORT = re.compile(rb"ERROR: (AddressSanitizer|LeakSanitizer)|: runtime error: |SUMMARY: \w+Sanitizer")


def sanitizer_reports(path):
    """The sanitizer report lines in a log file, with a few lines after each."""
    with open(path, "rb") as f:
        lines = f.read().splitlines()
    found = []
    i = 0
    while i < len(lines):
        if SANITIZER_REPORT.search(lines[i]):
            found.append(b"\n".join(lines[i:i + 12]).decode(errors="replace"))
            i += 12
        else:
            i += 1
    return found


def wait_until(predicate, timeout, what, interval=0.1):
    """Polls predicate until it returns something true; fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def arguments(extra=None):
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", help="the kalvano executable")
    parser.add_argument("--tool", help="the kalvano-tool executable")
    parser.add_argument("--data", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"),
                        help="the test material carried with the sources (default: tests/data)")
    parser.add_argument("--shared", help="the large shared corpora, if a test reads them (may be missing)")
    parser.add_argument("--artifacts", required=True, help="where screenshots and logs are kept")
    if extra:
        extra(parser)
    return parser.parse_args()


# --- pictures -------------------------------------------------------------


class Picture:
    """An RGB picture: width, height and rows of (r, g, b) bytes."""

    def __init__(self, width, height, data):
        self.width = width
        self.height = height
        self.data = data  # bytes, 3 per pixel, row after row

    @staticmethod
    def load(path):
        ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                             stdout=subprocess.PIPE).stdout
        # P6 <w> <h> <max>\n<data>; ImageMagick writes no comments.
        fields = []
        pos = 0
        while len(fields) < 4:
            while ppm[pos:pos + 1].isspace():
                pos += 1
            end = pos
            while not ppm[end:end + 1].isspace():
                end += 1
            fields.append(ppm[pos:end])
            pos = end
        pos += 1
        check(fields[0] == b"P6" and fields[3] == b"255", "unexpected PPM header from convert")
        width, height = int(fields[1]), int(fields[2])
        return Picture(width, height, ppm[pos:pos + width * height * 3])

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return self.data[i], self.data[i + 1], self.data[i + 2]

    def crop(self, x, y, width, height):
        check(x >= 0 and y >= 0 and x + width <= self.width and y + height <= self.height,
              "crop %dx%d+%d+%d outside a %dx%d picture" % (width, height, x, y, self.width, self.height))
        rows = []
        for row in range(y, y + height):
            start = (row * self.width + x) * 3
            rows.append(self.data[start:start + width * 3])
        return Picture(width, height, b"".join(rows))

    def colours(self):
        """Pixel count per colour."""
        counts = {}
        data = self.data
        for i in range(0, len(data), 3):
            key = data[i:i + 3]
            counts[key] = counts.get(key, 0) + 1
        return counts

    def differing_rows(self, other):
        """The rows (from 0) in which self and other differ; same size required."""
        check((self.width, self.height) == (other.width, other.height),
              "pictures of different sizes: %dx%d and %dx%d" % (self.width, self.height, other.width, other.height))
        stride = self.width * 3
        return [row for row in range(self.height)
                if self.data[row * stride:(row + 1) * stride] != other.data[row * stride:(row + 1) * stride]]

    def mean(self, x, y, width, height):
        r = g = b = 0
        for yy in range(y, y + height):
            for xx in range(x, x + width):
                pr, pg, pb = self.pixel(xx, yy)
                r += pr
                g += pg
                b += pb
        n = width * height
        return r / n, g / n, b / n


def assert_not_blank(picture, what):
    """A drawn board has many colours and no colour covering nearly all of it."""
    counts = picture.colours()
    top = max(counts.values())
    total = picture.width * picture.height
    check(len(counts) >= 8, "%s looks blank: %d colour(s)" % (what, len(counts)))
    check(top < 0.9 * total, "%s looks blank: one colour covers %.0f%%" % (what, 100.0 * top / total))


def board_grid(empty_board, size):
    """The pixel positions of the grid lines of a size × size board in a
    rendered empty board: columns and rows where dark pixels run along most
    of the wooden area."""
    counts = empty_board.colours()
    wood = max(counts, key=counts.get)
    xs = [x for x in range(empty_board.width) for y in [empty_board.height // 2] if empty_board.pixel(x, y) == tuple(wood)]
    ys = [y for y in range(empty_board.height) for x in [empty_board.width // 2] if empty_board.pixel(x, y) == tuple(wood)]
    check(xs and ys, "no board colour in the rendered empty board")
    left, right, top, bottom = min(xs), max(xs), min(ys), max(ys)

    def dark(p):
        return sum(p) < 3 * 110

    def lines(first, last, other_from, other_to, sample):
        found = []
        for i in range(first, last + 1):
            run = sum(1 for j in range(other_from, other_to) if dark(sample(i, j)))
            if run > 0.6 * (other_to - other_from):
                found.append(i)
        # Merge neighbouring pixels of one thick line.
        merged = []
        for i in found:
            if merged and i - merged[-1][-1] == 1:
                merged[-1].append(i)
            else:
                merged.append([i])
        return [group[len(group) // 2] for group in merged]

    columns = lines(left, right, top, bottom + 1, lambda x, y: empty_board.pixel(x, y))
    rows = lines(top, bottom, left, right + 1, lambda y, x: empty_board.pixel(x, y))
    check(len(columns) == size and len(rows) == size,
          "found %d×%d grid lines in the empty board, expected %d×%d" % (len(columns), len(rows), size, size))
    return columns, rows


def read_stones(picture, columns, rows):
    """The board as text rows (X black, O white, . empty) read off a
    picture: a patch a little off each intersection, clear of grid lines,
    star points and the last-move mark, but inside any stone."""
    spacing = min(b - a for a, b in zip(columns, columns[1:]))
    offset = max(2, spacing // 6)
    patch = max(2, spacing // 8)
    board = []
    for y in rows:
        line = ""
        for x in columns:
            r, g, b = picture.mean(x + offset, y + offset, patch, patch)
            if r < 90 and g < 90 and b < 90:
                line += "X"
            elif r > 170 and g > 170 and b > 170:
                line += "O"
            else:
                line += "."
        board.append(line)
    return board


# --- the session ----------------------------------------------------------


class Session:
    """Xvfb, a private home and the processes of one test."""

    def __init__(self, artifacts, screen="1024x768x24"):
        self.artifacts = artifacts
        shutil.rmtree(artifacts, ignore_errors=True)
        os.makedirs(artifacts)
        self.root = tempfile.mkdtemp(prefix="kalvano-e2e-")
        self.home = os.path.join(self.root, "home")
        self.processes = []
        self.logs = []
        self.log_paths = []
        self.screen = screen
        self.display = None
        self.env = None
        self.shots = 0

    def __enter__(self):
        # Signals become exceptions, so that __exit__ runs and ends the children.
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            signal.signal(sig, self._on_signal)
        try:
            self._start_x()
        except BaseException:
            self._cleanup()
            raise
        return self

    def __exit__(self, kind, value, trace):
        self._cleanup()
        reports = []
        for path in self.log_paths:
            reports += ["%s:\n%s" % (os.path.basename(path), r) for r in sanitizer_reports(path)]
        if reports:
            message = "sanitizer report in the program's output:\n" + "\n...\n".join(reports)
            if kind is None:
                raise Failure(message)
            print(message)
        return False

    @staticmethod
    def _on_signal(number, frame):
        raise SystemExit("stopped by signal %d" % number)

    def _start_x(self):
        os.makedirs(self.home)
        config = os.path.join(self.home, ".config")
        runtime = os.path.join(self.root, "runtime")
        os.makedirs(config)
        os.makedirs(runtime, mode=0o700)
        read_end, write_end = os.pipe()
        self.xvfb = self.spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen,
                                "-dpi", "96", "-nolisten", "tcp", "-noreset"],
                               name="xvfb", pass_fds=(write_end,), env=os.environ.copy())
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 15
        os.set_blocking(read_end, False)
        while not number.endswith(b"\n"):
            check(time.monotonic() < deadline, "Xvfb did not report a display within 15 s")
            check(self.xvfb.poll() is None, "Xvfb exited with %s" % self.xvfb.returncode)
            try:
                chunk = os.read(read_end, 16)
            except BlockingIOError:
                time.sleep(0.05)
                continue
            check(chunk, "Xvfb closed the display pipe")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("QT_", "XDG_", "WAYLAND_")) and key not in ("DISPLAY", "XAUTHORITY", "TMPDIR")}
        env.update({
            "DISPLAY": self.display,
            "HOME": self.home,
            "XDG_CONFIG_HOME": config,
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_STATE_HOME": os.path.join(self.home, ".local", "state"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_RUNTIME_DIR": runtime,
            # The single-instance socket lives in the runtime folder; the
            # temporary folder is kept private too, for the fallback.
            "TMPDIR": runtime,
            "QT_QPA_PLATFORM": "xcb",
            "LANG": "C.UTF-8",
        })
        self.env = env

    def spawn(self, command, name, env=None, **options):
        path = os.path.join(self.artifacts, "%s-%d.log" % (name, len(self.processes)))
        log = open(path, "wb")
        self.logs.append(log)
        if name != "xvfb":
            self.log_paths.append(path)
        process = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                   env=env if env is not None else self.env, preexec_fn=_die_with_parent,
                                   **options)
        self.processes.append(process)
        return process

    def run(self, command, timeout=30, **options):
        """Runs a command in the session's environment to its end."""
        return subprocess.run(command, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=timeout, preexec_fn=_die_with_parent, **options)

    def _cleanup(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
        deadline = time.monotonic() + 3
        for process in reversed(self.processes):
            try:
                process.wait(max(0.1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        for log in self.logs:
            log.close()
        shutil.rmtree(self.root, ignore_errors=True)

    # --- X helpers ---

    def xdotool(self, *args, timeout=15):
        result = self.run(["xdotool"] + [str(a) for a in args], timeout=timeout)
        return result.returncode, result.stdout.decode()

    def windows_of(self, process, name=None):
        args = ["search", "--onlyvisible", "--pid", process.pid]
        if name is not None:
            args += ["--name", name]
        code, out = self.xdotool(*args)
        return [int(w) for w in out.split()] if code == 0 else []

    def geometry(self, window):
        code, out = self.xdotool("getwindowgeometry", "--shell", window)
        check(code == 0, "no geometry for window %d" % window)
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def title(self, window, gone_ok=False):
        """The window's title. With gone_ok, None for a window that has gone
        since it was listed (a box closing, a transient window of Qt's)."""
        code, out = self.xdotool("getwindowname", window)
        if code != 0 and gone_ok:
            return None
        check(code == 0, "no title for window %d" % window)
        return out.rstrip("\n")

    def main_window(self, process, timeout=20):
        """The program's main window: its visible top-level window with the
        board under the bars (taller than the board itself)."""
        def find():
            check(process.poll() is None, "the program exited with %s before its window appeared" % process.returncode)
            for window in self.windows_of(process):
                # The splash window may be gone between the search and this.
                code, out = self.xdotool("getwindowgeometry", "--shell", window)
                values = dict(line.split("=", 1) for line in out.split()) if code == 0 else {}
                if int(values.get("HEIGHT", 0)) > BOARD_HEIGHT:
                    return window
            return None
        return wait_until(find, timeout, "the main window")

    def close(self, process, window, timeout=30):
        """Closes the program's main window as a window manager's close
        button does (WM_DELETE_WINDOW) and waits for the program to end by
        itself with the exit code of a normal run (1). The game must have
        no unsaved changes, or the program asks first."""
        send_delete_window(self.display, window)
        try:
            code = process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not exit within %d s of its window being closed" % timeout)
        check(code == 1, "the program exited with %s after its window was closed, expected 1" % code)

    def click(self, x, y):
        # No --sync: it waits for a motion event, which never comes when
        # the pointer is already there.
        code, _ = self.xdotool("mousemove", x, y, "sleep", "0.05", "click", "1")
        check(code == 0, "xdotool could not click at %d,%d" % (x, y))

    def screenshot(self, window, label):
        """Saves a screenshot of a window (or "root") among the artifacts and returns it."""
        self.shots += 1
        path = os.path.join(self.artifacts, "%02d-%s.png" % (self.shots, label))
        result = self.run(["import", "-window", str(window), path])
        check(result.returncode == 0, "import failed: %s" % result.stderr.decode(errors="replace"))
        return path, Picture.load(path)

    def settle(self, window, label, timeout=10):
        """A screenshot once the window stops changing (two equal shots in a row)."""
        previous = None
        deadline = time.monotonic() + timeout
        while True:
            path, picture = self.screenshot(window, label)
            if previous is not None and picture.data == previous.data:
                return path, picture
            check(time.monotonic() < deadline, "window %d kept changing for %d s" % (window, timeout))
            previous = picture
            time.sleep(0.3)

    def render(self, tool, sgf, label, move=None):
        """kalvano-tool render of one position, as the board view draws it."""
        path = os.path.join(self.artifacts, "render-%s.png" % label)
        command = [tool, "render", sgf, "-o", path]
        if move is not None:
            command += ["--move", str(move)]
        result = subprocess.run(command, env=dict(self.env, QT_QPA_PLATFORM="offscreen"), stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=30, preexec_fn=_die_with_parent)
        check(result.returncode == 0, "kalvano-tool render failed: %s" % result.stderr.decode(errors="replace"))
        return Picture.load(path)

    def board_text(self, tool, sgf, move):
        result = subprocess.run([tool, "board", sgf, "--move", str(move)], env=self.env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)
        check(result.returncode == 0, "kalvano-tool board failed: %s" % result.stderr.decode(errors="replace"))
        lines = result.stdout.decode().splitlines()
        return [line.replace(" ", "") for line in lines if line and line[0] in "XO." and ":" not in line]


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def send_delete_window(display, window):
    """Sends a window the WM_DELETE_WINDOW request of the WM_PROTOCOLS
    convention, through Xlib (xdotool of Debian 12 has no command for it)."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_XEvent)]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.encode())
    check(connection, "could not open display %s" % display)
    try:
        event = _XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        check(x11.XSendEvent(connection, window, 0, 0, ctypes.byref(event)), "XSendEvent failed")
    finally:
        x11.XCloseDisplay(connection)  # flushes the request


BOARD_WIDTH = 478
BOARD_HEIGHT = 618


def board_area(picture):
    """The board view's part of a main-window screenshot: the bottom
    478 × 618 pixels (at zoom 1), under the menu and the toolbars."""
    return picture.crop(0, picture.height - BOARD_HEIGHT, BOARD_WIDTH, BOARD_HEIGHT)


def main(test):
    """Runs test(), prints the outcome, and exits 0 or 1."""
    start = time.monotonic()
    try:
        test()
    except Failure as failure:
        print("FAIL: %s" % failure)
        sys.exit(1)
    print("PASS (%.1f s)" % (time.monotonic() - start))


def icon_columns(picture, y_from, y_to, x_from=0):
    """The centres of the icons in a band of rows of a toolbar: runs of
    columns holding pixels other than the band's background, at least 5
    pixels wide (thinner runs are separators)."""
    band = picture.crop(x_from, y_from, picture.width - x_from, y_to - y_from)
    counts = band.colours()
    background = tuple(max(counts, key=counts.get))
    used = [any(band.pixel(x, y) != background for y in range(band.height)) for x in range(band.width)]
    centres = []
    x = 0
    while x < band.width:
        if not used[x]:
            x += 1
            continue
        start = x
        while x < band.width and (used[x] or (x + 1 < band.width and used[x + 1])):
            x += 1
        if x - start >= 5:
            centres.append(x_from + (start + x - 1) // 2)
    return centres


def navigation_buttons(picture):
    """Centres (x, y) of the navigation toolbar's buttons, the bar right above the board view."""
    top = picture.height - BOARD_HEIGHT
    y_from, y_to = top - 20, top - 6
    return [(x, (y_from + y_to) // 2) for x in icon_columns(picture, y_from, y_to)]


# --- installed trees --------------------------------------------------------

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def read_desktop_entry(path, group):
    """The keys of one group of a desktop-entry style file."""
    keys = {}
    current = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("["):
                current = line.strip("[]")
            elif current == group and "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                keys[key.strip()] = value.strip()
    return keys


def check_installed_tree(session, prefix, game, label, system=False):
    """Checks a tree installed under prefix (bin/, share/): the files are
    there and well formed, the installed program opens game in a window,
    and the installed thumbnailer draws the game's final position. With
    system, the tree is the system's own (a package installed by dpkg): its
    mime database, refreshed by dpkg's triggers, is read where it is."""
    share = os.path.join(prefix, "share")
    app = os.path.join(prefix, "bin", "kalvano")
    tool = os.path.join(prefix, "bin", "kalvano-tool")
    render = os.path.join(prefix, "libexec", "kalvano", "kalvano-render")
    for path in (app, tool, render):
        check(os.access(path, os.X_OK), "%s is not an installed program" % path)
    for relative in ("applications/kalvano.desktop", "mime/packages/kalvano.xml",
                     "thumbnailers/kalvano.thumbnailer", "man/man6/kalvano.6", "man/man1/kalvano-tool.1"):
        check(os.path.isfile(os.path.join(share, relative)), "%s not installed" % relative)
    for size in ICON_SIZES:
        icon = os.path.join(share, "icons", "hicolor", "%dx%d" % (size, size), "apps", "kalvano.png")
        check(os.path.isfile(icon), "no %d px icon" % size)
        picture = Picture.load(icon)
        check((picture.width, picture.height) == (size, size),
              "the %d px icon is %dx%d" % (size, picture.width, picture.height))

    desktop = os.path.join(share, "applications", "kalvano.desktop")
    entry = read_desktop_entry(desktop, "Desktop Entry")
    for key, value in (("Type", "Application"), ("Name", "Kalvano"), ("Exec", "kalvano %f"),
                       ("Icon", "kalvano"), ("MimeType", "application/x-go-sgf;")):
        check(entry.get(key) == value, "desktop entry %s=%r, expected %r" % (key, entry.get(key), value))
    for key in ("GenericName", "Comment"):
        check(any("\u0400" <= c <= "\u04ff" for c in entry.get(key, "")), "desktop entry %s is not in Russian" % key)
    validator = shutil.which("desktop-file-validate")
    if validator:
        result = subprocess.run([validator, desktop], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        check(result.returncode == 0 and not result.stdout.strip(),
              "desktop-file-validate: %s" % result.stdout.decode(errors="replace"))
    else:
        print("note: desktop-file-validate not found (package desktop-file-utils); entry not validated")

    updater = shutil.which("update-mime-database")
    if system:
        with open(os.path.join(share, "mime", "globs2")) as f:
            globs = f.read()
        check("application/x-go-sgf:*.sgf" in globs, "*.sgf not in the system's mime database after the install")
    elif updater:
        data = os.path.join(session.root, "data-" + label)
        mime = os.path.join(data, "mime")
        shutil.copytree(os.path.join(share, "mime"), mime)
        result = subprocess.run([updater, mime], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                env=dict(os.environ, XDG_DATA_DIRS=data, XDG_DATA_HOME=data))
        check(result.returncode == 0 and not result.stdout.strip(),
              "update-mime-database: %s" % result.stdout.decode(errors="replace"))
        with open(os.path.join(mime, "globs2")) as f:
            globs = f.read()
        check("application/x-go-sgf:*.sgf" in globs, "*.sgf not registered as application/x-go-sgf:\n" + globs)
    else:
        print("note: update-mime-database not found (package shared-mime-info); mime package not checked")

    for page in ("man/man6/kalvano.6", "man/man1/kalvano-tool.1"):
        groff = shutil.which("groff")
        if groff:
            result = subprocess.run([groff, "-man", "-Tutf8", "-ww", "-z", os.path.join(share, page)],
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            check(result.returncode == 0 and not result.stdout.strip(),
                  "groff on %s: %s" % (page, result.stdout.decode(errors="replace")))

    # The installed program, found on PATH as the desktop entry runs it.
    env = dict(session.env, PATH=os.path.join(prefix, "bin") + os.pathsep + session.env.get("PATH", ""))
    program = session.spawn(["kalvano", game], "installed-" + label, env=env)
    window = session.main_window(program)
    _, shot = session.settle(window, "installed-" + label)
    expected = session.render(tool, game, "installed-" + label)
    differing = board_area(shot).differing_rows(expected)
    check(all(row < 16 for row in differing),
          "the installed program does not show the game (rows %s differ)" % differing[:20])

    # A file manager opens another SGF file with the entry's Exec line: the
    # new start hands the file to the running window and exits 0.
    other = os.path.join(session.root, "other-%s.sgf" % label)
    with open(other, "w") as f:
        f.write("(;GM[1]FF[4]SZ[9];B[ee];W[cc])")
    launch = [word.replace("%f", other) for word in entry["Exec"].split()]
    result = subprocess.run(launch, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=30)
    check(result.returncode == 0, "%s exited %d: %s" % (launch, result.returncode, result.stdout.decode(errors="replace")))
    expected = session.render(tool, other, "other-" + label)
    def shows_other():
        picture = session.screenshot(window, "poll")[1]
        return all(row < 16 for row in board_area(picture).differing_rows(expected))
    wait_until(shows_other, 10, "the file opened from the desktop entry in the running window")
    session.settle(window, "desktop-entry-" + label)
    check(session.windows_of(program) == [window], "a second window after opening from the desktop entry")
    session.close(program, window)

    # The thumbnailer, run as a file manager runs it: %i the file, %s the
    # largest side, %o the picture to write.
    thumbnailer = read_desktop_entry(os.path.join(share, "thumbnailers", "kalvano.thumbnailer"), "Thumbnailer Entry")
    check(thumbnailer.get("MimeType") == "application/x-go-sgf;", "thumbnailer MimeType %r" % thumbnailer.get("MimeType"))
    check(shutil.which(thumbnailer.get("TryExec", ""), path=env["PATH"]), "thumbnailer TryExec not found")
    for size in (128, 256):
        out = os.path.join(session.artifacts, "thumbnail-%s-%d.png" % (label, size))
        command = [word.replace("%i", game).replace("%s", str(size)).replace("%o", out)
                   for word in thumbnailer["Exec"].split()]
        # A file manager's thumbnailer runs without Qt settings of its own.
        thumb_env = {k: v for k, v in env.items() if not k.startswith("QT_")}
        result = subprocess.run(command, env=thumb_env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)
        check(result.returncode == 0, "thumbnailer %s failed: %s" % (command, result.stderr.decode(errors="replace")))
        picture = Picture.load(out)
        check((picture.width, picture.height) == (size, size),
              "a %d px thumbnail is %dx%d" % (size, picture.width, picture.height))
        assert_not_blank(picture, "the %d px thumbnail" % size)
        sized = ["--thumbnail", str(size)]
        final = render_args(session, tool, [game, "--move", "1000000"] + sized, "final-%s-%d" % (label, size))
        start = render_args(session, tool, [game, "--move", "0"] + sized, "start-%s-%d" % (label, size))
        check(picture.data == final.data, "the %d px thumbnail is not the game's final position" % size)
        check(picture.data != start.data, "the %d px thumbnail shows the start position" % size)

    # A file that is not a game: the thumbnailer fails and writes nothing,
    # so that the file manager shows its own icon.
    broken = os.path.join(session.root, "not-a-game-%s.sgf" % label)
    with open(broken, "w") as f:
        f.write("not a game record\n")
    out = os.path.join(session.root, "not-a-game-%s.png" % label)
    command = [word.replace("%i", broken).replace("%s", "128").replace("%o", out) for word in thumbnailer["Exec"].split()]
    result = subprocess.run(command, env=thumb_env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)
    check(result.returncode != 0 and not os.path.exists(out), "the thumbnailer made a picture of a file that is no game")


def render_args(session, tool, args, label):
    path = os.path.join(session.artifacts, "render-%s.png" % label)
    result = subprocess.run([tool, "render"] + args + ["-o", path], env=dict(session.env, QT_QPA_PLATFORM="offscreen"),
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)
    check(result.returncode == 0, "kalvano-tool render failed: %s" % result.stderr.decode(errors="replace"))
    return Picture.load(path)
