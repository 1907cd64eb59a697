"""Several monitors: the primary, one to its left and one above it, so that
points left of and above the primary have negative coordinates, and the
corner between the two others lies on no monitor at all.

The class runs in a session of its own, on a display cut into monitors (see
harness.SEVERAL_MONITORS); every point below is in Windows screen
coordinates. Two display set-ups give the same monitors (docs/wine.md):
an Xorg server with the dummy video driver, one RandR output per monitor,
which Wine reads through XRandR as it reads real screens; where that server
is not installed, one Xvfb output cut into RandR 1.5 monitors, which Wine 8
reads as Xinerama heads without XRandR (Wine 10 puts those all at 0,0)."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

from apps import ClickTarget
from e2ecase import E2ETestCase
from harness import (SEVERAL_MONITORS, SEVERAL_MONITORS_GEOMETRY, TOOL_TIMEOUT, Display,
                     Session, WaitTimeout, wait_until)

DEFAULT_DELAY = "00:00:01.00"
SHORT_DELAY = "00:00:00.30"
TARGET_SIZE = (300, 260)
# Click targets on the left monitor, on the upper one, and in the corner
# that belongs to no monitor (X still puts a window there).
LEFT_TARGET = (-900, 100)
UPPER_TARGET = (100, -700)
NOWHERE_TARGET = (-900, -700)
ROUNDS = 3  # each clickable row at least this often
PRESS_TIMEOUT = 60
# How long Wine may take to show the monitors as the X server has them.
LAYOUT_TIMEOUT = 15
LAYOUT_POLL = 1.0
SETTLE_SECONDS = 0.5


DUMMY_DRIVER = Path("/usr/lib/xorg/modules/drivers/dummy_drv.so")
# The screen's size is the largest the outputs may span; no input devices
# but the server's own virtual ones (xdotool types through XTEST).
XORG_CONFIG = """\
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 256000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual {width} {height}
    EndSubSection
