"""Reads a real-time recording of a list of steady tones: where each tone sounds, for how long,
and how much silence comes before it. Pure Python, so it is tested on synthetic PCM.

The recording is 16-bit little-endian PCM; a gap is a run of quiet 10 ms windows, and a tone is
told from its neighbours by its frequency (pure sines at distinct frequencies: zero crossings,
timed between samples, are enough)."""
from __future__ import annotations

from array import array
from dataclasses import dataclass, field

RATE = 44100
CHANNELS = 2
WINDOW = RATE // 100  # 10 ms
QUIET_PEAK = 330  # about 1% of full scale: the sink's silence is exact zeros
SAME_TONE = 0.06  # relative distance within which two frequencies are one tone
SHORTEST_SOUND = 0.03  # a run of sound shorter than this is a click, not a tone


@dataclass
class Segment:
    """A run of sound of one frequency, in seconds from the recording's start."""
    start: float
    end: float
    frequency: float

    @property
    def length(self) -> float:
        return self.end - self.start


@dataclass
class Track:
    """One tone as heard: consecutive runs of its frequency, any quiet inside them a dropout."""
    frequency: float
    start: float
    end: float
    sounded: float
    silence_before: float
    dropouts: list[float] = field(default_factory=list)


def mono(pcm: bytes, channels: int = CHANNELS) -> array:
    """The first channel of interleaved 16-bit little-endian PCM (a trailing partial frame dropped)."""
    frame = 2 * channels
    samples = array("h")
    samples.frombytes(pcm[: len(pcm) // frame * frame])
    return samples[::channels] if channels > 1 else samples


def crossing_frequency(samples, begin: int, end: int, rate: int = RATE) -> float | None:
    """The frequency of a sine from its upward zero crossings, interpolated between samples;
    None with fewer than two crossings."""
    first = last = None
    count = 0
    previous = samples[begin]
    for i in range(begin + 1, end):
        current = samples[i]
        if previous < 0 <= current:
            at = i - 1 + (-previous) / (current - previous)
            if first is None:
                first = at
            last = at
            count += 1
        previous = current
    if count < 2 or last == first:
        return None
    return (count - 1) * rate / (last - first)


def windows(samples, rate: int = RATE) -> list[tuple[bool, float | None]]:
    """Per 10 ms window: loud or quiet, and the frequency of a loud one (None if not measurable)."""
    size = rate // 100
    out = []
    for begin in range(0, len(samples), size):  # the last window may be short
        chunk = samples[begin:begin + size]
        loud = max(max(chunk), -min(chunk)) >= QUIET_PEAK
        out.append((loud, crossing_frequency(samples, begin, begin + len(chunk), rate) if loud else None))
    return out


def _close(a: float, b: float) -> bool:
    return abs(a - b) <= SAME_TONE * max(a, b)


def _edge(samples, begin: int, end: int, forward: bool) -> int:
    """The first (or, backwards, one past the last) sample of [begin, end) that is not quiet."""
    indices = range(begin, end) if forward else range(end - 1, begin - 1, -1)
    for i in indices:
        if abs(samples[i]) >= QUIET_PEAK:
            return i if forward else i + 1
    return begin if forward else end


def segments(samples, rate: int = RATE) -> list[Segment]:
    """Runs of sound split where the frequency changes. Edges next to silence are found to the
    sample; between two tones, the windows that mix both are shared out between them."""
    size = rate // 100
    marks = windows(samples, rate)
    out: list[Segment] = []
    i = 0
    while i < len(marks):
        if not marks[i][0]:
            i += 1
            continue
        j = i
        while j + 1 < len(marks) and marks[j + 1][0]:
            j += 1
        parts = []
        for first, last, frequency in _steady_parts(marks, i, j):
            start, end = first * size, min(len(samples), (last + 1) * size)
            if first == i:
                start = _edge(samples, start, end, True)
            if last == j:
                end = _edge(samples, start, end, False)
            parts.append([start, end, frequency])
        for a, b in zip(parts, parts[1:]):
            # Two tones with less than a window of silence between them: that silence, to the sample.
            quiet = _longest_quiet(samples, max(a[0], a[1] - 2 * size), min(b[1], b[0] + 2 * size))
            if quiet and quiet[1] - quiet[0] >= rate // 1000:
                a[1], b[0] = quiet
            else:
                a[1] = b[0] = _switch(samples, max(a[0], a[1] - 2 * size), min(b[1], b[0] + 2 * size),
                                      b[2], rate, a[1])
        out.extend(Segment(start / rate, end / rate, f) for start, end, f in parts)
        i = j + 1
    return [s for s in out if s.length >= SHORTEST_SOUND]


def _longest_quiet(samples, begin: int, end: int) -> tuple[int, int] | None:
    """The longest run [start, end) of quiet samples in [begin, end)."""
    best, run_start = None, None
    for i in range(begin, end + 1):
        quiet = i < end and abs(samples[i]) < QUIET_PEAK
        if quiet and run_start is None:
            run_start = i
        elif not quiet and run_start is not None:
            if best is None or i - run_start > best[1] - best[0]:
                best = (run_start, i)
            run_start = None
    return best


def _switch(samples, begin: int, end: int, after: float, rate: int, fallback: int) -> int:
    """Where one tone turns into the next (of frequency `after`) with no silence between: the
    upward zero crossing from which every period is the next tone's, to within a period."""
    crossings = [i for i in range(begin + 1, end) if samples[i - 1] < 0 <= samples[i]]
    at = None
    for k in range(len(crossings) - 1, 0, -1):
        if not _close(rate / (crossings[k] - crossings[k - 1]), after):
            break
        at = crossings[k - 1]
    return fallback if at is None else at


def _steady_parts(marks, first: int, last: int) -> list[tuple[int, int, float]]:
    """Windows [first, last], all loud, as parts of one frequency each: groups of at least three
    windows of one frequency are steady; the windows between two of them go half to each, those
    before the first or after the last to it. No steady group: a click, nothing."""
    groups: list[list] = []  # first window, last window, frequencies
    for w in range(first, last + 1):
        f = marks[w][1]
        if f is not None and groups and groups[-1][1] == w - 1 and _close(f, _median(groups[-1][2])):
            groups[-1][1] = w
            groups[-1][2].append(f)
        elif f is not None:
            groups.append([w, w, [f]])
    steady: list[list] = []
    for g in groups:
        if g[1] - g[0] < 2:
            continue
        if steady and _close(_median(steady[-1][2]), _median(g[2])):
            steady[-1][1] = g[1]
            steady[-1][2] += g[2]
        else:
            steady.append(g)
    if not steady:
        return []
    steady[0][0] = first
    steady[-1][1] = last
    for a, b in zip(steady, steady[1:]):
        between = b[0] - a[1] - 1
        a[1] += between // 2
        b[0] = a[1] + 1
    return [(g[0], g[1], _median(g[2])) for g in steady]


def _median(values: list[float]) -> float:
    ordered = sorted(values)
    return ordered[len(ordered) // 2]


def tracks(pcm: bytes, channels: int = CHANNELS, rate: int = RATE) -> list[Track]:
    """The tones in the order heard. Consecutive runs of one frequency are one track (the quiet
    between them its dropouts); the silence before the first is counted from the recording's start."""
    out: list[Track] = []
    previous_end = 0.0
    for s in segments(mono(pcm, channels), rate):
        if out and _close(out[-1].frequency, s.frequency):
            t = out[-1]
            if s.start > t.end:
                t.dropouts.append(s.start - t.end)
            t.end = s.end
            t.sounded += s.length
        else:
            out.append(Track(s.frequency, s.start, s.end, s.length, max(0.0, s.start - previous_end)))
        previous_end = s.end
    return out


def nearest(frequency: float, choices: list[float]) -> int | None:
    """The index of the choice this frequency is, or None when it is none of them."""
    for i, c in enumerate(choices):
        if _close(frequency, c):
            return i
    return None
