"""What /proc tells about a running client: open descriptors, threads and resident memory,
now and at their peak while a scenario runs."""

import os
import threading


class Figures:
    def __init__(self, fds=0, threads=0, rss_kb=0):
        self.fds = fds
        self.threads = threads
        self.rss_kb = rss_kb

    def peak_with(self, other):
        return Figures(max(self.fds, other.fds), max(self.threads, other.threads),
                       max(self.rss_kb, other.rss_kb))


def read_figures(pid):
    """The process's figures now; zeros once it has gone."""
    try:
        fds = len(os.listdir(f"/proc/{pid}/fd"))
        threads = rss = 0
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("Threads:"):
                    threads = int(line.split()[1])
                elif line.startswith("VmRSS:"):
                    rss = int(line.split()[1])
        return Figures(fds, threads, rss)
    except (FileNotFoundError, ProcessLookupError, PermissionError):
        return Figures()


class PeakSampler:
    """Samples the process every few milliseconds on a thread of its own until stopped."""

    def __init__(self, pid, period=0.02):
        self._pid = pid
        self._period = period
        self._stopped = threading.Event()
        self.peak = read_figures(pid)
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _run(self):
        while not self._stopped.wait(self._period):
            self.peak = self.peak.peak_with(read_figures(self._pid))

    def stop(self):
        self._stopped.set()
        self._thread.join()
        return self.peak
