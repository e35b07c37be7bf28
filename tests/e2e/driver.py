"""Drives the real Cartelio program from outside, the way a user and a screen reader do.

A Session starts its own X server (Xvfb), a private D-Bus session bus, the accessibility
bus and the program, and ends exactly those processes (and what they started) in close().
The program is found and used through the accessibility tree (pyatspi); the mouse goes
through xdotool; the screen is read from `import -window root` screenshots.

The process can talk to one accessibility bus only, so one Session lives per process.
"""

import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback
import uuid

SCREEN_WIDTH = 1600
SCREEN_HEIGHT = 1200
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
PR_SET_CHILD_SUBREAPER = 36


class Failure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(what, probe, timeout=10.0, interval=0.05):
    """Calls probe() until it returns something true, and returns that; fails after timeout."""
    end = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("timed out waiting for " + what)
        time.sleep(interval)


# --- process bookkeeping -------------------------------------------------------------

def _parent_of(pid):
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return int(stat.read().rsplit(")", 1)[1].split()[1])
    except (OSError, ValueError, IndexError):
        return None


def _all_pids():
    return [int(name) for name in os.listdir("/proc") if name.isdigit()]


def _has_marker(pid, marker):
    try:
        with open("/proc/%d/environ" % pid, "rb") as environ:
            return marker in environ.read().split(b"\0")
    except OSError:
        return False


def _descendants(roots):
    """The processes whose parent chain reaches one of roots (roots included when alive)."""
    parents = {pid: _parent_of(pid) for pid in _all_pids()}
    found = set()
    for pid in parents:
        chain = pid
        while chain and chain > 1:
            if chain in roots:
                found.add(pid)
                break
            chain = parents.get(chain)
    return found


