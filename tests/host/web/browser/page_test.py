# SPDX-License-Identifier: GPL-2.0-or-later
"""The built page in headless Chromium: scripted runs against the native recorder's frames, the
first picture before the program's first sleep, live keys through Options and a save, the saved
value after a reload, a full storage, a save at once on a first visit, Quit's two lines, the New
player error stop, a binary served amiss; and the game's files given to the page, New player's
hand-over to the DOS PC emulator with a DOS program of the tests' own, and what the page says of
bad files. Keys are real key events sent through the DevTools protocol.

usage: page_test.py --page build/web --recorder build/web-cmake/native/bin/runvq-record
                    --dos-program build/web-cmake/tests/host/web/browser/dos_picture/vq.EXE
"""
import argparse
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

ARGS = None
DEFAULT_CFG = " 100 \r\n 60 \r\n 50 \r\n 2400 \r\n 960 \r\n"
OPTIONS = "3:up,4:up,5:up,6:enter"  # the main menu's third item, from the first


def recorder_frame(frames, keys, cfg=None):
    """RGB bytes of the recorder's last retrace, with the bundled files and cfg as vq.cfg."""
    native = os.path.dirname(os.path.dirname(ARGS.recorder))
    with tempfile.TemporaryDirectory(prefix="runvq-web-test-") as run:
        for name in ("logo.gfx", "Pal1.Pal"):
            shutil.copy(os.path.join(native, "run", name), run)
        with open(os.path.join(run, "vq.cfg"), "w", newline="") as f:
            f.write(cfg if cfg is not None else DEFAULT_CFG)
        command = [ARGS.recorder, "--frames", str(frames), "--dump", "d"]
        for key in filter(None, keys.split(",")):
            command += ["--key", key]
        subprocess.run(command, cwd=run, check=False, capture_output=True)
        dumps = sorted(os.listdir(os.path.join(run, "d")))
        with open(os.path.join(run, "d", dumps[-1]), "rb") as f:
            dump = f.read()
    screen, dac = dump[:64000], dump[64000:]
    lut = [bytes((dac[i * 3 + k] * 255 + 31) // 63 for k in range(3)) for i in range(256)]
    return b"".join(lut[p] for p in screen)


PICTURE_JS = """(() => {
  const d = Module.picture.getContext('2d').getImageData(0, 0, 320, 200).data;
  const rgb = new Uint8Array(320 * 200 * 3);
  for (let i = 0, j = 0; i < d.length; i += 4) { rgb[j++] = d[i]; rgb[j++] = d[i + 1]; rgb[j++] = d[i + 2]; }
  let s = '';
  for (let i = 0; i < rgb.length; i += 8192) s += String.fromCharCode.apply(null, rgb.subarray(i, i + 8192));
  return btoa(s);
})()"""

STORED_JS = """new Promise((resolve) => {
  const open = indexedDB.open('runvq');
  open.onsuccess = () => {
    const get = open.result.transaction('files').objectStore('files').get('vq.cfg');
    get.onsuccess = () => { resolve(get.result ? new TextDecoder().decode(get.result) : null); open.result.close(); };
  };
})"""

PUT_STORED_JS = """new Promise((resolve) => {
  const open = indexedDB.open('runvq');
  open.onsuccess = () => {
    const put = open.result.transaction('files', 'readwrite');
    put.objectStore('files').put(new TextEncoder().encode(%s), 'vq.cfg');
    put.oncomplete = () => { open.result.close(); resolve(true); };
  };
})"""

FORGET_STORED_JS = """new Promise((resolve) => {
  const open = indexedDB.open('runvq');
  open.onsuccess = () => {
    const forget = open.result.transaction('files', 'readwrite');
    forget.objectStore('files').delete('vq.cfg');
    forget.oncomplete = () => { open.result.close(); resolve(true); };
  };
})"""

FRAMED_PAGE = """<!doctype html><title>framed</title>
<iframe sandbox="allow-scripts" width="640" height="480"></iframe>
<script>document.querySelector('iframe').src = 'index.html' + location.search;</script>"""

TEXT_JS = "document.getElementById('text').hidden ? '' : document.getElementById('text').textContent"
PICTURE_DISPLAY_JS = "getComputedStyle(document.getElementById('screen')).display"
SAID_JS = "document.getElementById('said').textContent"
LEGEND_JS = "document.getElementById('legend').textContent.replace(/\\s+/g, ' ').trim()"
RUNNING_JS = "typeof Module === 'object' && Module.calledRun === true"


# How many timers the program has set (its sleeps) when its first picture is put on the canvas.
SLEEPS_HOOK = """(() => {
  let sleeps = 0;
  const set = window.setTimeout;
  window.setTimeout = function (...args) {
    if (window.Module && Module.calledRun) sleeps += 1;
    return set.apply(this, args);
  };
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    if (window.sleepsBeforePicture === undefined) window.sleepsBeforePicture = sleeps;
    return put.apply(this, args);
  };
})();"""


def differing_pixels(a, b):
    return sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])


