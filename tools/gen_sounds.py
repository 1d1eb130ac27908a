#!/usr/bin/env python3
"""Generate the game's sounds (content/Sounds/*.wav): short effects and a light
music loop, synthesised from sine waves, harmonics and filtered noise, with the
standard library only. Every file is mono, 16-bit, 22050 Hz.

    python3 tools/gen_sounds.py [--out DIR]   write the files (default: content/Sounds)
    python3 tools/gen_sounds.py --check       regenerate in memory and compare

The output is committed. The check allows one step of difference per sample,
so a maths library that rounds its last bit differently does not fail it.
Repeating cues (buzz, brush, music) loop without a click: whole cycles for
the tones, tails wrapped round to the start.
"""

import argparse
import io
import math
import os
import struct
import sys
import wave

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))
SOUNDS = os.path.normpath(os.path.join(HERE, "..", "content", "Sounds"))
TAU = 2 * math.pi


# ---- building blocks ---------------------------------------------------------

def n_samples(seconds):
    return int(round(seconds * RATE))


class Noise:
    """White noise in [-1, 1] from a fixed linear congruential sequence (the same on every machine)."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 2147483648.0 - 1.0


def lowpass(samples, cutoff):
    """One-pole low-pass filter."""
    a = 1 - math.exp(-TAU * cutoff / RATE)
    out, y = [], 0.0
    for x in samples:
        y += a * (x - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [x - l for x, l in zip(samples, low)]


def decay(t, tau):
    return math.exp(-t / tau)


def attack(t, seconds):
    return min(1.0, t / seconds) if seconds > 0 else 1.0


def add(buf, start, samples, gain=1.0, wrap=False):
    """Mix `samples` into `buf` from sample `start`; with `wrap`, what runs past the end goes round to the start."""
    n = len(buf)
    for i, s in enumerate(samples):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        buf[j] += s * gain


def tone(freq, seconds, harmonics=(1.0,), tau=0.3, rise=0.004, vibrato=0.0, vib_rate=5.0, glide=None):
    """A note: harmonics (amplitudes of 1f, 2f, ...) under an attack and an exponential decay;
    `glide` (end frequency) sweeps the pitch exponentially over the note."""
    out = []
    phase = 0.0
    n = n_samples(seconds)
    for i in range(n):
        t = i / RATE
        f = freq if glide is None else freq * (glide / freq) ** (i / n)
        if vibrato:
            f *= 1 + vibrato * math.sin(TAU * vib_rate * t)
        phase += TAU * f / RATE
        v = sum(a * math.sin(phase * (k + 1)) for k, a in enumerate(harmonics) if a)
        out.append(v * attack(t, rise) * decay(t, tau))
    return out


def note(name):
    """Frequency of a note name such as "C5" or "F#4" (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = steps[name[0]] + (1 if "#" in name else 0) + 12 * (int(name[-1]) - 4)
    return 440.0 * 2 ** (semis / 12)


# ---- the sounds --------------------------------------------------------------

def tap():
    """A soft click: a high, very short tone."""
    return tone(1400, 0.05, (1.0, 0.3), tau=0.01, rise=0.001)


def pop():
    """A bubble pop: a quick upward pitch sweep."""
    return tone(380, 0.13, (1.0, 0.25), tau=0.04, rise=0.002, glide=1150)


def door():
    """A door swinging open: a creak of quick resonant clicks slowing down, then a soft knock."""
    buf = [0.0] * n_samples(0.75)
    t, rate = 0.0, 95.0
    click = tone(820, 0.02, (1.0, 0.0, 0.4), tau=0.004, rise=0.0005)
    while t < 0.5:
        add(buf, n_samples(t), click, 0.5 * (0.4 + 0.6 * math.sin(math.pi * t / 0.5)))
        rate = 95.0 - 90.0 * t  # the creak slows as the door opens
        t += 1.0 / rate
    add(buf, n_samples(0.52), tone(95, 0.22, (1.0, 0.5, 0.2), tau=0.06, rise=0.002), 0.9)
    return buf


def buzz():
    """The clipper's motor, one loop: a buzzing saw tone of whole cycles with a rattle."""
    n = n_samples(0.4)
    f = 44 * RATE / n  # 44 whole cycles in the loop: 110 Hz
    out = []
    for i in range(n):
        ph = TAU * f * i / RATE
        saw = sum(math.sin(ph * k) / k for k in range(1, 14))
        rattle = 0.25 * math.sin(ph * 2) * math.sin(TAU * 10 * i / n)  # 10 wobbles a loop
        out.append(0.6 * saw + rattle)
    return out


def snip():
    """Scissors: two short metallic clicks."""
    buf = [0.0] * n_samples(0.16)
    noise = Noise(7)
    for start, gain in ((0.0, 1.0), (0.055, 0.8)):
        burst = highpass([noise.next() * decay(i / RATE, 0.006) for i in range(n_samples(0.04))], 2500)
        ring = tone(3300, 0.05, (1.0, 0.0, 0.3), tau=0.01, rise=0.0005)
        add(buf, n_samples(start), [b * 0.8 + r * 0.6 for b, r in zip(burst, ring)], gain)
    return buf


def brush():
    """One brush stroke: soft band-passed noise that swells and fades (it starts and ends silent, so it loops)."""
    n = n_samples(0.36)
    noise = Noise(11)
    raw = highpass(lowpass([noise.next() for _ in range(n)], 3000), 600)
    return [s * math.sin(math.pi * i / n) ** 2 for i, s in enumerate(raw)]


def axe():
    """The axe landing on the plank: a low falling thud, a woody knock and a crack of noise."""
    buf = [0.0] * n_samples(0.45)
    add(buf, 0, tone(150, 0.45, (1.0, 0.4, 0.15), tau=0.11, rise=0.001, glide=48), 1.0)
    add(buf, 0, tone(620, 0.08, (1.0, 0.5), tau=0.018, rise=0.0005), 0.45)
    noise = Noise(23)
    add(buf, 0, lowpass([noise.next() * decay(i / RATE, 0.02) for i in range(n_samples(0.1))], 1800), 0.7)
    return buf


def slingshot():
    """The slingshot shooting: a rubber twang, then the whoosh of the shot."""
    buf = [0.0] * n_samples(0.5)
    add(buf, 0, tone(170, 0.35, (1.0, 0.6, 0.3, 0.15), tau=0.08, rise=0.002, vibrato=0.06, vib_rate=28, glide=240), 0.8)
    noise = Noise(31)
    n = n_samples(0.38)
    whoosh = lowpass([noise.next() for _ in range(n)], 1500)
    whoosh = [s * math.sin(math.pi * i / n) ** 3 for i, s in enumerate(whoosh)]
    add(buf, n_samples(0.08), whoosh, 1.6)
    return buf


def bell(name, seconds, tau):
    return tone(note(name), seconds, (1.0, 0.35, 0.12, 0.05), tau=tau, rise=0.003)


def success():
    """A good result: a rising major arpeggio ending on a held chord."""
    buf = [0.0] * n_samples(1.1)
    for k, name in enumerate(("C5", "E5", "G5")):
        add(buf, n_samples(0.11 * k), bell(name, 0.4, 0.12), 0.6)
    for name in ("C6", "G5", "E5"):
        add(buf, n_samples(0.33), bell(name, 0.77, 0.3), 0.4)
    return buf


def fail():
    """A poor result: three falling notes and a last one that sags."""
    buf = [0.0] * n_samples(1.1)
    soft_square = (1.0, 0.0, 0.3, 0.0, 0.12, 0.0, 0.05)
    for k, name in enumerate(("G4", "F#4", "F4")):
        add(buf, n_samples(0.2 * k), tone(note(name), 0.22, soft_square, tau=0.15, rise=0.01), 0.6)
    add(buf, n_samples(0.6), tone(note("E4"), 0.5, soft_square, tau=0.25, rise=0.01, vibrato=0.012, vib_rate=6), 0.6)
    return buf


def hit():
    """One action right (a strand cut at its mark, a zone hit, the right bottle): a short bright ding."""
    buf = [0.0] * n_samples(0.3)
    add(buf, 0, bell("E6", 0.3, 0.07), 0.7)
    add(buf, n_samples(0.05), bell("B6", 0.25, 0.06), 0.45)
    return buf


def miss():
    """One action wrong (a strand cut off its mark, a zone missed, a wrong bottle or cut): a short,
    low, buzzing double "uh-uh" falling in pitch, unlike the longer jingle of a poor result."""
    buf = [0.0] * n_samples(0.36)
    buzzy = (1.0, 0.5, 0.33, 0.25, 0.2, 0.16)
    add(buf, 0, tone(220, 0.13, buzzy, tau=0.08, rise=0.004, glide=200), 0.6)
    add(buf, n_samples(0.16), tone(165, 0.2, buzzy, tau=0.1, rise=0.004, glide=140), 0.6)
    return lowpass(buf, 2400)


def coins():
    """The tip's coins landing in the counter: a quick run of bright, slightly detuned clinks."""
    buf = [0.0] * n_samples(0.7)
    clink = (1.0, 0.0, 0.45, 0.0, 0.0, 0.3)
    for k, (name, gain) in enumerate((("E6", 0.55), ("B6", 0.5), ("G#6", 0.45), ("E7", 0.4), ("B6", 0.35))):
        add(buf, n_samples(0.07 * k), tone(note(name) * (1 + 0.004 * (k % 2)), 0.25, clink, tau=0.06, rise=0.002), gain)
    return highpass(buf, 600)


def music():
    """A light loop of four chords (C, A minor, F, G), one a second: a plucked bass on each
    chord and soft bell arpeggios in eighths; tails wrap round, so the loop has no seam."""
    beat = 0.5
    buf = [0.0] * n_samples(8 * beat)
    chords = [("C3", ("C5", "E5", "G5", "E5")), ("A2", ("A4", "C5", "E5", "C5")),
              ("F2", ("F4", "A4", "C5", "A4")), ("G2", ("G4", "B4", "D5", "B4"))]
    for c, (bass, arp) in enumerate(chords):
        start = c * 2 * beat
        add(buf, n_samples(start), tone(note(bass), 0.9, (1.0, 0.5, 0.2), tau=0.35, rise=0.006), 0.55, wrap=True)
        add(buf, n_samples(start + beat), tone(note(bass) * 2, 0.5, (1.0, 0.3), tau=0.2, rise=0.006), 0.3, wrap=True)
        for k in range(4):
            name = arp[k]
            add(buf, n_samples(start + k * beat / 2), bell(name, 0.45, 0.14), 0.22, wrap=True)
    return buf


# Cue name -> (maker, peak level, loops). The names are the cues the game asks for.
SOUNDS_MADE = {
    "tap": (tap, 0.5, False), "pop": (pop, 0.6, False), "door": (door, 0.7, False), "buzz": (buzz, 0.45, True),
    "snip": (snip, 0.7, False), "brush": (brush, 0.5, True), "axe": (axe, 0.85, False),
    "slingshot": (slingshot, 0.7, False), "success": (success, 0.7, False), "fail": (fail, 0.6, False),
    "hit": (hit, 0.6, False), "miss": (miss, 0.65, False), "coins": (coins, 0.6, False),
    "music": (music, 0.4, True),
}


def fade_out(samples, seconds=0.008):
    """End a one-shot at silence, so a cut-off tail does not click."""
    n = min(len(samples), n_samples(seconds))
    return samples[:len(samples) - n] + [s * (n - 1 - i) / n for i, s in enumerate(samples[len(samples) - n:])]


# ---- files ---------------------------------------------------------------------

def pcm(samples, peak):
    top = max(1e-9, max(abs(s) for s in samples))
    k = peak / top
    return b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * k * 32767))))) for s in samples)


