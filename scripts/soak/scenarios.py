"""The soak's scenarios: each runs the client through one kind of load or fault and fills in
its result."""

import os
import signal
import socket
import time

from processes import Client, Server
from stage import Stage

EXTENSION = "201"


def _probe(stage):
    """One console command; a command that is never answered counts as lost."""
    if stage.client.console_wait_ms() is None:
        stage.result.lost += 1
        stage.result.notes.append("console did not answer")
        return False
    return True


def _listed(stage, conn, bound):
    """True when the softphone lists the connection within the bound."""
    deadline = time.monotonic() + bound
    while time.monotonic() < deadline:
        calls = stage.client.softphone_calls(bound)
        if calls is not None and conn in calls:
            return True
        stage.client.console_wait_ms(bound)
    return False


def _marker_seen(stage, bound):
    """Rings a marker call and waits until the softphone lists it: every event sent before it
    has then been handled. Returns the softphone's rows, or None."""
    found = stage.server.command_and_wait(f"ring {EXTENSION} 5550000", r"^ringing conn (\d+)")
    if not found:
        return None
    conn = found[1].group(1)
    if not _listed(stage, conn, bound):
        return None
    calls = stage.client.softphone_calls(bound) or []
    stage.server.command(f"hangup {conn}")
    return [c for c in calls if c != conn]


def _flood(stage, arguments, bound=600):
    """A flood, waited for until the server has queued its last event: only then does a marker
    call come after all of it (the server's other events go between a flood's)."""
    if not stage.server.command_and_wait(f"flood {EXTENSION} {arguments}", r"^flood made", bound):
        stage.result.notes.append(f"flood {arguments} not made in {bound} s")


def drops(stage, size):
    stage.begin()
    cycles = size["drops"]
    for _ in range(cycles):
        start = stage.client.err.count()
        stage.server.command("drop")
        if not stage.client.err.wait_for("no longer available", start, 10):
            stage.result.notes.append("drop not noticed")
        if not stage.reconnect():
            stage.result.lost += 1
        _probe(stage)
    stage.result.counts = f"{cycles} drops, {cycles - stage.result.lost} re-registered"


def flood(stage, size):
    calls, kept = size["flood"], size["flood_kept"]
    stage.begin()
    begun = time.monotonic()
    _flood(stage, calls)
    left = _marker_seen(stage, 300)
    if left is None:
        stage.result.lost += calls
        stage.result.notes.append("flood marker never came")
        return
    stage.result.events_per_second = 2 * calls / (time.monotonic() - begun)
    stage.result.lost += len(left)
    if left:
        stage.result.notes.append(f"{len(left)} calls left after the flood: {' '.join(left[:5])}")
    # Calls that stay: every one must be listed, then every one cleared.
    _flood(stage, f"{kept} ring")
    listed = _marker_seen(stage, 300) or []
    if len(listed) != kept:
        stage.result.notes.append(f"{len(listed)} of {kept} kept calls listed")
    stage.result.lost += abs(kept - len(listed))
    _flood(stage, "clear")
    uncleared = _marker_seen(stage, 600)
    if uncleared is None:
        stage.result.notes.append("the kept calls' clearing not handled in 600 s")
    elif uncleared:
        stage.result.notes.append(f"{len(uncleared)} kept calls not cleared")
    stage.result.lost += len(uncleared) if uncleared is not None else kept
    stage.settle()
    stage.result.counts = f"{calls} calls rung+cleared, {kept} kept then cleared"
    # The end comes with a flood still in flight.
    stage.server.command_and_wait(f"flood {EXTENSION} {calls}", r"^flooding", 10)


HOSTILE_FRAMES = [
    "00 01 02 03 FF FE",                          # rubbish between frames
    "A5 A5 00 00",                                # an empty frame
    "A5 A5 03 00 63 00 00",                       # a class nobody knows
    "A5 A5 10 00 01 00 FF FF FF FF FF FF FF FF FF FF FF FF FF FF",  # an event of rubbish
    "A5 A5 03 00 A5 A5 A5",                       # markers inside a frame's body
]


def hostile(stage, size):
    stage.begin()
    rounds = size["hostile"]
    sent = 0
    for _ in range(rounds):
        for frame in HOSTILE_FRAMES:
            stage.server.command(f"raw {frame}")
            sent += 1
        # Events only the link itself may make.
        stage.server.command("event EventServerConnected *")
        stage.server.command("event EventServerDisconnected *")
        sent += 2
        _probe(stage)
    found = stage.server.command_and_wait(f"ring {EXTENSION} 5550000", r"^ringing conn (\d+)")
    if not _listed(stage, found[1].group(1) if found else "", 10):
        stage.result.lost += 1
        # Held back, or gone for good? More bytes on the wire tell.
        stage.server.command("raw 00")
        if found and _listed(stage, found[1].group(1), 10):
            stage.result.notes.append("after a hostile frame each event waits for the next bytes")
        else:
            stage.result.notes.append("calls no longer reach the client")
    rows = stage.client.device_rows()
    if rows != 5:
        stage.result.notes.append(f"{rows} device rows (5 configured)")
    listing = stage.server.command_and_wait("list", "end of list")
    text = "\n".join(stage.server.out.since(0)[-50:]) if listing else ""
    if f"registered {EXTENSION}" not in text and EXTENSION not in text.split("calls")[0]:
        stage.result.notes.append("extension no longer registered")
    stage.result.counts = f"{sent} hostile frames"


