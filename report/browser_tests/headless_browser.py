#!/usr/bin/python3
"""Opens a local HTML or SVG file in headless Chromium and looks at it through the DevTools protocol.

The protocol runs over --remote-debugging-pipe: the browser reads commands from its fd 3 and writes
replies and events to its fd 4, each message JSON ended by a NUL byte. That needs no port, no
websocket client and no package beyond the standard library."""

import argparse
import base64
import fcntl
import json
import os
import pathlib
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

TIMEOUT_S = 60.0

# Everything that would reach out to the network or depend on the user's profile is off, so the
# browser opens the same way on a build machine without network as on a desktop.
FLAGS = (
    "--headless=new",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-extensions",
    "--disable-default-apps",
    "--disable-dev-shm-usage",
    "--mute-audio",
    "--hide-scrollbars",
    "--force-device-scale-factor=1",
    "--force-color-profile=srgb",
    "--password-store=basic",
    "--remote-debugging-pipe",
)

# Each element with its box in page coordinates and whether it shows: it has a size (an area; for
# a line, a path or a <use> of one a length, as a horizontal one has no height), CSS does not hide
# it, and it reaches into its <svg>'s box (a shape outside it is clipped away).
DRAWN_ELEMENTS = """(selector) => {
  const box = (element) => { const r = element.getBoundingClientRect();
    return {x: r.left + scrollX, y: r.top + scrollY, width: r.width, height: r.height}; };
  return Array.from(document.querySelectorAll(selector), (element) => {
    const own = box(element), style = getComputedStyle(element);
    const svg = element.ownerSVGElement || (element.tagName.toLowerCase() === 'svg' ? element : null);
    const frame = svg ? box(svg) : own;
    const line = ['path', 'line', 'polyline', 'use'].includes(element.tagName.toLowerCase());
    const sized = line ? own.width > 0 || own.height > 0 : own.width > 0 && own.height > 0;
    const inside = own.x <= frame.x + frame.width && frame.x <= own.x + own.width &&
                   own.y <= frame.y + frame.height && frame.y <= own.y + own.height;
    return {tag: element.tagName.toLowerCase(), id: element.id, ...own,
            sized, inside,
            styled: style.display !== 'none' && style.visibility !== 'hidden' && Number(style.opacity) > 0,
            get visible() { return this.sized && this.inside && this.styled; }};
  });
}"""


class BrowserError(RuntimeError):
    pass


def chromium_path():
    """FSB_CHROMIUM if set, else `chromium` on PATH."""
    path = os.environ.get("FSB_CHROMIUM") or shutil.which("chromium")
    if not path or not os.access(path, os.X_OK):
        raise BrowserError(
            "no Chromium: install the Debian package chromium or set FSB_CHROMIUM to the browser's "
            "path (FSB_CHROMIUM=%r)" % os.environ.get("FSB_CHROMIUM")
        )
    return path


def _high_fd(fd):
    # The child's fds 3 and 4 are made by dup2 from these; a source fd of 3 or 4 itself would make
    # dup2 a no-op and leave it close-on-exec.
    moved = fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 10)
    os.close(fd)
    return moved


class _Pipe:
    def __init__(self, command_fd, reply_fd, process):
        self._command_fd, self._reply_fd, self._process = command_fd, reply_fd, process
        self._buffer = b""
        self._next_id = 0
        self.events = []

    def _read_message(self, deadline):
        while b"\0" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise BrowserError("the browser did not answer within %g s" % TIMEOUT_S)
            ready, _, _ = select.select([self._reply_fd], [], [], left)
            if ready:
                chunk = os.read(self._reply_fd, 1 << 20)
                if not chunk:
                    raise BrowserError("the browser closed its DevTools pipe (exit status %s)" % self._process.poll())
                self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, session=None):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        data = json.dumps(message).encode() + b"\0"
        while data:
            data = data[os.write(self._command_fd, data) :]
        deadline = time.monotonic() + TIMEOUT_S
        while True:
            reply = self._read_message(deadline)
            if reply.get("id") == self._next_id:
                if "error" in reply:
                    raise BrowserError("%s: %s" % (method, reply["error"].get("message", reply["error"])))
                return reply.get("result", {})
            self.events.append(reply)

    def wait_for(self, method, session, since):
        """The index in events of the first such event at or after since, reading until it comes."""
        deadline = time.monotonic() + TIMEOUT_S
        while True:
            for index in range(since, len(self.events)):
                event = self.events[index]
                if event.get("method") == method and event.get("sessionId") == session:
                    return index
            since = len(self.events)
            self.events.append(self._read_message(deadline))


