"""Scenarios about the data folder's files: a full disk under it, another process holding the
log open, and a server connection that is left half open."""

import os
import shutil
import subprocess
import tempfile
import time

from result import Result

from scenarios import _flood, _marker_seen, _probe
from stage import Stage


def _settings_whole(path):
    """True when the settings file still reads as a whole file of sections and keys."""
    with open(path, "rb") as settings:
        text = settings.read().decode("utf-8", "replace")
    lines = [line for line in text.replace("\r", "").split("\n") if line.strip()]
    return bool(lines) and all(line.startswith("[") or "=" in line for line in lines) and \
        "Server=" in text and "Port=" in text


def full_disk(build, size):
    """A small tmpfs as the data folder's home, filled up while the client runs."""
    if os.geteuid() != 0:
        result = Result("full disk")
        result.skipped = "needs root to mount a tmpfs"
        return result
    home = tempfile.mkdtemp(prefix="kova-soak-disk-")
    data = os.path.join(home, "data")
    os.makedirs(data)
    try:
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=512k", "tmpfs", data]).returncode:
            result = Result("full disk")
            result.skipped = "mounting a tmpfs failed"
            return result
        try:
            return _fill_disk(build, size, home, data)
        finally:
            subprocess.run(["umount", "-l", data])
    finally:
        shutil.rmtree(home, ignore_errors=True)


def _fill_disk(build, size, home, data):
    with Stage(build, "full disk", level=1, client_home=home) as stage:
        stage.begin()
        filler = os.path.join(data, "filler")
        fill = os.open(filler, os.O_WRONLY | os.O_CREAT, 0o600)
        try:
            while os.write(fill, b"\0" * 4096) > 0:
                pass
        except OSError:
            pass  # the disk is full
        finally:
            os.close(fill)
        ini = os.path.join(stage.client.data, "kova.ini")
        rounds = size["disk_rounds"]
        for index in range(rounds):
            # Settings and log writes while nothing can be written.
            stage.client.command("logging minimal" if index % 2 else "logging full")
            stage.client.command("press apply")
            _probe(stage)
            if not _settings_whole(ini):
                stage.result.notes.append("settings file left half-written")
                break
        if _marker_seen(stage, 30) is None:
            stage.result.lost += 1
            stage.result.notes.append("calls not followed on a full disk")
        leftovers = [name for name in os.listdir(stage.client.data)
                     if name not in ("kova.ini", "kova4remedy.txt", "remedy_standin.txt")]
        if leftovers:
            stage.result.notes.append("left in the data folder: " + " ".join(leftovers))
        os.remove(filler)
        stage.settle()
        stage.result.counts = f"{rounds} settings writes on a full 512 KiB disk"
        stage.end()
        return stage.result


def log_held_open(build, size):
    """Another program keeps the diagnostic log open and writes to it, and the log is deleted
    from the window meanwhile."""
    with Stage(build, "log held open", level=1) as stage:
        log = os.path.join(stage.client.data, "kova4remedy.txt")
        holder = subprocess.Popen(
            ["sh", "-c", 'exec 3>>"$1"; while echo held >&3; do sleep 0.01; done', "sh", log],
            stdin=subprocess.DEVNULL)
        try:
            stage.begin()
            calls = size["log_calls"]
            stage.client.command("press delete log")
            _flood(stage, calls)
            left = _marker_seen(stage, 120)
            if left is None:
                stage.result.lost += calls
            else:
                stage.result.lost += len(left)
            _probe(stage)
            if not os.path.exists(log) or os.path.getsize(log) == 0:
                stage.result.notes.append("log not written after the delete")
            stage.settle()
            stage.result.counts = f"{calls} calls logged in full, log deleted while held"
            stage.end()
        finally:
            holder.kill()
            holder.wait()
        return stage.result


def half_open(stage, size):
    """The server stops serving the connection but keeps it open, as a vanished host would
    look; the client should notice by itself."""
    stage.begin()
    start = stage.client.err.count()
    begun = time.monotonic()
    stage.server.command("abandon")
    noticed = None
    deadline = begun + size["half_open_seconds"]
    while time.monotonic() < deadline:
        _probe(stage)
        if stage.client.err.wait_for("no longer available", start, 0.5):
            noticed = time.monotonic() - begun
            break
    stage.result.notes.append(f"noticed after {noticed:.1f} s" if noticed is not None else
                              f"not noticed in {size['half_open_seconds']} s")
    stage.settle(1)
    stage.result.counts = "1 connection left half open"