def wav_bytes(samples, peak):
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm(samples, peak))
    return out.getvalue()


def made():
    return {name + ".wav": wav_bytes(maker() if loops else fade_out(maker()), peak)
            for name, (maker, peak, loops) in SOUNDS_MADE.items()}


def frames_of(data):
    with wave.open(io.BytesIO(data), "rb") as w:
        params = (w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes())
        raw = w.readframes(w.getnframes())
    return params, struct.unpack("<%dh" % (len(raw) // 2), raw)


def check(folder):
    files = made()
    have = set(os.listdir(folder)) if os.path.isdir(folder) else set()
    problems = ["missing: " + f for f in sorted(set(files) - have)]
    problems += ["not made by the generator: " + f for f in sorted(have - set(files))]
    for f in sorted(set(files) & have):
        with open(os.path.join(folder, f), "rb") as fh:
            try:
                ours, theirs = frames_of(files[f]), frames_of(fh.read())
            except (wave.Error, EOFError, struct.error) as e:
                problems.append("not a readable WAV file: %s (%s)" % (f, e))
                continue
        if ours[0] != theirs[0] or any(abs(a - b) > 1 for a, b in zip(ours[1], theirs[1])):
            problems.append("differs from the generator's output: " + f)
    for p in problems:
        print(p)
    if problems:
        print("content/Sounds is out of date: run tools/gen_sounds.py and commit its output")
        return 1
    print("content/Sounds matches the generator (%d files)" % len(files))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", default=SOUNDS, help="write the files here (default: content/Sounds)")
    parser.add_argument("--check", action="store_true", help="compare the folder with a fresh generation")
    args = parser.parse_args()
    if args.check:
        return check(args.out)
    os.makedirs(args.out, exist_ok=True)
    total = 0
    for f, data in made().items():
        with open(os.path.join(args.out, f), "wb") as fh:
            fh.write(data)
        total += len(data)
        print("%-14s %7d bytes  %.2f s" % (f, len(data), (len(data) - 44) / 2 / RATE))
    print("wrote %d files, %d bytes, under %s" % (len(SOUNDS_MADE), total, os.path.normpath(args.out)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
