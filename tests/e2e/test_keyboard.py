"""The window driven from the keyboard alone: the tab order from the moment
it opens, the record list's keys, the hot key editors passed with Shift+Tab,
and where the focus goes when a run starts and stops and when the user
switches to another window and back."""

from apps import PANEL_CLASS, ClickTarget, centre
from e2ecase import E2ETestCase
from harness import wait_until

WS_TABSTOP = 0x00010000
INPUTS = 8  # the tab stops of the window, in tab order
LIST_INDEX = 5  # the record list's place among them
HOTKEY_ADD_INDEX = 4
DELAY_INDEX = 2
F3, F4 = 114, 115
FOCUS_TIMEOUT = 20
TARGET_RECT = (20, 20, 320, 280)  # clear of the centred window
ROWS = [(10, 10, 0, 0, "00:00:01.00"), (20, 20, 1, 0, "00:00:02.00"),
        (30, 30, 2, 1, "00:00:03.00")]


class KeyboardOnlyTest(E2ETestCase):
    def open(self, app):
        """Starts Mirvex and gives its window the keyboard, as a click on
        its title or Alt+Tab would."""
        app.start()
        self.session.focus("Mirvex")

    def inputs(self, app):
        """The window's tab stops in window order (a selector's own parts
        belong to the selector)."""
        controls = app.controls()
        combos = {c["hwnd"] for c in controls if c["class"].lower() == "combobox"}
        stops = [c for c in controls if c["style"] & WS_TABSTOP and c["parent"] not in combos]
        self.assertEqual(len(stops), INPUTS, [c["class"] for c in stops])
        return stops

    def status_line(self, app):
        [status] = [p for p in app.controls_of_class(PANEL_CLASS) if p["text"]]
        return status

    def focused(self, app):
        return self.session.winctl("focus", app.window["hwnd"])[0]["focus"]

    def wait_focus(self, app, control, step):
        wait_until(f"the focus on the {control['class']} ({step})",
                   lambda: self.focused(app) == control["hwnd"], FOCUS_TIMEOUT)

    def press(self, app, key, times, inputs, start):
        """Presses the key `times` times; after each press the focus must be
        on the next input in that direction."""
        step = -1 if key.startswith("shift") else 1
        for i in range(1, times + 1):
            self.session.key(key)
            self.wait_focus(app, inputs[(start + step * i) % len(inputs)], f"{key} #{i}")

    def test_tab_and_shift_tab_walk_every_input_from_the_moment_the_window_opens(self):
        for key in ("Tab", "shift+Tab"):
            with self.subTest(key=key):
                app = self.mirvex()
                self.open(app)
                inputs = self.inputs(app)
                self.wait_focus(app, inputs[0], "at the start")
                # Wine's accessibility layer names an edit control after the
                # label before it, as Windows names every input.
                names = {c["hwnd"]: c.get("name")
                         for c in self.session.winctl("accessible", app.window["hwnd"])}
                self.assertEqual(names[inputs[DELAY_INDEX]["hwnd"]], "Delay")
                self.press(app, key, INPUTS, inputs, 0)  # round to the first again
                self.assertEqual(app.close(), 0)

    def test_delete_in_the_list_removes_the_row_and_the_close_saves_the_rest(self):
        app = self.mirvex()
        app.write_records(ROWS)
        self.open(app)
        inputs = self.inputs(app)
        self.press(app, "Tab", LIST_INDEX, inputs, 0)
        # The list shows where it is without choosing a row for the user.
        [listed] = [c for c in app.controls() if c["hwnd"] == inputs[LIST_INDEX]["hwnd"]]
        self.assertEqual((listed["focused"], listed["selected"]), (0, -1))
        self.session.key("Down")
        self.session.key("Delete")
        app.wait_list_rows(len(ROWS) - 1)
        self.assertEqual(app.close(), 0)
        kept = [ROWS[0], ROWS[2]]
        self.assertEqual(app.record_bytes(),
                         "".join(f"{x}x{y},{b},{k},{d}\r\n" for x, y, b, k, d in kept).encode())

    def test_shift_tab_through_the_hot_key_editors_keeps_f3_and_a_run_keeps_the_focus(self):
        app = self.mirvex()
        self.open(app)
        inputs = self.inputs(app)
        self.press(app, "Tab", HOTKEY_ADD_INDEX, inputs, 0)
        self.press(app, "shift+Tab", HOTKEY_ADD_INDEX - DELAY_INDEX, inputs, HOTKEY_ADD_INDEX)
        self.assertEqual(app.hotkey_editors(), [F3, F4])
        self.assertEqual((app.setting("hotkey_run"), app.setting("hotkey_add")), (F3, F4))

        # The run locks the delay editor: the focus waits in the list, and
        # comes back when the run stops. It clicks on the status line, which
        # takes no focus, so that its clicks move no focus themselves.
        self.session.move_pointer(*centre(self.status_line(app)))
        self.session.key("F3")
        app.wait_panel("Running")
        self.wait_focus(app, inputs[LIST_INDEX], "while running")
        self.session.key("F3")
        app.wait_panel("Waiting")
        self.wait_focus(app, inputs[DELAY_INDEX], "after the stop")
        self.press(app, "Tab", 1, inputs, DELAY_INDEX)
        self.assertEqual(app.close(), 0)

    def test_switching_away_and_back_returns_to_the_input_the_user_left(self):
        target = ClickTarget(self.session, self.folder, *TARGET_RECT)
        app = self.mirvex()
        self.open(app)
        inputs = self.inputs(app)
        self.press(app, "Tab", DELAY_INDEX, inputs, 0)
        # Away and back with clicks (without a window manager, Wine activates
        # a window only on a click); back on the status line, which takes no
        # focus itself.
        self.session.click_at(target.point(150, 120))
        wait_until("the focus away from Mirvex",
                   lambda: self.focused(app) != inputs[DELAY_INDEX]["hwnd"], FOCUS_TIMEOUT)
        self.session.click_at(centre(self.status_line(app)))
        self.wait_focus(app, inputs[DELAY_INDEX], "after switching back")
        self.assertEqual(app.close(), 0)