def _alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    # A zombie is as good as gone.
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def _reap():
    """Collects every ended child of this process."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def _end(pids, grace=3.0):
    for sig in (signal.SIGTERM, signal.SIGKILL):
        for pid in pids:
            try:
                os.kill(pid, sig)
            except ProcessLookupError:
                pass
        end = time.monotonic() + grace
        while time.monotonic() < end and any(_alive(pid) for pid in pids):
            time.sleep(0.05)
        if not any(_alive(pid) for pid in pids):
            return


# --- pictures ------------------------------------------------------------------------

def make_picture(path, width, height, spec="gradient:#2060c0-#f0c040"):
    """Writes a picture made by ImageMagick (a gradient by default)."""
    subprocess.run(["convert", "-size", "%dx%d" % (width, height), spec, path], check=True)


def read_image(path):
    from PIL import Image
    with Image.open(path) as image:
        return image.convert("RGB")


class Shot:
    """A screenshot, read by pixel in screen coordinates."""

    def __init__(self, path):
        self.path = path
        self.image = read_image(path)

    def pixel(self, x, y):
        return self.image.getpixel((x, y))

    def count(self, box, predicate):
        """How many pixels of box (x, y, width, height) satisfy predicate(rgb)."""
        x0, y0, w, h = box
        region = self.image.crop((x0, y0, x0 + w, y0 + h))
        return sum(1 for rgb in region.getdata() if predicate(rgb))


def is_white(rgb):
    return rgb == (255, 255, 255)


def near(rgb, want, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(rgb, want))


# --- the session ---------------------------------------------------------------------

class Session:
    def __init__(self, binary, name):
        self.binary = os.path.realpath(binary)
        self.work = tempfile.mkdtemp(prefix="cartelio-e2e-%s-" % name)
        self.marker = ("CARTELIO_E2E_SESSION=" + uuid.uuid4().hex).encode()
        self.home = None
        self.started = []        # pids started by this session, in order
        self.program = None      # Popen of the running program
        self.output = None
        self.env = None
        self.shots = 0
        self._a11y = None        # Gio connection to the accessibility bus
        self.name = name

    # -- start-up --

    def start(self):
        # Orphans of the processes started here (the daemons that fork away) become this
        # process's children rather than init's, so that they are found and reaped.
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
        self.env = dict(os.environ)
        for key in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                    "AT_SPI_BUS_ADDRESS", "SESSION_MANAGER"):
            self.env.pop(key, None)
        key, value = self.marker.decode().split("=", 1)
        self.env[key] = value
        runtime = os.path.join(self.work, "runtime")
        os.mkdir(runtime, 0o700)
        self.env["XDG_RUNTIME_DIR"] = runtime
        self.env["HOME"] = os.path.join(self.work, "user")
        os.mkdir(self.env["HOME"])
        self._start_display()
        self._start_session_bus()
        self._start_accessibility_bus()
        os.environ.update({k: self.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                                                    "XDG_RUNTIME_DIR", "HOME")})
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        return self

    def _spawn(self, argv, **kwargs):
        process = subprocess.Popen(argv, env=self.env, stdin=subprocess.DEVNULL, **kwargs)
        self.started.append(process.pid)
        return process

    def _start_display(self):
        read_end, write_end = os.pipe()
        log = open(os.path.join(self.work, "xvfb.log"), "wb")
        self._spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                     "%dx%dx24" % (SCREEN_WIDTH, SCREEN_HEIGHT), "-nolisten", "tcp", "-noreset"],
                    pass_fds=(write_end,), stdout=log, stderr=log)
        os.close(write_end)
        number = b""
        end = time.monotonic() + 15
        while not number.endswith(b"\n"):
            check(time.monotonic() < end, "Xvfb did not report its display")
            chunk = os.read(read_end, 16)
            check(chunk, "Xvfb ended before reporting its display")
            number += chunk
        os.close(read_end)
        self.env["DISPLAY"] = ":" + number.decode().strip()

    def _start_session_bus(self):
        launch = subprocess.run(["dbus-launch", "--sh-syntax"], env=self.env, check=True,
                                stdin=subprocess.DEVNULL, capture_output=True, text=True)
        values = {}
        for line in launch.stdout.splitlines():
            if "=" in line:
                key, value = line.split("=", 1)
                values[key.strip()] = value.split(";")[0].strip().strip("'")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = values["DBUS_SESSION_BUS_ADDRESS"]
        self.started.append(int(values["DBUS_SESSION_BUS_PID"]))

    def _start_accessibility_bus(self):
        log = open(os.path.join(self.work, "a11y.log"), "wb")
        self._spawn([BUS_LAUNCHER, "--launch-immediately"], stdout=log, stderr=log)
        wait_for("the accessibility bus", self._a11y_address, timeout=10)

    def _a11y_address(self):
        result = subprocess.run(
            ["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
             "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
            env=self.env, capture_output=True, text=True)
        address = result.stdout.strip()
        return address if result.returncode == 0 and address else None

    # -- the program --

    def launch(self, home=None, args=(), title="Cartelio"):
        """Starts the program with CARTELIO_HOME at home (a new folder when None) and the
        command line args, and waits for its main window, named title, in the
        accessibility tree."""
        check(self.program is None, "the program is already running")
        if home is None:
            home = tempfile.mkdtemp(prefix="home-", dir=self.work)
        self.home = home
        env = dict(self.env)
        env.update(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
                   CARTELIO_HOME=home, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.output = os.path.join(self.work, "program-%d.log" % len(self.started))
        log = open(self.output, "wb")
        self.program = subprocess.Popen([self.binary] + list(args), env=env, stdin=subprocess.DEVNULL,
                                        stdout=log, stderr=log, cwd=home)
        self.started.append(self.program.pid)
        from accessibility import App
        self.app = App(self, self.program.pid)
        self.main = self.app.window(title, timeout=15)
        return self.main

    def program_output(self):
        try:
            with open(self.output, errors="replace") as log:
                return log.read()
        except (OSError, TypeError):
            return ""

    def wait_exit(self, timeout=10):
        check(self.program is not None, "the program is not running")
        try:
            code = self.program.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end")
        self.program = None
        return code

    UNSAVED = "Hay objetos sin grabar ...\nSeguir sin grabarlos?"

    def quit(self):
        """Leaves through "Salir" and checks that the program ends cleanly; the question
        about unsaved objects, when the page has them, is answered Yes."""
        self.app.menu_item("Archivos", "Salir").press()
        from accessibility import ALERT, GLib

        def ended_or_asked():
            if self.program.poll() is not None:
                return "ended"
            try:
                windows = self.app.windows()
            except GLib.GError:
                return None   # the program is going, its accessibility tree first
            return "asked" if any(w.role == ALERT for w in windows) else None

        asked = wait_for("the program to end or ask", ended_or_asked)
        if asked == "asked":
            # The program ends on the answer: its windows are not looked at afterwards.
            box, text = self.app.alert()
            check(box.name == "Programador" and text == self.UNSAVED, "asked %r (%r)" % (text, box.name))
            box.button("Yes").press()
        code = self.wait_exit()
        check(code == 0, "the program ended with code %s" % code)

    def running(self):
        return self.program is not None and self.program.poll() is None

    # -- input and output --

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, check=True)

    def xdotool_output(self, *args):
        return subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, check=True,
                              capture_output=True, text=True).stdout

    def drag(self, start, end, steps=12):
        """A left-button drag between two screen points."""
        self.xdotool("mousemove", *start)
        time.sleep(0.1)
        self.xdotool("mousedown", 1)
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i // steps
            y = start[1] + (end[1] - start[1]) * i // steps
            self.xdotool("mousemove", x, y)
            time.sleep(0.02)
        self.xdotool("mouseup", 1)
        time.sleep(0.1)

    def screenshot(self, settle=0.3):
        # The pointer off the canvas, whose object marks show only while it is there.
        self.xdotool("mousemove", "0", "0")
        time.sleep(settle)
        self.shots += 1
        path = os.path.join(self.work, "shot-%d.png" % self.shots)
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True)
        return Shot(path)

    # -- the end --

    def leftovers(self):
        """Processes still running that this session started (found by its marker)."""
        own = os.getpid()
        return [pid for pid in _all_pids()
                if pid != own and _alive(pid) and _has_marker(pid, self.marker)]

    def close(self):
        # The program first, then the buses and the display with what they started.
        if self.program is not None:
            _end([self.program.pid])
            self.program.wait()
            self.program = None
        roots = set(self.started)
        doomed = _descendants(roots) | {pid for pid in roots if _alive(pid)} | set(self.leftovers())
        _end([pid for pid in doomed if _alive(pid)])
        _reap()
        left = self.leftovers()
        if os.environ.get("CARTELIO_E2E_KEEP"):
            print("e2e: kept", self.work)
        else:
            shutil.rmtree(self.work, ignore_errors=True)
        check(not left, "processes left running: %s" % left)


def run(scenarios):
    """Runs the scenarios (functions taking a Session) in one session, each with a fresh
    program, and prints one line per scenario and a closing count. Exits non-zero when one
    failed. Arguments: the program binary, then optionally scenario names to run."""
    binary = sys.argv[1]
    wanted = sys.argv[2:]
    chosen = [s for s in scenarios if not wanted or s.__name__ in wanted]
    script = os.path.splitext(os.path.basename(sys.argv[0]))[0]
    session = Session(binary, script)
    passed = failed = 0
    try:
        session.start()
        for scenario in chosen:
            began = time.monotonic()
            try:
                scenario(session)
                if session.running():
                    session.quit()
                passed += 1
                print("ok   %s (%.1f s)" % (scenario.__name__, time.monotonic() - began))
            except Exception:
                failed += 1
                print("FAIL %s (%.1f s)" % (scenario.__name__, time.monotonic() - began))
                traceback.print_exc(file=sys.stdout)
                output = session.program_output()
                if output:
                    print("--- program output:\n" + output)
                if session.program is not None:
                    _end([session.program.pid])
                    session.program.wait()
                    session.program = None
            sys.stdout.flush()
    except Exception:
        failed += 1
        traceback.print_exc(file=sys.stdout)
    finally:
        try:
            session.close()
        except Failure as error:
            failed += 1
            print("FAIL cleanup: %s" % error)
    print("%d passed, %d failed" % (passed, failed))
    sys.exit(1 if failed else 0)