EndSection
"""


class OutputsDisplay(Display):
    """An Xorg server with the dummy video driver, ended by its PID: output
    DUMMYi shows monitor i, placed with xrandr as a desktop places real
    screens. Wine reads the outputs through XRandR, its default."""

    wine_without_xrandr = False

    def __init__(self, geometry, monitors):
        super().__init__(geometry, monitors)
        self.files = None

    @staticmethod
    def available():
        return shutil.which("Xorg") is not None and DUMMY_DRIVER.is_file()

    def server_command(self, n):
        if self.files is None:
            self.files = Path(tempfile.mkdtemp(prefix="mirvex-xorg-"))
        width, height = self.geometry.split("x")[:2]
        config = self.files / "xorg.conf"
        config.write_text(XORG_CONFIG.format(width=width, height=height), encoding="ascii")
        # Shares the virtual terminal it starts on, never switching to another.
        return ["Xorg", f":{n}", "-config", str(config), "-logfile", str(self.files / "Xorg.log"),
                "-noreset", "-nolisten", "tcp", "-keeptty", "-novtswitch", "-sharevts"]

    def _set_monitors(self):
        env = dict(os.environ, DISPLAY=f":{self.number}")
        layout = ["--fb", "x".join(self.geometry.split("x")[:2])]
        for i, monitor in enumerate(self.monitors):
            output, mode = f"DUMMY{i}", f"{monitor.width}x{monitor.height}"
            # Only the first output comes with modes; the others get this one.
            if i > 0:
                subprocess.run(["xrandr", "--addmode", output, mode], env=env, check=True,
                               timeout=TOOL_TIMEOUT, stdout=subprocess.DEVNULL)
            layout += ["--output", output, "--mode", mode, "--pos", f"{monitor.x}x{monitor.y}"]
            if monitor.primary:
                layout.append("--primary")
        subprocess.run(["xrandr", *layout], env=env, check=True, timeout=TOOL_TIMEOUT,
                       stdout=subprocess.DEVNULL)
        # The outputs given a mode count as connected only once the server
        # probes them again, which a plain query does; Wine's own reads do
        # not probe, and would see one monitor until something else did.
        subprocess.run(["xrandr", "--query"], env=env, check=True, timeout=TOOL_TIMEOUT,
                       stdout=subprocess.DEVNULL)

    def stop(self):
        super().stop()
        if self.files:
            shutil.rmtree(self.files, ignore_errors=True)
            self.files = None


def several_monitors_display():
    """The display for the class, and a few words on how it is cut."""
    if OutputsDisplay.available():
        return (OutputsDisplay(SEVERAL_MONITORS_GEOMETRY, SEVERAL_MONITORS),
                "one RandR output per monitor (Xorg, dummy driver), read through XRandR")
    return (Display(SEVERAL_MONITORS_GEOMETRY, SEVERAL_MONITORS),
            "RandR monitors on one Xvfb output, read as Xinerama heads without XRandR")


class SeveralMonitorsTest(E2ETestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        shared = cls.session
        display, set_up = several_monitors_display()
        cls.session = Session(shared.build_dir, exe=shared.exe, tools_dir=shared.tools_dir,
                              name="e2e-monitors", display=display)
        try:
            cls.session.start()
            seen = []

            def laid_out():
                seen.append(cls.session.winctl("monitors"))
                return (len(seen[-1]) == len(SEVERAL_MONITORS)
                        and len({tuple(m["rect"]) for m in seen[-1]}) == len(SEVERAL_MONITORS))

            try:
                wait_until("the monitors side by side", laid_out, LAYOUT_TIMEOUT, LAYOUT_POLL)
                apart = True
            except WaitTimeout:
                apart = False
            cls.monitors = seen[-1]
        except BaseException:
            cls.session.close()
            raise
        if not apart:
            cls.session.close()
            raise unittest.SkipTest(
                "this Win32 implementation does not lay the monitors side by side "
                f"with {set_up}: {[m['rect'] for m in cls.monitors]}")

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def target(self, name, corner):
        return ClickTarget(self.session, self.session.folder(f"{self.folder.name}-{name}"),
                           *corner, *TARGET_SIZE)

    def test_window_opens_wholly_inside_the_primary_monitor(self):
        app = self.mirvex()
        app.start()
        primary = [m["rect"] for m in self.monitors if m["primary"]]
        self.assertEqual(primary, [[0, 0, 1024, 768]])
        left, top, right, bottom = app.window["rect"]
        self.assertTrue(0 <= left < right <= 1024 and 0 <= top < bottom <= 768,
                        app.window["rect"])
        self.assertEqual(app.close(), 0)

    def test_rows_left_of_and_above_the_primary_are_kept_and_clicked(self):
        left = self.target("left", LEFT_TARGET)
        upper = self.target("upper", UPPER_TARGET)
        nowhere = self.target("nowhere", NOWHERE_TARGET)
        left_point, upper_point, nowhere_point = (
            left.point(150, 130), upper.point(40, 200), nowhere.point(150, 130))

        # F4 over the left and the upper monitor: the rows and the file keep
        # the minus signs.
        app = self.mirvex()
        app.start()
        left.focus()
        app.add_rows([left_point, upper_point])
        self.assertEqual(app.close(), 0)
        self.assertEqual(app.record_bytes(),
                         f"{left_point[0]}x{left_point[1]},0,0,{DEFAULT_DELAY}\r\n"
                         f"{upper_point[0]}x{upper_point[1]},0,0,{DEFAULT_DELAY}\r\n"
                         .encode("ascii"))

        # Record mode clicks them on the exact pixel; a row between them on
        # no monitor is skipped, and the walk goes on past it.
        app.write_records([(*left_point, 0, 0, SHORT_DELAY), (*nowhere_point, 0, 0, SHORT_DELAY),
                           (*upper_point, 0, 0, SHORT_DELAY)])
        app.start()
        self.assertEqual(app.use_record(), 1)
        self.session.move_pointer(512, 600)
        left.focus()
        self.session.key("F3")
        wait_until(f"{ROUNDS} presses on each monitor's target",
                   lambda: len(left.presses()) >= ROUNDS and len(upper.presses()) >= ROUNDS,
                   PRESS_TIMEOUT)
        self.session.key("F3")
        app.wait_panel("Waiting")
        time.sleep(SETTLE_SECONDS)

        self.assertEqual(nowhere.presses(), [])
        walk = sorted([(p.us, "left", p) for p in left.presses()]
                      + [(p.us, "upper", p) for p in upper.presses()])
        expected = {"left": left_point, "upper": upper_point}
        for i, (_, name, press) in enumerate(walk):
            self.assertEqual(name, ("left", "upper")[i % 2], f"press {i}")
            self.assertEqual((press.button, press.sx, press.sy), ("left", *expected[name]),
                             f"press {i}")
        self.assertEqual(app.close(), 0)