class Page(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = cdp.Server(ARGS.page, pages={"/framed.html": FRAMED_PAGE})
        cls.browser = cdp.Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()

    def scripted(self, query):
        return self.scripted_at(self.server.url, query)

    def scripted_at(self, url, query):
        self.browser.navigate(url + "index.html?" + query)
        self.browser.wait_for("document.title.includes('stopped')", 60, "the end of " + query)
        return base64.b64decode(self.browser.evaluate(PICTURE_JS))

    def live(self):
        """The page in real time, with the menu at rest."""
        self.browser.navigate(self.server.url + "index.html")
        self.browser.wait_for("typeof Module === 'object' && Module.calledRun === true", 30,
                              "the module to start")
        time.sleep(1.0)

    def said(self):
        return self.browser.evaluate(SAID_JS)

    def keys(self, *names, pause=0.1):
        for name in names:
            cdp.press_named(self.browser, name)
            time.sleep(pause)

    def test_1_scripted_runs_show_the_recorders_retrace(self):
        cases = [
            (1, ""),                              # the first picture
            (60, "3:down,4:down,5:enter"),        # the frame gliding toward New player's box
            (120, OPTIONS),                       # Options at rest, the default bars
            (80, "3:esc,60:y"),                   # half-way through Quit's fade
            (250, "3:up,4:up,5:enter,50:up"),     # About
        ]
        for frames, keys in cases:
            with self.subTest(frames=frames, keys=keys):
                query = "frames=%d" % frames + ("&keys=" + keys if keys else "")
                shown = self.scripted(query)
                self.assertEqual(differing_pixels(shown, recorder_frame(frames, keys)), 0)
                self.assertNotIn("error", self.browser.evaluate("document.title"))

    def test_1_the_first_picture_comes_before_the_program_sleeps(self):
        # The display starts when the program first waits for it: its first picture does not
        # wait out a period from the host's start.
        hook = self.browser.call("Page.addScriptToEvaluateOnNewDocument",
                                 source=SLEEPS_HOOK)["identifier"]
        try:
            self.browser.navigate(self.server.url + "index.html")
            sleeps = self.browser.wait_for(
                "window.sleepsBeforePicture !== undefined && String(window.sleepsBeforePicture)",
                30, "the first picture")
        finally:
            self.browser.call("Page.removeScriptToEvaluateOnNewDocument", identifier=hook)
        self.assertEqual(sleeps, "0")

    def test_2_live_keys_through_options_save_to_storage(self):
        self.assertIsNone(self.browser.evaluate(STORED_JS, await_promise=True))
        self.live()
        # A listener after the page's sees whether the page kept the key from the browser.
        self.browser.evaluate("window.kept = []; addEventListener('keydown', "
                              "(e) => kept.push(e.key + ':' + e.defaultPrevented))")
        self.browser.press("F12", "F12", 123)
        self.keys("up", "up", "up", "enter")
        time.sleep(1.0)  # the frame glides for 40 retraces
        self.keys("left", "left", "esc")
        stored = None
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and stored is None:
            stored = self.browser.evaluate(STORED_JS, await_promise=True)
            time.sleep(0.1)
        self.assertEqual(stored, " 120 \r\n 60 \r\n 50 \r\n 2400 \r\n 960 \r\n")
        self.assertEqual(self.browser.evaluate("kept.join(' ')"),
                         "F12:false ArrowUp:true ArrowUp:true ArrowUp:true Enter:true "
                         "ArrowLeft:true ArrowLeft:true Escape:true")

    def test_3_a_reload_shows_the_saved_value(self):
        saved = self.browser.evaluate(STORED_JS, await_promise=True)
        self.assertIsNotNone(saved)
        shown = self.scripted("frames=120&keys=" + OPTIONS)
        self.assertEqual(differing_pixels(shown, recorder_frame(120, OPTIONS, saved)), 0)
        self.assertGreater(differing_pixels(shown, recorder_frame(120, OPTIONS)), 0)

    def test_4_without_storage_a_save_is_permission_denied(self):
        # The same module under Node, where there is no IndexedDB at all: the save must not
        # pass for done.
        run = subprocess.run([shutil.which("node") or "node", "--no-experimental-fetch", "runvq.js",
                              "frames=100&keys=" + OPTIONS + ",60:left,61:esc"],
                             cwd=ARGS.page, capture_output=True, text=True, timeout=60)
        self.assertIn("Permission denied in module", run.stderr)

    def test_4_a_refused_storage_is_permission_denied(self):
        # A sandboxed frame has an opaque origin, and the browser refuses it IndexedDB, as some
        # private modes do. The script saves the settings at retrace 61.
        query = "frames=100&keys=" + OPTIONS + ",60:left,61:esc"
        self.browser.navigate(self.server.url + "framed.html?" + query)
        frame = self.browser.attach_frame(self.server.url + "index.html")
        text = self.browser.wait_for(TEXT_JS, 30, "the error stop", session=frame)
        self.assertIn("Permission denied in module", text)

    def test_3_restoring_the_defaults_asks_then_forgets_the_saved_file(self):
        self.assertIsNotNone(self.browser.evaluate(STORED_JS, await_promise=True))
        self.live()
        # The question first; keeping the settings keeps the stored file and the running page.
        self.browser.evaluate("window.beforeRestore = true")
        self.browser.click_element("#restore")
        self.browser.wait_for("document.getElementById('confirm').open", 5, "the question")
        self.browser.click_element("#confirm-keep")
        self.browser.wait_for("!document.getElementById('confirm').open", 5, "the answer")
        time.sleep(0.5)
        self.assertTrue(self.browser.evaluate("window.beforeRestore === true"))
        self.assertIsNotNone(self.browser.evaluate(STORED_JS, await_promise=True))
        # The program does not take the keys while the question stands.
        self.browser.click_element("#restore")
        self.browser.wait_for("document.getElementById('confirm').open", 5, "the question")
        self.keys("esc")  # the dialog's own Esc: it closes, the program never sees it
        self.browser.wait_for("!document.getElementById('confirm').open", 5, "the dialog's Esc")
        time.sleep(1.0)
        self.assertEqual(self.said(), "Main menu: New player")
        self.browser.click_element("#restore")
        self.browser.wait_for("document.getElementById('confirm').open", 5, "the question")
        self.browser.click_element("#confirm-restore")
        self.browser.wait_for("typeof window.beforeRestore === 'undefined'", 10, "the reload")
        self.assertIsNone(self.browser.evaluate(STORED_JS, await_promise=True))
        shown = self.scripted("frames=120&keys=" + OPTIONS)
        self.assertEqual(differing_pixels(shown, recorder_frame(120, OPTIONS)), 0)

    def test_4_a_full_storage_is_disk_full_and_keeps_the_old_settings(self):
        # A second origin (another port), whose storage is empty, with the browser's own quota
        # brought down to one byte (0 would lift the override): the first save needs room.
        other = cdp.Server(ARGS.page)
        origin = other.url.rstrip("/")
        self.browser.call("Storage.overrideQuotaForOrigin", origin=origin, quotaSize=1)
        try:
            self.browser.navigate(other.url + "index.html")
            self.browser.wait_for("typeof Module === 'object' && Module.calledRun === true", 30)
            time.sleep(1.0)
            self.keys("up", "up", "up", "enter")
            time.sleep(1.0)
            self.keys("left", "esc")
            text = self.browser.wait_for(TEXT_JS, 10, "the error stop")
            self.assertIn("Disk full in module", text)
            self.browser.wait_for("document.title.includes('stopped')", 5)
            self.assertIsNone(self.browser.evaluate(STORED_JS, await_promise=True))
            # The program's own copy was not replaced either: a scripted run reads the default.
            shown = self.scripted_at(other.url, "frames=120&keys=" + OPTIONS)
            self.assertEqual(differing_pixels(shown, recorder_frame(120, OPTIONS)), 0)
        finally:
            self.browser.call("Storage.overrideQuotaForOrigin", origin=origin)
            other.close()

    def test_4_storage_of_another_version_is_taken_and_repaired(self):
        # A database left at a higher version (a newer build's, then an older copy opened), and
        # one of version 1 without the store of files (cut short, or made by hand): the page
        # opens both and saves into them, keeping what else they hold. Each on an origin of its
        # own (another port), made from a blank page before the menu's page opens it.
        make = """new Promise((resolve) => {
          const open = indexedDB.open('runvq', %d);
          open.onupgradeneeded = () => {
            if (%s) open.result.createObjectStore('files');
            open.result.createObjectStore('kept');
          };
          open.onsuccess = () => { open.result.close(); resolve(true); };
          open.onerror = () => resolve(false);
        })"""
        look = """new Promise((resolve) => {
          const open = indexedDB.open('runvq');
          open.onsuccess = () => {
            const db = open.result;
            const stores = Array.from(db.objectStoreNames).sort().join(' ');
            if (!db.objectStoreNames.contains('files')) { db.close(); return resolve([stores]); }
            const get = db.transaction('files').objectStore('files').get('vq.cfg');
            get.onsuccess = () => {
              db.close();
              resolve([stores, get.result ? new TextDecoder().decode(get.result) : null]);
            };
          };
          open.onerror = () => resolve(null);
        })"""
        query = "frames=100&keys=" + OPTIONS + ",60:left,61:esc"
        for version, with_files in ((7, True), (1, False)):
            with self.subTest(version=version, with_files=with_files):
                other = cdp.Server(ARGS.page, pages={"/blank.html": "<!doctype html><title>b</title>"})
                try:
                    self.browser.navigate(other.url + "blank.html")
                    self.assertTrue(self.browser.evaluate(
                        make % (version, "true" if with_files else "false"), await_promise=True))
                    self.browser.navigate(other.url + "index.html?" + query)
                    self.browser.wait_for("document.title.includes('stopped')", 60, "the end")
                    self.assertNotIn("cannot be saved", self.browser.evaluate(
                        "document.getElementById('status').textContent"))
                    found = self.browser.evaluate(look, await_promise=True)
                    self.assertEqual(found[0], "files kept")
                    self.assertIsNotNone(found[1], "nothing saved")
                    self.assertNotEqual(found[1], DEFAULT_CFG)
                finally:
                    other.close()

    def test_5_quit_ends_with_the_two_lines(self):
        self.live()
        # Alt+Enter is the page's full-screen key; the program, on "New  player", never sees it.
        fullscreen = "document.fullscreenElement !== null"
        self.browser.press("Enter", "Enter", 13, "\r", modifiers=1)
        self.browser.wait_for(fullscreen, 5, "full screen")
        self.browser.press("Enter", "Enter", 13, "\r", modifiers=1)
        self.browser.wait_for("!(%s)" % fullscreen, 5, "the end of full screen")
        self.keys("esc")
        time.sleep(1.0)  # the box changes for 50 retraces
        self.keys("y")
        text = self.browser.wait_for(TEXT_JS, 10, "the text screen")
        self.assertEqual(text.rstrip("\n"), "SCREEN 0\nPROGRAM TERMINATED...")
        self.browser.wait_for("document.title.includes('stopped')", 5)
        self.assertFalse(self.browser.evaluate("document.getElementById('again').hidden"))
        # The text screen stands in the picture's place: no canvas is shown beside it.
        self.assertEqual(self.browser.evaluate(PICTURE_DISPLAY_JS), "none")

    def test_6_new_player_is_the_file_not_found_stop(self):
        self.live()
        self.keys("enter")
        text = self.browser.wait_for(TEXT_JS, 10, "the error stop")
        self.assertIn("File not found in module RUNVQ    at address ", text)
        self.browser.wait_for("document.title.includes('stopped')", 5)
        # The page says why in words: the game was never part of it.
        advice = self.browser.evaluate("document.getElementById('advice').hidden ? '' : "
                                       "document.getElementById('advice').textContent")
        self.assertIn("the page holds only the title and menu, not the game", advice)

    def assert_inside_the_stage(self):
        """The words and the text screen, where shown, lie wholly in the picture's place, which
        the side with the keys and buttons does not share."""
        side = self.browser.box("#side")
        stage = self.browser.box("#stage")
        for part in ("#advice", "#text", "#screen"):
            box = self.browser.box(part)
            if box["height"] == 0:
                continue
            self.assertGreaterEqual(box["y"], stage["y"] - 0.5, part)
            self.assertLessEqual(box["y"] + box["height"], stage["y"] + stage["height"] + 0.5, part)
            self.assertGreaterEqual(box["x"], stage["x"] - 0.5, part)
            self.assertLessEqual(box["x"] + box["width"], stage["x"] + stage["width"] + 0.5, part)
        overlap_x = min(stage["x"] + stage["width"], side["x"] + side["width"]) - \
            max(stage["x"], side["x"])
        overlap_y = min(stage["y"] + stage["height"], side["y"] + side["height"]) - \
            max(stage["y"], side["y"])
        self.assertLessEqual(min(overlap_x, overlap_y), 0.5)

    def test_6_the_missing_game_words_stay_clear_of_the_keys_and_buttons(self):
        try:
            for width, height, phone in ((390, 844, True), (844, 390, True), (1280, 800, False)):
                with self.subTest(width=width, height=height):
                    if phone:
                        self.browser.emulate_phone(width, height)
                    else:
                        self.browser.emulate_desktop(width, height)
                    self.live()
                    self.keys("enter")
                    # Through the fade, the stop and the text screen's layout.
                    end = None
                    while end is None or time.time() < end:
                        if end is None and "stopped" in self.browser.evaluate("document.title"):
                            end = time.time() + 2.0
                        self.assert_inside_the_stage()
                        time.sleep(0.25)
                    self.assertGreater(self.browser.box("#advice")["height"], 0)
        finally:
            self.browser.emulate_desktop()

    def test_7_on_a_phone_full_screen_keeps_the_touch_keys(self):
        self.browser.emulate_phone(390, 844)
        try:
            self.live()
            self.assertEqual(self.browser.evaluate(
                "getComputedStyle(document.getElementById('touch')).display"), "grid")
            self.browser.tap_element("#fullscreen")
            self.browser.wait_for("document.fullscreenElement !== null", 5, "full screen")
            # The keys are inside the full-screen element, and on the screen.
            self.assertTrue(self.browser.evaluate(
                "document.fullscreenElement.contains(document.getElementById('touch'))"))
            time.sleep(0.3)  # the layout of the full-screen element
            box = self.browser.box('#touch button[data-key="y"]')
            self.assertGreater(box["width"], 0)
            # Each key is large enough for a finger: 44 CSS px at least, each way.
            sizes = json.loads(self.browser.evaluate(
                "JSON.stringify(Array.from(document.querySelectorAll('#touch button'), (b) => "
                "[b.dataset.key, b.getBoundingClientRect().width, b.getBoundingClientRect().height]))"))
            for key, width, height in sizes:
                self.assertGreaterEqual(min(width, height), 44, key)
            self.assertLessEqual(box["y"] + box["height"],
                                 self.browser.evaluate("innerHeight") + 0.5)
            for key, pause in (("Escape", 1.0), ("y", 0.1)):  # Quit? Y/N, then yes
                self.browser.tap_element('#touch button[data-key="%s"]' % key)
                time.sleep(pause)
            text = self.browser.wait_for(TEXT_JS, 10, "the text screen")
            self.assertEqual(text.rstrip("\n"), "SCREEN 0\nPROGRAM TERMINATED...")
            # The end screen fits the phone and replaces the picture.
            self.assertEqual(self.browser.evaluate(PICTURE_DISPLAY_JS), "none")
            self.assertLessEqual(self.browser.box("#text")["width"],
                                 self.browser.evaluate("innerWidth") + 0.5)
        finally:
            self.browser.evaluate("document.fullscreenElement && document.exitFullscreen()")
            self.browser.emulate_desktop()

    def test_8_the_legend_and_the_live_region_follow_the_screen(self):
        self.live()
        self.assertEqual(self.said(), "Main menu: New player")
        legend = self.browser.evaluate(LEGEND_JS)
        self.assertIn("Main menu", legend)
        self.assertIn("Enter open", legend)
        self.keys("down")
        self.browser.wait_for(SAID_JS + " === 'Main menu: Load player'", 5, "the words after Down")
        self.keys("down", "enter")
        self.browser.wait_for(SAID_JS + " === 'Options: Stars 100'", 5, "the Options screen")
        legend = self.browser.evaluate(LEGEND_JS)
        self.assertIn("Options", legend)
        self.assertIn("choose a setting", legend)
        self.assertNotIn("Enter open", legend)
        self.keys("down")
        self.browser.wait_for(SAID_JS + " === 'Options: Particle 50'", 5, "the next setting")
        self.keys("esc")
        self.browser.wait_for(SAID_JS + " === 'Main menu: Options'", 5, "the way back")
        self.keys("esc")
        self.browser.wait_for(SAID_JS + " === 'Quit? Y/N'", 5, "the question")
        self.assertEqual(self.browser.evaluate(
            "document.getElementById('said').getAttribute('aria-live')"), "polite")
        # Folded, and still folded after a reload; then unfolded again for the tests after.
        # (The choice is kept at the toggle event, which comes just after the click.)
        self.browser.click_element("#legend summary")
        self.assertFalse(self.browser.evaluate("document.getElementById('legend').open"))
        self.browser.wait_for("localStorage.getItem('runvq.legend') === 'folded'", 5)
        self.live()
        self.assertFalse(self.browser.evaluate("document.getElementById('legend').open"))
        self.browser.click_element("#legend summary")
        self.browser.wait_for("localStorage.getItem('runvq.legend') === 'open'", 5)
        self.live()
        self.assertTrue(self.browser.evaluate("document.getElementById('legend').open"))

    def test_8_a_cyrillic_layout_answers_the_question(self):
        self.live()
        self.keys("esc")
        time.sleep(1.0)
        # The key labelled Y on a Russian layout types "н": the program gets the US key's "y".
        self.browser.press("\u043d", "KeyY", 89, "\u043d")
        text = self.browser.wait_for(TEXT_JS, 10, "the text screen")
        self.assertEqual(text.rstrip("\n"), "SCREEN 0\nPROGRAM TERMINATED...")

    def test_8_a_click_on_the_picture_gives_it_the_keyboard(self):
        self.live()
        self.browser.evaluate("document.getElementById('fullscreen').focus()")
        self.browser.click_element("#screen")
        self.assertEqual(self.browser.evaluate("document.activeElement.id"), "screen")
        # In a frame, as game sites show pages: keys reach it only once it has been clicked.
        self.browser.navigate(self.server.url + "framed.html")
        frame = self.browser.attach_frame(self.server.url + "index.html")
        self.browser.wait_for(RUNNING_JS, 30, "the framed module", session=frame)
        time.sleep(1.0)
        self.keys("down")
        time.sleep(0.3)
        self.assertEqual(self.browser.evaluate(SAID_JS, session=frame), "Main menu: New player")
        frame_box = self.browser.box("iframe")
        inner = self.browser.box("#screen", session=frame)
        self.browser.click(frame_box["x"] + inner["x"] + inner["width"] / 2,
                           frame_box["y"] + inner["y"] + inner["height"] / 2)
        self.keys("down")
        self.browser.wait_for(SAID_JS + " === 'Main menu: Load player'", 5, "the key in the frame",
                              session=frame)

    def test_8_keyboard_users_reach_the_buttons_and_clicks_leave_the_keys_to_the_menu(self):
        self.live()
        self.browser.click_element("#screen")
        # Tab goes to the page's controls, and Enter on one is that control's, not the menu's.
        for _ in range(3):
            self.browser.press("Tab", "Tab", 9)
            if self.browser.evaluate("document.activeElement.id") == "restore":
                break
        self.assertEqual(self.browser.evaluate("document.activeElement.id"), "restore")
        self.keys("enter")
        self.browser.wait_for("document.getElementById('confirm').open", 5, "the question")
        self.browser.click_element("#confirm-keep")
        self.assertEqual(self.said(), "Main menu: New player")
        # A click on Full screen leaves the keys to the menu: Enter chooses New player.
        self.browser.click_element("#fullscreen")
        self.browser.wait_for("document.fullscreenElement !== null", 5, "full screen")
        self.keys("enter")
        self.browser.wait_for(SAID_JS + " === 'New player'", 5, "the menu's Enter")
        self.assertIsNotNone(self.browser.evaluate("document.fullscreenElement"))
        self.browser.evaluate("document.exitFullscreen()", await_promise=True)

    def test_9_damaged_saved_settings_offer_the_defaults(self):
        self.live()
        self.browser.evaluate(PUT_STORED_JS % json.dumps("garbage\r\n"), await_promise=True)
        self.addCleanup(self.browser.evaluate, FORGET_STORED_JS, await_promise=True)
        self.browser.navigate(self.server.url + "index.html")
        text = self.browser.wait_for(TEXT_JS, 30, "the error stop")
        self.assertIn(" in module RUNVQ", text)
        self.browser.wait_for("!document.getElementById('restore-here').hidden", 5,
                              "the offer to restore")
        self.assertIn("saved settings are damaged",
                      self.browser.evaluate("document.getElementById('advice').textContent"))
        # A key would only read the same file again: it does not start the page over.
        self.browser.evaluate("window.beforeRestore = true")
        self.keys("enter")
        time.sleep(0.5)
        self.assertTrue(self.browser.evaluate("window.beforeRestore === true"))
        # The offer takes the keyboard as well as a click.
        self.browser.evaluate("document.getElementById('restore-here').focus()")
        self.keys("enter")
        self.browser.wait_for("typeof window.beforeRestore === 'undefined'", 10, "the reload")
        self.browser.wait_for(RUNNING_JS, 30, "the module to start")
        self.assertIsNone(self.browser.evaluate(STORED_JS, await_promise=True))
        time.sleep(0.5)
        self.assertEqual(self.said(), "Main menu: New player")

    def test_9_odd_queries_are_named_not_garbled(self):
        for query, message in (("keys=1:%00", "bad key '1:%00'"),
                               ("keys=1:%FF", "bad key '1:%FF'")):
            with self.subTest(query=query):
                self.browser.navigate(self.server.url + "index.html?" + query)
                text = self.browser.wait_for(TEXT_JS, 30, "the refusal")
                self.assertEqual(text.strip(), "runvq: " + message)
        # A parameter given twice is refused, as on the command line.
        self.browser.navigate(self.server.url + "index.html?frames=10&frames=20")
        text = self.browser.wait_for(TEXT_JS, 30, "the refusal")
        self.assertEqual(text.strip(), "runvq: frames given twice")
        # Every parameter the page does not take is named, and the page runs on live.
        self.browser.navigate(self.server.url + "index.html?frame=100&utm_source=x")
        self.browser.wait_for(RUNNING_JS, 30, "the module to start")
        self.assertIn("Ignoring 'frame', 'utm_source'",
                      self.browser.evaluate("document.getElementById('status').textContent"))
        time.sleep(2.0)  # past retrace 100
        self.assertNotIn("stopped", self.browser.evaluate("document.title"))

    def test_a_after_one_visit_the_page_runs_offline(self):
        other = cdp.Server(ARGS.page)
        self.browser.navigate(other.url + "index.html")
        self.browser.wait_for(RUNNING_JS, 30, "the module to start")
        self.browser.wait_for("navigator.serviceWorker.controller !== null", 30, "the worker")
        other.close()
        query = "frames=120&keys=" + OPTIONS
        shown = self.scripted_at(other.url, query)
        self.assertEqual(differing_pixels(shown, recorder_frame(120, OPTIONS)), 0)
        # The folder itself, where the installed app starts.
        self.browser.navigate(other.url)
        self.browser.wait_for(RUNNING_JS, 30, "the module from the folder's address")
        # Nothing answered from the network: the server is gone.
        self.assertEqual(self.browser.evaluate(
            "fetch('/not-kept').then(() => 'answered', () => 'gone')", await_promise=True), "gone")

    def test_a_a_binary_served_amiss_still_runs_or_says_why_not(self):
        # Another content type costs only the streaming; a missing binary is named, in words
        # that are shown.
        with tempfile.TemporaryDirectory(prefix="runvq-no-binary-") as folder:
            for name in os.listdir(ARGS.page):
                if name != "runvq.wasm":
                    shutil.copy(os.path.join(ARGS.page, name), folder)
            for server, runs in ((cdp.Server(ARGS.page, types={".wasm": "application/octet-stream"}),
                                  True),
                                 (cdp.Server(folder), False)):
                with self.subTest(runs=runs):
                    try:
                        if runs:
                            shown = self.scripted_at(server.url, "frames=120&keys=" + OPTIONS)
                            self.assertEqual(differing_pixels(shown, recorder_frame(120, OPTIONS)), 0)
                            continue
                        self.browser.navigate(server.url + "index.html")
                        self.browser.wait_for("document.title.includes('cannot run')", 30,
                                              "the page to stop")
                        self.assertIn("The page cannot run here: runvq.wasm: 404",
                                      self.browser.evaluate(
                                          "document.getElementById('status').textContent"))
                        self.assertTrue(self.browser.evaluate(
                            "document.getElementById('status').getClientRects().length > 0"))
                    finally:
                        server.close()

    def test_a_the_one_file_page_runs_from_disk_and_keeps_its_settings(self):
        with tempfile.TemporaryDirectory(prefix="runvq-one-file-") as folder:
            shutil.copy(os.path.join(ARGS.page, "runvq.html"), folder)  # alone: nothing beside it
            url = "file://" + os.path.join(folder, "runvq.html") + "?"
            for frames, keys in ((120, OPTIONS), (80, "3:esc,60:y")):
                with self.subTest(frames=frames, keys=keys):
                    self.browser.navigate(url + "frames=%d&keys=%s" % (frames, keys))
                    self.browser.wait_for("document.title.includes('stopped')", 60, "the end")
                    shown = base64.b64decode(self.browser.evaluate(PICTURE_JS))
                    self.assertEqual(differing_pixels(shown, recorder_frame(frames, keys)), 0)
            # A save goes to the browser's storage, and the next run reads it, as on the server.
            self.browser.navigate(url + "frames=100&keys=" + OPTIONS + ",60:left,61:esc")
            self.browser.wait_for("document.title.includes('stopped')", 60, "the save")
            saved = self.browser.evaluate(STORED_JS, await_promise=True)
            self.assertEqual(saved, " 110 \r\n 60 \r\n 50 \r\n 2400 \r\n 960 \r\n")
            self.browser.navigate(url + "frames=120&keys=" + OPTIONS)
            self.browser.wait_for("document.title.includes('stopped')", 60, "the reload")
            shown = base64.b64decode(self.browser.evaluate(PICTURE_JS))
            self.assertEqual(differing_pixels(shown, recorder_frame(120, OPTIONS, saved)), 0)
            self.browser.evaluate(FORGET_STORED_JS, await_promise=True)
    def test_b_the_page_fits_phones_and_large_screens(self):
        try:
            # Held sideways, the keys stand beside the picture, which takes the whole height.
            self.browser.emulate_phone(844, 390)
            self.live()
            picture, keys = self.browser.box("#screen"), self.browser.box("#touch")
            self.assertGreaterEqual(picture["width"] * picture["height"] / (844 * 390), 0.55)
            self.assertGreaterEqual(keys["x"], picture["x"] + picture["width"] - 0.5)
            self.assertLessEqual(keys["y"] + keys["height"], 390.5)
            # Upright: the picture the phone's width, the keys below it.
            self.browser.emulate_phone(390, 844)
            self.live()
            picture, keys = self.browser.box("#screen"), self.browser.box("#touch")
            self.assertGreaterEqual(picture["width"], 385)
            self.assertGreaterEqual(keys["y"], picture["y"] + picture["height"] - 0.5)
            self.assertLessEqual(keys["y"] + keys["height"], 844.5)
            # The buttons grow with the screen.
            heights = []
            for width, height in ((1280, 800), (3840, 2160)):
                self.browser.emulate_desktop(width, height)
                self.live()
                heights.append(self.browser.box("#fullscreen")["height"])
            self.assertGreaterEqual(heights[1], 1.5 * heights[0])
        finally:
            self.browser.emulate_desktop()

    def test_b_icon_and_manifest(self):
        self.live()
        found = json.loads(self.browser.evaluate("""(async () => {
          const icon = await fetch(document.querySelector('link[rel=icon]').href);
          const manifest = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
          const icons = await Promise.all(manifest.icons.map(async (i) => {
            const r = await fetch(new URL(i.src, location.href));
            return [i.sizes, r.ok, r.headers.get('Content-Type')];
          }));
          return JSON.stringify({icon: [icon.ok, icon.headers.get('Content-Type')],
                                 display: manifest.display, start: manifest.start_url, icons});
        })()""", await_promise=True))
        self.assertEqual(found["icon"], [True, "image/png"])
        self.assertEqual(found["display"], "standalone")
        self.assertEqual(found["start"], "./")
        self.assertIn(["256x256", True, "image/png"], found["icons"])

class FirstVisit(unittest.TestCase):
    """A browser that has never seen the page: its start does not wait for the storage to be
    made, and a save as soon as the program runs waits for it instead."""

    def test_a_save_at_once_on_the_first_visit_is_kept(self):
        server = cdp.Server(ARGS.page)
        browser = cdp.Browser()
        try:
            # Options, the first bar moved twice and left again, all in the first second of
            # the run's virtual time, which takes a few milliseconds.
            keys = OPTIONS + ",50:left,52:left,54:esc"
            browser.navigate(server.url + "index.html?frames=150&keys=" + keys)
            browser.wait_for("document.title.includes('stopped')", 60, "the end of the run")
            self.assertNotIn("error", browser.evaluate("document.title"))
            self.assertEqual(browser.evaluate(STORED_JS, await_promise=True),
                             " 120 \r\n 60 \r\n 50 \r\n 2400 \r\n 960 \r\n")
        finally:
            browser.close()
            server.close()


GAME_SAID_JS = "document.getElementById('game-said').textContent"
GAME_SIZE_JS = "document.getElementById('game-size').textContent"
GAME_FILE_JS = """new Promise((resolve) => {
  const open = indexedDB.open('runvq-game');
  open.onsuccess = () => {
    const get = open.result.transaction('files').objectStore('files').get(%s);
    get.onsuccess = () => { resolve(get.result ? new TextDecoder().decode(get.result) : null); open.result.close(); };
    get.onerror = () => { resolve(null); open.result.close(); };
  };
  open.onerror = () => resolve(null);
})"""
SETTINGS = " 120 \r\n 60 \r\n 50 \r\n 2400 \r\n 960 \r\n"


def game_picture(blue):
    """The DOS program's picture: 16 stripes of 20 columns, colour i red 4i, green 63 - 4i, and
    blue 0, or 63 once the program has found its save; 6-bit levels widened to 8 bits."""
    wide = lambda v: (v << 2) | (v >> 4)  # noqa: E731
    row = b"".join(bytes((wide(4 * (x // 20)), wide(63 - 4 * (x // 20)), wide(blue)))
                   for x in range(320))
    return row * 200


class Game(unittest.TestCase):
    """The game's files and New player's hand-over, on an origin of their own (another port), so
    that the menu's tests above see no game."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="runvq-game-test-")
        with open(ARGS.dos_program, "rb") as f:
            cls.program = f.read()
        cls.server = cdp.Server(ARGS.page)
        cls.browser = cdp.Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def file(self, name, content):
        path = os.path.join(self.folder, name)
        with open(path, "wb") as f:
            f.write(content)
        return path

    def zip_of(self, name, entries):
        path = os.path.join(self.folder, name)
        with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
            for entry, content in entries.items():
                z.writestr(entry, content)
        return path

    def live(self, url):
        """The page in real time, with the main menu at rest (its words say so)."""
        self.browser.navigate(url + "index.html")
        self.browser.wait_for(RUNNING_JS, 30, "the module to start")
        self.browser.wait_for(SAID_JS + " === 'Main menu: New player'", 30, "the main menu")
        time.sleep(1.0)

    def give(self, *paths, input="#game-files", session=True):
        """The files (or a folder, to #game-folder) as a player picks them in the page's file
        input; returns what the page says."""
        self.browser.evaluate("document.getElementById('game-said').textContent = ''",
                              session=session)
        root = self.browser.call("DOM.getDocument", session=session)["root"]["nodeId"]
        node = self.browser.call("DOM.querySelector", session=session, nodeId=root,
                                 selector=input)["nodeId"]
        self.browser.call("DOM.setFileInputFiles", session=session, nodeId=node, files=list(paths))
        self.browser.wait_for(GAME_SAID_JS + ".length > 0 && !" + GAME_SAID_JS +
                              ".startsWith('Reading')", 20, "the page's answer", session=session)
        return self.browser.evaluate(GAME_SAID_JS, session=session)

    def wait_for_picture(self, blue):
        deadline = time.time() + 30
        want = game_picture(blue)
        while True:
            shown = base64.b64decode(self.browser.evaluate(PICTURE_JS))
            differing = differing_pixels(shown, want)
            if differing == 0 or time.time() > deadline:
                return differing
            time.sleep(0.2)

    def test_1_bad_files_are_refused_and_the_settings_kept(self):
        self.live(self.server.url)
        # The menu starts without the hand-over's scripts or the emulator: they load at New player.
        self.assertEqual(self.browser.evaluate(
            "performance.getEntriesByType('resource').map((e) => e.name)"
            ".filter((n) => /emulators|wdosbox|fflate|game\\.js/.test(n)).join(' ')"), "")
        self.browser.evaluate(PUT_STORED_JS % json.dumps(SETTINGS), await_promise=True)
        script = b"#!/bin/sh\necho not a DOS program\n"
        zipped = self.zip_of("good.zip", {"GAME/vq.EXE": self.program})
        with open(zipped, "rb") as f:
            damaged = self.file("damaged.zip", f.read()[:70])
        cases = [
            ("a damaged zip", [damaged], "cannot be read: it is damaged or not a zip"),
            ("an empty zip", [self.zip_of("empty.zip", {})], "There are no files"),
            ("a folder without vq.EXE",
             [self.zip_of("nogame.zip", {"GAME/README.TXT": b"x", "GAME/DATA.DAT": b"y"})],
             "There is no vq.EXE among these files"),
            ("a vq.EXE that is not a DOS program", [self.file("vq.EXE", script)],
             "is not a DOS program"),
            ("a name that is not ASCII",
             [self.zip_of("names.zip", {"vq.EXE": self.program, "\u00c9T\u00c9.DAT": b"x"})],
             "cannot be used on a DOS drive"),
            ("a name DOS cannot hold",
             [self.zip_of("illegal.zip", {"vq.EXE": self.program, "A<B.DAT": b"x"})],
             "cannot be used on a DOS drive"),
        ]
        nogame = os.path.join(self.folder, "NOGAME")
        os.makedirs(os.path.join(nogame, "DATA"), exist_ok=True)
        for name in ("README.TXT", "DATA/LEVEL1.DAT"):
            with open(os.path.join(nogame, name), "wb") as f:
                f.write(b"x")
        cases.append(("a picked folder without vq.EXE", ["folder", nogame],
                      "There is no vq.EXE among these files"))
        for what, paths, words in cases:
            with self.subTest(what):
                if paths[0] == "folder":
                    self.assertIn(words, self.give(paths[1], input="#game-folder"))
                else:
                    self.assertIn(words, self.give(*paths))
                self.assertEqual(self.browser.evaluate(GAME_SIZE_JS), "")
                self.assertIsNone(self.browser.evaluate(GAME_FILE_JS % '"vq.EXE"',
                                                        await_promise=True))
        self.assertEqual(self.browser.evaluate(STORED_JS, await_promise=True), SETTINGS)
        # Larger than the storage: a second origin whose quota the browser brings down to one
        # byte before anything is kept there.
        full = cdp.Server(ARGS.page)
        origin = full.url.rstrip("/")
        self.browser.call("Storage.overrideQuotaForOrigin", origin=origin, quotaSize=1)
        try:
            self.live(full.url)
            self.assertIn("no room", self.give(zipped))
            self.assertEqual(self.browser.evaluate(GAME_SIZE_JS), "")
        finally:
            self.browser.call("Storage.overrideQuotaForOrigin", origin=origin)
            full.close()
        self.live(self.server.url)
        # A frame of an opaque origin, which the browser refuses storage, as some private modes do.
        framed = cdp.Server(ARGS.page, pages={"/framed.html": FRAMED_PAGE})
        try:
            self.browser.navigate(framed.url + "framed.html")
            frame = self.browser.attach_frame(framed.url + "index.html")
            self.browser.wait_for(RUNNING_JS, 30, "the framed module", session=frame)
            self.assertIn("keeps no files for this page", self.give(zipped, session=frame))
        finally:
            framed.close()
        self.live(self.server.url)
        # New player without them: "File not found", and the page says which file and what to do,
        # in words a screen reader hears too.
        self.keys_to_menu("enter")
        text = self.browser.wait_for(TEXT_JS, 10, "the error stop")
        self.assertIn("File not found in module RUNVQ", text)
        self.browser.wait_for("document.title.includes('stopped')", 5)
        said = self.browser.evaluate(SAID_JS)
        self.assertIn("vq.EXE is missing", said)
        self.assertIn("Add the game's files", said)
        self.assertEqual(self.browser.evaluate(STORED_JS, await_promise=True), SETTINGS)

    def keys_to_menu(self, *names):
        for name in names:
            cdp.press_named(self.browser, name)
            time.sleep(0.1)

    def test_2_new_player_plays_the_game_and_keeps_its_save_through_reloads_offline(self):
        self.live(self.server.url)
        self.browser.wait_for("navigator.serviceWorker.controller !== null", 30, "the worker")
        said = self.give(self.zip_of("game.zip", {"GAME/vq.EXE": self.program,
                                                  "GAME/DATA/LEVEL1.DAT": b"level"}))
        self.assertIn("added", said)
        self.assertIn("The game's files: 2", self.browser.evaluate(GAME_SIZE_JS))
        # The files stay after a reload; the worker keeps the page and the emulator, and the
        # server goes: the rest runs offline.
        other = self.server
        self.live(other.url)
        self.assertIn("The game's files: 2", self.browser.evaluate(GAME_SIZE_JS))
        # What the game writes while it runs is kept then, and a reload in the middle keeps it.
        self.keys_to_menu("enter")
        self.browser.wait_for("document.title === 'runvq: the game runs'", 30, "the game")
        self.assertEqual(self.wait_for_picture(0), 0)
        deadline = time.time() + 20
        while self.browser.evaluate(GAME_FILE_JS % '"RUNS.DAT"', await_promise=True) is None:
            self.assertLess(time.time(), deadline, "the file written while the game runs")
            time.sleep(0.25)
        self.assertEqual(self.browser.evaluate(GAME_FILE_JS % '"RUNS.DAT"', await_promise=True),
                         "runs\r\n")
        self.live(other.url)
        self.assertIn("The game's files: 3", self.browser.evaluate(GAME_SIZE_JS))
        for run, (key, blue) in enumerate(((("y", 0)), ("n", 63))):
            with self.subTest(run=run):
                if run == 1:
                    other.close()
                    self.live(other.url)
                self.play(key, blue)
        # A file the game takes away goes from the storage too, as it would from a folder, and
        # does not come back with a reload.
        self.live(other.url)
        self.play("d", 63)
        self.assertIsNone(self.browser.evaluate(GAME_FILE_JS % '"RUNS.DAT"', await_promise=True))
        self.live(other.url)
        self.assertIn("The game's files: 3", self.browser.evaluate(GAME_SIZE_JS))
        self.assertIsNone(self.browser.evaluate(GAME_FILE_JS % '"RUNS.DAT"', await_promise=True))
        self.assertEqual(self.browser.evaluate(
            "fetch('/not-kept').then((r) => 'answered ' + r.status, () => 'gone')", await_promise=True), "gone")

    def play(self, key, blue):
        """New player from the menu at rest: the game's picture, the key, its end and its save."""
        self.keys_to_menu("enter")
        try:
            self.browser.wait_for("document.title === 'runvq: the game runs'", 30, "the game")
        except AssertionError as e:
            raise AssertionError("%s; the page's title %r, its text %r" % (
                e, self.browser.evaluate("document.title"), self.browser.evaluate(TEXT_JS)))
        self.assertEqual(self.wait_for_picture(blue), 0)
        self.keys_to_menu(key)
        self.browser.wait_for("document.title.includes('the game ended')", 30, "its end")
        self.assertIn("The game has ended", self.browser.evaluate(TEXT_JS))
        self.assertFalse(self.browser.evaluate("document.getElementById('again').hidden"))
        self.assertEqual(self.browser.evaluate(GAME_FILE_JS % '"SAVE.DAT"', await_promise=True),
                         "key=%s\r\n" % key)

    def test_2_the_one_file_page_plays_the_game_from_disk(self):
        with tempfile.TemporaryDirectory(prefix="runvq-one-file-") as folder:
            shutil.copy(os.path.join(ARGS.page, "runvq.html"), folder)  # alone: nothing beside it
            url = "file://" + os.path.join(folder, "runvq.html")
            self.browser.navigate(url)
            self.browser.wait_for(RUNNING_JS, 30, "the module to start")
            time.sleep(1.0)
            self.assertIn("added", self.give(self.zip_of("one.zip", {"vq.EXE": self.program})))
            for key, blue in (("y", 0), ("n", 63)):
                with self.subTest(key=key):
                    self.browser.navigate(url)
                    self.browser.wait_for(RUNNING_JS, 30, "the module to start")
                    self.browser.wait_for(SAID_JS + " === 'Main menu: New player'", 30, "the menu")
                    time.sleep(1.0)
                    self.play(key, blue)
            self.browser.evaluate("new Promise((resolve) => { const r = indexedDB.deleteDatabase("
                                  "'runvq-game'); r.onsuccess = r.onerror = resolve; })",
                                  await_promise=True)

    def test_2_new_player_plays_when_the_emulator_arrives_before_the_rest(self):
        # The emulator's script leaves `module` and `exports` behind as globals, which the zip
        # reader and the hand-over's own script would then take for a module system and hide
        # themselves in: with those two slow, the emulator's arrives first.
        slow = cdp.Server(ARGS.page, delays={"/game.js": 1.0, "/fflate.js": 1.0})
        try:
            self.live(slow.url)
            self.assertIn("added", self.give(self.zip_of("slow.zip", {"vq.EXE": self.program})))
            self.live(slow.url)  # a fresh page, which loads the three together at New player
            self.play("y", 0)
        finally:
            slow.close()

    def test_2_new_player_plays_the_files_just_added(self):
        # Added while the menu runs, they are New player's at once, without a reload.
        fresh = cdp.Server(ARGS.page)
        try:
            self.live(fresh.url)
            self.assertIn("added", self.give(self.zip_of("now.zip", {"vq.EXE": self.program})))
            self.play("y", 0)
        finally:
            fresh.close()

    def test_3_the_files_are_removed_after_a_question(self):
        self.server = cdp.Server(ARGS.page)
        self.live(self.server.url)
        game = os.path.join(self.folder, "PICKED")
        os.makedirs(game, exist_ok=True)
        for name, content in (("vq.EXE", self.program), ("LEVEL1.DAT", b"level")):
            with open(os.path.join(game, name), "wb") as f:
                f.write(content)
        self.assertIn("added", self.give(game, input="#game-folder"))
        self.assertIn("The game's files: 2", self.browser.evaluate(GAME_SIZE_JS))
        # A zip dropped onto the page replaces them.
        self.browser.evaluate("document.getElementById('game-said').textContent = ''")
        data = {"items": [], "dragOperationsMask": 1,
                "files": [self.zip_of("dropped.zip", {"vq.EXE": self.program})]}
        for kind in ("dragEnter", "dragOver", "drop"):
            self.browser.call("Input.dispatchDragEvent", type=kind, x=200, y=200, data=data)
        self.browser.wait_for(GAME_SAID_JS + ".includes('added')", 20, "the dropped zip")
        self.assertIn("The game's files: 1", self.browser.evaluate(GAME_SIZE_JS))
        # Kept, so that the page starts with them beside the menu; then removed.
        self.live(self.server.url)
        self.assertIn("The game's files: 1", self.browser.evaluate(GAME_SIZE_JS))
        self.browser.click_element("#remove-game")
        self.browser.wait_for("document.getElementById('confirm-game').open", 5, "the question")
        self.browser.click_element("#confirm-game-keep")
        self.browser.wait_for("!document.getElementById('confirm-game').open", 5, "the answer")
        self.assertIsNotNone(self.browser.evaluate(GAME_FILE_JS % '"vq.EXE"', await_promise=True))
        self.browser.click_element("#remove-game")
        self.browser.wait_for("document.getElementById('confirm-game').open", 5, "the question")
        self.browser.click_element("#confirm-game-remove")
        self.browser.wait_for(GAME_SAID_JS + ".includes('removed')", 5, "the removal")
        self.assertIsNone(self.browser.evaluate(GAME_FILE_JS % '"vq.EXE"', await_promise=True))
        self.assertEqual(self.browser.evaluate(GAME_SIZE_JS), "")
        # Gone for New player at once too.
        self.keys_to_menu("enter")
        self.browser.wait_for("document.title.includes('stopped')", 10, "the error stop")
        self.assertIn("vq.EXE is missing", self.browser.evaluate(SAID_JS))
        self.server.close()


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--recorder", required=True)
    parser.add_argument("--dos-program", required=True)
    ARGS, rest = parser.parse_known_args()
    ARGS.recorder = os.path.abspath(ARGS.recorder)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
