"""The two programs of a soak run: kova-server and kova4remedy --headless, with their output
collected line by line so that a scenario can wait on a line with a deadline."""

import os
import re
import signal
import subprocess
import threading
import time

SANITIZER_REPORT = re.compile(
    r"ERROR: (Address|Leak|Thread|UndefinedBehavior)Sanitizer|WARNING: ThreadSanitizer|runtime error:")


class Lines:
    """The lines a pipe delivers, gathered by a thread of its own."""

    def __init__(self, pipe):
        self._lines = []
        self._changed = threading.Condition()
        self._thread = threading.Thread(target=self._read, args=(pipe,), daemon=True)
        self._thread.start()

    def _read(self, pipe):
        for line in pipe:
            with self._changed:
                self._lines.append(line.rstrip("\n"))
                self._changed.notify_all()
        pipe.close()

    def count(self):
        with self._changed:
            return len(self._lines)

    def since(self, start):
        with self._changed:
            return self._lines[start:]

    def wait_for(self, pattern, start=0, timeout=10.0):
        """The index and match of the first line from start matching pattern, or None."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + timeout
        index = start
        with self._changed:
            while True:
                while index < len(self._lines):
                    match = regex.search(self._lines[index])
                    if match:
                        return index, match
                    index += 1
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self._changed.wait(left)

    def join(self, timeout=5.0):
        self._thread.join(timeout)


def _stop(process, sig=signal.SIGTERM, bound=10.0):
    """Ends the process and reaps it; kill -9 when it outlives the bound."""
    if process.poll() is None:
        process.send_signal(sig)
        try:
            process.wait(bound)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class Server:
    """kova-server with its commands on standard input."""

    def __init__(self, build, port=0, log_path=None):
        self._log = open(log_path or os.devnull, "a")
        self.process = subprocess.Popen(
            [os.path.join(build, "tools/kova-server/kova-server"), "--port", str(port)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self._log, text=True,
            bufsize=1)
        self.out = Lines(self.process.stdout)
        found = self.out.wait_for(r"listening on .*:(\d+)$", timeout=10)
        if not found:
            self.close()
            raise RuntimeError("kova-server did not start")
        self.port = int(found[1].group(1))

    def command(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def command_and_wait(self, line, pattern, timeout=10.0):
        start = self.out.count()
        self.command(line)
        return self.out.wait_for(pattern, start, timeout)

    def close(self):
        if self.process.poll() is None:
            try:
                self.command("quit")
            except OSError:
                pass
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            pass
        _stop(self.process)
        try:
            self.process.stdin.close()
        except OSError:
            pass  # it ended before taking what was written
        self.out.join()
        self._log.close()


class Client:
    """kova4remedy --headless in a data folder of its own under folder."""

    def __init__(self, build, folder, port, level=0, client_type=0, host="127.0.0.1"):
        self.folder = folder
        self.data = os.path.join(folder, "data", "Tarn")
        os.makedirs(self.data, exist_ok=True)
        for name in ("config", "run"):
            os.makedirs(os.path.join(folder, name), mode=0o700, exist_ok=True)
        ini = os.path.join(self.data, "kova.ini")
        if not os.path.exists(ini):
            with open(ini, "w") as settings:
                settings.write(
                    f"[Connection]\r\nServer={host}\r\nPort={port}\r\n[Extn]\r\nDevice=201\r\n"
                    f"ClientType={client_type}\r\n[Logging]\r\nLevel={level}\r\n")
        env = dict(os.environ,
                   XDG_DATA_HOME=os.path.join(folder, "data"),
                   XDG_CONFIG_HOME=os.path.join(folder, "config"),
                   XDG_CONFIG_DIRS=os.path.join(folder, "config"),
                   XDG_RUNTIME_DIR=os.path.join(folder, "run"))
        self.process = subprocess.Popen(
            [os.path.join(build, "app/kova4remedy"), "--headless"], stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, bufsize=1, env=env,
            errors="replace")
        self.pid = self.process.pid
        self.out = Lines(self.process.stdout)
        self.err = Lines(self.process.stderr)
        self.longest_wait_ms = 0.0

    def command(self, line):
        try:
            self.process.stdin.write(line + "\n")
            self.process.stdin.flush()
        except OSError:
            pass  # the client has ended; the scenario notices by its waits

    def console_wait_ms(self, timeout=30.0):
        """How long a console command waits for its answer (None when it never comes)."""
        start = self.out.count()
        begun = time.monotonic()
        self.command("Open")
        if not self.out.wait_for(r"^Visible: ", start, timeout):
            return None
        waited = (time.monotonic() - begun) * 1000
        self.longest_wait_ms = max(self.longest_wait_ms, waited)
        return waited

    def device_rows(self, timeout=30.0):
        """How many rows "Telephony Devices" shows, or None when the console does not answer."""
        start = self.out.count()
        self.command("Open")
        found = self.out.wait_for(r"^Telephony Devices: (\d+)$", start, timeout)
        return int(found[1].group(1)) if found else None

    def register(self, server, client_number, timeout=20.0):
        """Registers the preselected extension once the device list is in; True when the
        server saw the registration."""
        deadline = time.monotonic() + timeout
        while not self.device_rows():
            if time.monotonic() > deadline or not self.alive():
                return False
            time.sleep(0.05)
        start = server.out.count()
        self.command("Select Extension")
        left = max(deadline - time.monotonic(), 1.0)
        return server.out.wait_for(rf"^client {client_number} registered 201$", start, left) is not None

    def softphone_calls(self, timeout=30.0):
        """The connection ids the softphone lists, or None when it does not answer."""
        start = self.out.count()
        self.command("phone show")
        found = self.out.wait_for(r"^Calls: (\d+)$", start, timeout)
        if not found:
            return None
        index, match = found
        count = int(match.group(1))
        # Other windows may write between the rows (the minipop writes when it shows).
        deadline = time.monotonic() + timeout
        while True:
            rows = [line for line in self.out.since(index + 1) if line.startswith("Call: ")]
            if len(rows) >= count or time.monotonic() > deadline or not self.alive():
                return [row.split()[-1] for row in rows[:count]]
            self.out.wait_for(r"^Call: ", self.out.count(), 0.1)

    def alive(self):
        return self.process.poll() is None

    def end(self, sig=signal.SIGTERM, bound=30.0):
        """Seconds from the signal to the end (None when it outlived the bound)."""
        if not self.alive():
            return None
        begun = time.monotonic()
        self.process.send_signal(sig)
        try:
            self.process.wait(bound)
            took = time.monotonic() - begun
        except subprocess.TimeoutExpired:
            took = None
        self.close()
        return took

    def close(self):
        _stop(self.process, signal.SIGKILL, 5)
        try:
            self.process.stdin.close()
        except OSError:
            pass
        self.out.join()
        self.err.join()

    def sanitizer_reports(self):
        return sum(1 for line in self.err.since(0) if SANITIZER_REPORT.search(line))
