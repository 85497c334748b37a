"""One scenario's figures, the table they are printed in, and the short form's bounds."""

from dataclasses import dataclass, field

from probe import Figures


@dataclass
class Result:
    name: str
    counts: str = ""
    events_per_second: float = None
    before: Figures = None
    peak: Figures = None
    after: Figures = None
    lost: int = 0
    longest_wait_ms: float = None
    term_seconds: float = None  # None: it outlived the bound
    sanitizer: int = 0
    notes: list = field(default_factory=list)
    skipped: str = ""


def _triple(result, attribute, scale=1):
    figures = (result.before, result.peak, result.after)
    return "/".join("-" if f is None else f"{getattr(f, attribute) / scale:.{0 if scale == 1 else 1}f}"
                    for f in figures)


def print_table(results):
    header = ["scenario", "counts", "ev/s", "fds b/p/a", "threads b/p/a", "rss MB b/p/a",
              "lost", "wait ms", "SIGTERM s", "sanitizer", "notes"]
    rows = []
    for r in results:
        if r.skipped:
            rows.append([r.name, "skipped: " + r.skipped] + [""] * (len(header) - 2))
            continue
        rows.append([
            r.name, r.counts,
            f"{r.events_per_second:.0f}" if r.events_per_second else "-",
            _triple(r, "fds"), _triple(r, "threads"), _triple(r, "rss_kb", 1024),
            str(r.lost),
            f"{r.longest_wait_ms:.0f}" if r.longest_wait_ms is not None else "-",
            f"{r.term_seconds:.2f}" if r.term_seconds is not None else "hung",
            str(r.sanitizer), "; ".join(r.notes)])
    widths = [max(len(row[i]) for row in rows + [header]) for i in range(len(header))]
    for row in [header] + rows:
        print(" | ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip())


@dataclass
class Bounds:
    peak_rss_mb: float
    term_seconds: float


def failures(results, bounds):
    """What breaks the short form's bounds, one text each."""
    found = []
    for r in results:
        if r.skipped:
            continue
        if r.before and r.after and r.after.fds > r.before.fds:
            found.append(f"{r.name}: descriptors grew from {r.before.fds} to {r.after.fds}")
        if r.before and r.after and r.after.threads > r.before.threads:
            found.append(f"{r.name}: threads grew from {r.before.threads} to {r.after.threads}")
        if r.lost:
            found.append(f"{r.name}: {r.lost} lost")
        if r.peak and r.peak.rss_kb / 1024 > bounds.peak_rss_mb:
            found.append(f"{r.name}: peak resident memory {r.peak.rss_kb / 1024:.1f} MB "
                         f"passes {bounds.peak_rss_mb:.0f} MB")
        if r.term_seconds is None or r.term_seconds > bounds.term_seconds:
            found.append(f"{r.name}: did not end within {bounds.term_seconds:.0f} s of SIGTERM")
        if r.sanitizer:
            found.append(f"{r.name}: {r.sanitizer} sanitizer reports")
    return found