def slow_server(stage, size):
    stage.begin()
    stage.server.command(f"fault all delay {size['slow_ms']}")
    for index in range(3):
        with open(os.path.join(stage.client.data, f"dial{index}.tmp"), "w") as command:
            command.write("DIAL 0123")
        os.rename(os.path.join(stage.client.data, f"dial{index}.tmp"),
                  os.path.join(stage.client.data, f"dial{index}.kov"))
    deadline = time.monotonic() + size["slow_seconds"]
    while time.monotonic() < deadline:
        _probe(stage)
        time.sleep(0.1)
    stage.server.command("fault all clear")
    stage.settle()
    stage.result.counts = f"answers {size['slow_ms']} ms late for {size['slow_seconds']} s"


def frozen_server(stage, size):
    stage.begin()
    stage.server.process.send_signal(signal.SIGSTOP)
    try:
        stage.client.command("press connect")  # leaves the frozen server
        stage.client.command("press connect")  # and connects to it again
        deadline = time.monotonic() + size["frozen_seconds"]
        while time.monotonic() < deadline:
            _probe(stage)
        stage.settle(1)
        stage.result.counts = f"server stopped for {size['frozen_seconds']} s"
        stage.end()
    finally:
        stage.server.process.send_signal(signal.SIGCONT)


def stalled_connect(build, size):
    """A listener whose accept queue is full: the client's connect at start-up never completes,
    and SIGTERM comes while it waits."""
    with Stage(build, "stalled connect") as stage:
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(0)
        fillers = []
        try:
            for _ in range(4):
                filler = socket.socket()
                filler.setblocking(False)
                filler.connect_ex(listener.getsockname())
                fillers.append(filler)
            stage.client.close()
            stage.client = Client(build, stage.folder + "/stalled", listener.getsockname()[1])
            bound = size["stalled_seconds"]
            waited = stage.client.console_wait_ms(bound)
            stage.result.longest_wait_ms = waited if waited is not None else bound * 1000
            stage.result.notes.append("console answered" if waited is not None else
                                      f"console not answered in {bound} s")
            stage.result.counts = "1 connect that never completes"
            stage.end()
        finally:
            for each in fillers + [listener]:
                each.close()
        return stage.result


def command_files(stage, size):
    files = size["files"]
    stage.begin()
    for index in range(files):
        path = os.path.join(stage.client.data, f"hold{index:04}")
        with open(path + ".tmp", "w") as command:
            command.write("HOLD")
        os.rename(path + ".tmp", path + ".kov")
    deadline = time.monotonic() + size["files_seconds"]
    while time.monotonic() < deadline:
        _probe(stage)
        time.sleep(0.2)
    left = sum(1 for name in os.listdir(stage.client.data) if name.endswith(".kov"))
    stage.settle()
    stage.result.counts = f"{files} files, {files - left} carried out in {size['files_seconds']} s"


def kill_server(stage, size):
    stage.begin()
    cycles = size["kills"]
    for _ in range(cycles):
        port = stage.server.port
        start = stage.client.err.count()
        stage.server.process.kill()
        stage.server.close()
        if not stage.client.err.wait_for("no longer available", start, 10):
            stage.result.notes.append("kill not noticed")
        stage.server = Server(stage.build, port, f"{stage.folder}/server.err")
        stage.clients_seen = 0
        if not stage.reconnect():
            stage.result.lost += 1
        _probe(stage)
    stage.result.counts = f"{cycles} kill -9, {cycles - stage.result.lost} re-registered"


def signals_mid_pop(build, size):
    """A call pops into the desktop client's stand-in and the signal comes at once."""
    with Stage(build, "signals mid-pop") as stage:
        stage.begin()
        stage.settle(0.5)
        runs = size["signals"]
        longest = 0.0
        for index in range(runs):
            if index:
                stage.client = stage.new_client()
            stage.server.command(f"ring {EXTENSION} 555{index:04} case={index}")
            took = stage.client.end(signal.SIGINT if index % 2 else signal.SIGTERM)
            stage.result.sanitizer += stage.client.sanitizer_reports()
            if took is None:
                stage.result.lost += 1
            longest = max(longest, took or 0)
        stage.client = stage.new_client()
        stage.end()
        stage.result.term_seconds = max(stage.result.term_seconds or 0, longest)
        stage.result.counts = f"{runs} runs ended mid-pop (SIGTERM, SIGINT)"
        return stage.result
