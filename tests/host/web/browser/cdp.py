# SPDX-License-Identifier: GPL-2.0-or-later
"""A small DevTools-protocol client over --remote-debugging-pipe, and a static server for the page.

Chromium reads commands from descriptor 3 and writes replies and events to descriptor 4, each
message one JSON text ended by a NUL byte: no WebSocket and no package beyond the standard library.
"""
import base64
import fcntl
import functools
import http.server
import json
import os
import shutil
import socket
import subprocess
import tempfile
import threading
import time


def chromium_binary():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise RuntimeError("no chromium on PATH (scripts/setup.sh installs it)")


class Server:
    """python3's static server on 127.0.0.1, on a free port, in a thread."""

    def __init__(self, folder, pages=None, delays=None, types=None):
        handler = functools.partial(QuietHandler, directory=folder, pages=pages or {},
                                    delays=delays or {}, types=types or {})
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.httpd.connections = set()
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        """Stops it as a server that has gone: its port and every connection to it closed, so
        that no socket the browser opened ahead of time still answers."""
        self.httpd.shutdown()
        self.httpd.server_close()
        for connection in list(self.httpd.connections):
            try:
                connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json"}

    def __init__(self, *args, pages=None, delays=None, types=None, **kwargs):
        self.pages = pages or {}
        self.delays = delays or {}
        # Content types by extension in place of the usual ones, as a misconfigured host has them.
        self.extensions_map = {**QuietHandler.extensions_map, **(types or {})}
        super().__init__(*args, **kwargs)

    def setup(self):
        super().setup()
        self.server.connections.add(self.connection)

    def finish(self):
        super().finish()
        self.server.connections.discard(self.connection)

    # Pages of the test's own, beside the folder's files.
    def do_GET(self):
        path = self.path.split("?")[0]
        # A slow file, as a slow network has it, so that files asked for together arrive in
        # another order than they were asked for.
        time.sleep(self.delays.get(path, 0))
        if path in self.pages:
            body = self.pages[path].encode()
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        super().do_GET()

    # As public static hosts do, so that a frame of an opaque origin can load the module too.
    def end_headers(self):
        self.send_header("Access-Control-Allow-Origin", "*")
        # A slow file is slow each time: the browser keeps no copy of it.
        if self.path.split("?")[0] in self.delays:
            self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *args):
        pass


