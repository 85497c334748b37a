"""A scenario's stage: its own folder, a kova-server and a registered client, the figures
before, at peak and after, and the end by SIGTERM; everything is ended and removed on exit."""

import shutil
import tempfile
import time

from probe import PeakSampler, read_figures
from processes import Client, Server
from result import Result


class Stage:
    def __init__(self, build, name, level=0, client_type=0, client_home=None):
        self.build = build
        self._client_home = client_home  # the client's folder, when not inside the stage's
        self.result = Result(name)
        self._level = level
        self._client_type = client_type
        self.folder = None
        self.server = None
        self.client = None
        self.clients_seen = 0
        self._sampler = None

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="kova-soak-")
        try:
            self.server = Server(self.build, log_path=f"{self.folder}/server.err")
            self.client = self.new_client()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def new_client(self):
        client = Client(self.build, self._client_home or self.folder, self.server.port,
                        self._level, self._client_type)
        self.clients_seen += 1
        if not client.register(self.server, self.clients_seen):
            self.result.notes.append("not registered at start")
        client.command("Softphone")  # it lists the calls, so that a scenario can count them
        return client

    def reconnect(self):
        """The Connect button as a person presses it after the link went: once to clear the
        old link, once to connect; then the extension again. True when registered."""
        self.client.command("press connect")
        self.client.command("press connect")
        self.clients_seen += 1
        return self.client.register(self.server, self.clients_seen)

    def begin(self):
        self.result.before = read_figures(self.client.pid)
        self._sampler = PeakSampler(self.client.pid)

    def settle(self, bound=5.0):
        """The figures after, once the descriptors and threads came back (or the bound ran)."""
        before = self.result.before
        deadline = time.monotonic() + bound
        after = read_figures(self.client.pid)
        while (after.fds > before.fds or after.threads > before.threads) and \
                time.monotonic() < deadline:
            time.sleep(0.05)
            after = read_figures(self.client.pid)
        self.result.after = after

    def end(self, sig=None):
        """Ends the client by SIGTERM and keeps what that took."""
        if self._sampler:
            self.result.peak = self._sampler.stop()
            self._sampler = None
        if self.result.after is None and self.result.before is not None:
            self.settle()
        self.result.longest_wait_ms = max(self.result.longest_wait_ms or 0,
                                          self.client.longest_wait_ms)
        self.result.term_seconds = self.client.end(*([sig] if sig else []))
        self.result.sanitizer += self.client.sanitizer_reports()

    def __exit__(self, *_):
        if self._sampler:
            self._sampler.stop()
        if self.client:
            self.client.close()
        if self.server:
            self.server.close()
        if self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)
        return False