def _remote_text(remote):
    """A console argument or exception as text."""
    if "value" in remote:
        return str(remote["value"])
    return remote.get("description") or remote.get("unserializableValue") or remote.get("type", "?")


class Page:
    """One opened file: evaluate script in it, find its drawn elements, take screenshots."""

    def __init__(self, pipe, session, url):
        self._pipe, self._session, self.url = pipe, session, url

    def call(self, method, params=None):
        return self._pipe.call(method, params, self._session)

    def evaluate(self, function, *arguments):
        """Calls a JavaScript function (source text) on JSON arguments; returns its JSON result."""
        expression = "(%s)(%s)" % (function, ", ".join(json.dumps(argument) for argument in arguments))
        reply = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": True})
        if "exceptionDetails" in reply:
            raise BrowserError("script failed: %s" % _remote_text(reply["exceptionDetails"].get("exception", {})))
        return reply["result"].get("value")

    def drawn_elements(self, selector):
        return self.evaluate(DRAWN_ELEMENTS, selector)

    def content_size(self):
        size = self.call("Page.getLayoutMetrics")["cssContentSize"]
        return int(size["width"] + 0.999), int(size["height"] + 0.999)

    def screenshot(self, clip=None):
        """PNG bytes of the clip {x, y, width, height} in page coordinates, or of the whole page."""
        if clip is None:
            width, height = self.content_size()
            clip = {"x": 0, "y": 0, "width": width, "height": height}
        params = {"format": "png", "captureBeyondViewport": True, "clip": dict(clip, scale=1)}
        return base64.b64decode(self.call("Page.captureScreenshot", params)["data"])

    def errors(self):
        """Console errors, uncaught exceptions and failed loads the page reported, as text lines."""
        lines = []
        for event in self._pipe.events:
            if event.get("sessionId") != self._session:
                continue
            method, params = event.get("method"), event.get("params", {})
            if method == "Runtime.consoleAPICalled" and params.get("type") in ("error", "assert"):
                lines.append("console.%s: %s" % (params["type"], " ".join(_remote_text(a) for a in params["args"])))
            elif method == "Runtime.exceptionThrown":
                details = params["exceptionDetails"]
                lines.append("uncaught: %s" % _remote_text(details.get("exception", {"description": details["text"]})))
            elif method == "Log.entryAdded" and params["entry"]["level"] == "error":
                entry = params["entry"]
                where = " (%s)" % entry["url"] if entry.get("url") else ""
                lines.append("%s: %s%s" % (entry["source"], entry["text"], where))
        return lines