class Browser:
    """Headless Chromium with a fresh profile, driven through the pipe."""

    def __init__(self, width=800, height=640):
        self.profile = tempfile.mkdtemp(prefix="runvq-chromium-")
        flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--user-data-dir=" + self.profile,
                 "--remote-debugging-pipe", "--window-size=%d,%d" % (width, height)]
        # The sandbox needs an unprivileged user; only root goes without it.
        if os.geteuid() == 0:
            flags.append("--no-sandbox")
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        # The child's descriptors 3 and 4 become the pipe's ends; copies above 4 first, so that
        # neither end is overwritten by the other's move.
        def arrange():
            read_end = fcntl.fcntl(to_browser_r, fcntl.F_DUPFD, 5)
            write_end = fcntl.fcntl(from_browser_w, fcntl.F_DUPFD, 5)
            os.dup2(read_end, 3)
            os.dup2(write_end, 4)
        self.process = subprocess.Popen([chromium_binary()] + flags + ["about:blank"],
                                        preexec_fn=arrange, pass_fds=(3, 4),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        self.session = None
        targets = self.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", targetId=page["targetId"],
                                 flatten=True, session=False)["sessionId"]
        self.call("Page.enable")
        self.call("Runtime.enable")

    def _send(self, message):
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")

    def _receive(self):
        while b"\0" not in self.buffer:
            chunk = os.read(self.from_browser, 1 << 20)
            if not chunk:
                raise RuntimeError("chromium closed the pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, session=True, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if isinstance(session, str):
            message["sessionId"] = session
        elif session and self.session:
            message["sessionId"] = self.session
        self._send(message)
        while True:
            reply = self._receive()
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})
            self.events.append(reply)

    def evaluate(self, expression, await_promise=False, session=True):
        result = self.call("Runtime.evaluate", session=session, expression=expression,
                           returnByValue=True, awaitPromise=await_promise)
        if "exceptionDetails" in result:
            raise RuntimeError("page: %s" % json.dumps(result["exceptionDetails"])[:500])
        return result["result"].get("value")

    def navigate(self, url):
        self.call("Page.navigate", url=url)

    def wait_for(self, expression, timeout=30.0, what=None, session=True):
        deadline = time.monotonic() + timeout
        failure = ""
        while time.monotonic() < deadline:
            # While a navigation is under way, the document may not have the page's elements yet.
            try:
                value = self.evaluate(expression, session=session)
            except RuntimeError as e:
                value, failure = None, " (last: %s)" % e
            if value:
                return value
            time.sleep(0.05)
        raise AssertionError("timed out waiting for %s%s" % (what or expression, failure))

    def attach_frame(self, url_prefix, timeout=30.0):
        """A session in a child frame whose document comes from url_prefix; a frame of another
        origin runs in a process of its own, as a target of its own."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for target in self.call("Target.getTargets", session=False)["targetInfos"]:
                if target["type"] == "iframe" and target["url"].startswith(url_prefix):
                    return self.call("Target.attachToTarget", session=False,
                                     targetId=target["targetId"], flatten=True)["sessionId"]
            time.sleep(0.05)
        raise AssertionError("no frame from " + url_prefix)

    # A key as the keyboard sends it: down (with its text when it types one), then up.
    # modifiers: 1 Alt, 2 Ctrl, 4 Meta, 8 Shift.
    def press(self, key, code, key_code, text=None, modifiers=0):
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code,
                "windowsVirtualKeyCode": key_code, "nativeVirtualKeyCode": key_code,
                "modifiers": modifiers}
        if text:
            down["text"] = text
        self.call("Input.dispatchKeyEvent", **down)
        self.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code,
                  windowsVirtualKeyCode=key_code, nativeVirtualKeyCode=key_code,
                  modifiers=modifiers)

    # A left click at (x, y) in CSS pixels.
    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                      clickCount=1)

    # A finger on the screen at (x, y) in CSS pixels, lifted again.
    def tap(self, x, y):
        point = {"x": x, "y": y, "id": 1}
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[point])
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def box(self, selector, session=True):
        """The element's rectangle in CSS pixels, as a dict of x, y, width, height."""
        return json.loads(self.evaluate(
            "JSON.stringify(document.querySelector(%s).getBoundingClientRect())"
            % json.dumps(selector), session=session))

    def tap_element(self, selector):
        b = self.box(selector)
        self.tap(b["x"] + b["width"] / 2, b["y"] + b["height"] / 2)

    def click_element(self, selector):
        b = self.box(selector)
        self.click(b["x"] + b["width"] / 2, b["y"] + b["height"] / 2)

    # A phone's screen: its size in CSS pixels, its pixel ratio, touch and the mobile viewport.
    def emulate_phone(self, width, height, ratio=3):
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=ratio, mobile=True)
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def emulate_desktop(self, width=None, height=None):
        self.call("Emulation.setTouchEmulationEnabled", enabled=False)
        if width:
            self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                      deviceScaleFactor=1, mobile=False)
        else:
            self.call("Emulation.clearDeviceMetricsOverride")

    def screenshot(self):
        return base64.b64decode(self.call("Page.captureScreenshot", format="png")["data"])

    def close(self):
        try:
            self.call("Browser.close", session=False)
        except (RuntimeError, OSError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.to_browser)
        os.close(self.from_browser)
        shutil.rmtree(self.profile, ignore_errors=True)


KEYS = {
    "up": ("ArrowUp", "ArrowUp", 38, None),
    "down": ("ArrowDown", "ArrowDown", 40, None),
    "left": ("ArrowLeft", "ArrowLeft", 37, None),
    "right": ("ArrowRight", "ArrowRight", 39, None),
    "enter": ("Enter", "Enter", 13, "\r"),
    "esc": ("Escape", "Escape", 27, None),
    "y": ("y", "KeyY", 89, "y"),
    "n": ("n", "KeyN", 78, "n"),
    "d": ("d", "KeyD", 68, "d"),
}


def press_named(browser, name):
    key, code, key_code, text = KEYS[name]
    browser.press(key, code, key_code, text)