class HeadlessChromium:
    """The browser process, for use in a with statement; open() loads a file in its tab."""

    def __init__(self, chromium=None):
        self._chromium = chromium or chromium_path()

    def __enter__(self):
        self._profile = tempfile.TemporaryDirectory(prefix="fsb-chromium-")
        self._log = open(os.path.join(self._profile.name, "browser.log"), "w+b")
        command = [self._chromium, *FLAGS, "--user-data-dir=" + os.path.join(self._profile.name, "profile")]
        # Chromium refuses to start as root with its sandbox on.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            command.append("--no-sandbox")
        command.append("about:blank")
        child_reads, command_fd = os.pipe()
        reply_fd, child_writes = os.pipe()
        child_reads, child_writes = _high_fd(child_reads), _high_fd(child_writes)

        def connect_pipe():
            os.dup2(child_reads, 3)
            os.dup2(child_writes, 4)

        try:
            self._process = subprocess.Popen(
                command,
                stdin=subprocess.DEVNULL,
                stdout=self._log,
                stderr=self._log,
                preexec_fn=connect_pipe,
                close_fds=False,
                start_new_session=True,
            )
        except OSError as error:
            for fd in (command_fd, reply_fd):
                os.close(fd)
            self._log.close()
            self._profile.cleanup()
            raise BrowserError("cannot start %s: %s" % (self._chromium, error)) from None
        finally:
            os.close(child_reads)
            os.close(child_writes)
        self._command_fd, self._reply_fd = command_fd, reply_fd
        self._pipe = _Pipe(command_fd, reply_fd, self._process)
        try:
            self.version = self._pipe.call("Browser.getVersion")["product"]
        except BrowserError as error:
            output = self._log_text
            self.__exit__(None, None, None)
            raise BrowserError("%s; its output:\n%s" % (error, output)) from None
        return self

    @property
    def _log_text(self):
        self._log.seek(0)
        return self._log.read().decode(errors="replace")[-4000:]

    def open(self, path, width=1400, height=900):
        """Loads the file at a window of width x height CSS pixels and waits for its load event."""
        url = pathlib.Path(path).resolve().as_uri()
        target = self._pipe.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self._pipe.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self._pipe, session, url)
        for domain in ("Page", "Runtime", "Log"):
            page.call(domain + ".enable")
        page.call(
            "Emulation.setDeviceMetricsOverride",
            {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False},
        )
        since = len(self._pipe.events)
        navigation = page.call("Page.navigate", {"url": url})
        if navigation.get("errorText"):
            raise BrowserError("cannot open %s: %s" % (url, navigation["errorText"]))
        # The blank tab's own load may still be reported after the navigation has started.
        while True:
            since = self._pipe.wait_for("Page.loadEventFired", session, since) + 1
            if page.evaluate("() => location.href !== 'about:blank' && document.readyState === 'complete'"):
                return page

    def __exit__(self, *_):
        try:
            self._pipe.call("Browser.close")
        except (BrowserError, OSError):
            pass
        try:
            self._process.wait(timeout=TIMEOUT_S)
        except subprocess.TimeoutExpired:
            # The helpers (zygote, renderers) share the browser's own process group.
            os.killpg(self._process.pid, signal.SIGKILL)
            self._process.wait()
        os.close(self._command_fd)
        os.close(self._reply_fd)
        self._log.close()
        self._profile.cleanup()
        return False


def _main(argv):
    parser = argparse.ArgumentParser(
        description="Opens an HTML or SVG file in headless Chromium, lists how many "
        "elements of a selector are drawn and the page's errors, and writes a "
        "screenshot. Exit status 1 if an element is not drawn or the page reported an "
        "error."
    )
    parser.add_argument("file")
    parser.add_argument("--selector", default="svg", help="CSS selector of the elements that must be drawn")
    parser.add_argument("--screenshot", metavar="PNG", help="write a screenshot here")
    parser.add_argument("--width", type=int, default=1400, help="window width in CSS pixels (1400)")
    parser.add_argument("--height", type=int, default=900, help="window height in CSS pixels (900)")
    parser.add_argument("--full-page", action="store_true", help="screenshot the whole page, not only the window")
    options = parser.parse_args(argv)
    try:
        with HeadlessChromium() as browser:
            page = browser.open(options.file, options.width, options.height)
            elements = page.drawn_elements(options.selector)
            hidden = [element for element in elements if not element["visible"]]
            errors = page.errors()
            if options.screenshot:
                clip = None if options.full_page else {"x": 0, "y": 0, "width": options.width, "height": options.height}
                with open(options.screenshot, "wb") as stream:
                    stream.write(page.screenshot(clip))
    except (BrowserError, OSError) as error:
        print("headless_browser.py: error: %s" % error, file=sys.stderr)
        return 2
    print(
        "%s: %d '%s' elements, %d not drawn; %d errors"
        % (options.file, len(elements), options.selector, len(hidden), len(errors))
    )
    for element in hidden:
        print("  not drawn: %s" % json.dumps(element))
    for line in errors:
        print("  error: %s" % line)
    return 1 if hidden or errors or not elements else 0


if __name__ == "__main__":
    sys.exit(_main(sys.argv[1:]))
