#!/usr/bin/env python3
"""The game's sounds, made from oscillators, envelopes and filtered noise.

Every file is rendered from its own recipe, with randomness seeded from its own name, then
encoded by lame at one fixed setting. Loops are rendered on a circle (notes, echoes and
filters wrap around the end), so they join their start without a seam.

    python3 tools/art/sound.py              rewrite assets/audio and its manifest
    python3 tools/art/sound.py --out DIR    write the files into DIR instead
    python3 tools/art/sound.py --check      fail when the committed files drift
    python3 tools/art/sound.py --stats      levels and lengths of the committed files

generate(out_dir) writes every file and returns its manifest entries.
"""

import argparse
import hashlib
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import wave

try:
    import numpy as np
except ImportError:  # a python without the Debian packages on its path
    if __name__ == "__main__" and os.path.exists("/usr/bin/python3") and \
            os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    print("tools/art/sound.py needs numpy (the python3-numpy package)", file=sys.stderr)
    sys.exit(77)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
AUDIO_DIR = os.path.join(ROOT, "assets", "audio")
MANIFEST = os.path.join(AUDIO_DIR, "manifest.json")

RATE = 44100
BITRATE = 64
LAME_ARGS = ["lame", "--quiet", "-m", "m", "--resample", "44.1", "-b", str(BITRATE), "--cbr",
             "-q", "2", "--noreplaygain"]

LOOP_RMS_DB = -20.0   # every music and ambience loop
PEAK_DB = -3.0        # ceiling for loops, target for effects
FADE_S = 0.005
LEAD_S = 0.006


def db(x):
    return 10.0 ** (x / 20.0)


def rng_for(name):
    seed = int.from_bytes(hashlib.sha256(name.encode()).digest()[:8], "little")
    return np.random.default_rng(seed)


def midi_hz(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


# ---- building blocks ---------------------------------------------------------------------

def raised(n):
    """A raised-cosine ramp of n samples from 0 to 1."""
    if n <= 0:
        return np.ones(0)
    return 0.5 - 0.5 * np.cos(np.pi * (np.arange(n) + 0.5) / n)


def ad_env(n, attack, release, hold=None):
    """Attack, sustain to `hold` samples, release to the end."""
    env = np.ones(n)
    a = min(int(attack * RATE), n)
    env[:a] = raised(a)
    hold = n if hold is None else hold
    r = min(int(release * RATE), n)
    start = max(0, min(hold, n - r))
    tail = n - start
    if tail > 0:
        env[start:] *= raised(tail)[::-1]
    return env


def additive(freq, seconds, partials, attack=0.004, release=0.05, vibrato=(0.0, 0.0, 0.0),
             phase_rng=None, hold=None):
    """Sine partials (ratio, amplitude, decay per second) under one envelope."""
    n = max(1, int(seconds * RATE))
    t = np.arange(n) / RATE
    rate, depth, delay = vibrato
    if depth > 0:
        ramp = np.clip((t - delay) / 0.3, 0.0, 1.0)
        # integral of the frequency deviation, so the phase stays smooth
        wobble = depth * ramp * np.sin(2 * np.pi * rate * t)
        phase_base = 2 * np.pi * freq * (t + np.cumsum(wobble) / RATE)
    else:
        phase_base = 2 * np.pi * freq * t
    out = np.zeros(n)
    for ratio, amp, decay in partials:
        if freq * ratio > 15000.0:
            continue
        ph = 0.0 if phase_rng is None else phase_rng.random() * 2 * np.pi
        p = np.sin(ratio * phase_base + ph) * amp
        if decay:
            p *= np.exp(-decay * t)
        out += p
    hold_n = None if hold is None else int(hold * RATE)
    return out * ad_env(n, attack, release, hold_n)


def spectral_filter(x, low=0.0, high=None, tilt=0.0, circular=True):
    """Band filter in the frequency domain, `tilt` dB per octave above `low`; on the circle
    for loops, else over zero padding (which is also quicker for odd lengths)."""
    if not circular:
        size = 1 << (2 * len(x) - 1).bit_length()
        padded = np.zeros(size)
        padded[: len(x)] = x
        return spectral_filter(padded, low, high, tilt)[: len(x)]
    n = len(x)
    spec = np.fft.rfft(x)
    f = np.fft.rfftfreq(n, 1.0 / RATE)
    gain = np.ones_like(f)
    if low > 0:
        gain *= 1.0 / np.sqrt(1.0 + (low / np.maximum(f, 1e-3)) ** 4)
    if high is not None:
        gain *= 1.0 / np.sqrt(1.0 + (f / high) ** 4)
    if tilt:
        ref = max(low, 100.0)
        gain *= np.where(f > ref, (np.maximum(f, ref) / ref) ** (tilt / 6.02), 1.0)
    return np.fft.irfft(spec * gain, n)


def noise(rng, n):
    return rng.standard_normal(n)


def place(buf, sig, at, wrap=True):
    """Adds sig into buf from sample `at`, wrapping around the end of a loop."""
    n = len(buf)
    at = int(at) % n if wrap else int(at)
    m = len(sig)
    while m > 0:
        take = min(m, n - at)
        if take <= 0:
            break
        buf[at:at + take] += sig[len(sig) - m:len(sig) - m + take]
        m -= take
        if not wrap:
            break
        at = 0


def circular_reverb(x, rng, seconds=1.6, bright=4000.0, mix=0.25, predelay=0.012):
    """Convolution with a decaying noise tail, on the circle, so a loop's tail feeds its start."""
    n = len(x)
    m = min(int(seconds * RATE), n)
    t = np.arange(m) / RATE
    ir = rng.standard_normal(m) * np.exp(-6.9 * t / seconds)
    ir = spectral_filter(ir, low=120.0, high=bright)
    ir[: int(predelay * RATE)] = 0.0
    ir /= np.sqrt(np.sum(ir ** 2)) + 1e-12
    full = np.zeros(n)
    full[:m] = ir
    wet = np.fft.irfft(np.fft.rfft(x) * np.fft.rfft(full), n)
    return x * (1.0 - mix) + wet * mix * 1.4


def one_pole_lowpass(x, cutoff):
    """A gentle first-order low pass, run forward (for one-shot effects)."""
    a = math.exp(-2 * math.pi * cutoff / RATE)
    spec = np.fft.rfft(np.concatenate([x, np.zeros(len(x))]))
    f = np.fft.rfftfreq(2 * len(x), 1.0 / RATE)
    z = np.exp(-2j * np.pi * f / RATE)
    h = (1 - a) / (1 - a * z)
    return np.fft.irfft(spec * h, 2 * len(x))[: len(x)]


# ---- instruments ---------------------------------------------------------------------------

def inst_pluck(f, dur, vel, rng):
    parts = [(k, 1.0 / k ** 1.3, 1.8 + 1.6 * k) for k in range(1, 9)]
    return vel * additive(f, dur + 0.9, parts, 0.003, 0.25, phase_rng=rng)


def inst_harp(f, dur, vel, rng):
    parts = [(k, 1.0 / k ** 1.6, 1.2 + 1.1 * k) for k in range(1, 7)]
    return vel * additive(f, dur + 1.4, parts, 0.004, 0.4, phase_rng=rng)


def inst_marimba(f, dur, vel, rng):
    parts = [(1.0, 1.0, 4.0), (3.93, 0.22, 14.0), (9.2, 0.06, 30.0)]
    return vel * additive(f, min(dur, 0.3) + 0.7, parts, 0.002, 0.2)


def inst_glock(f, dur, vel, rng):
    parts = [(1.0, 1.0, 2.2), (2.76, 0.30, 5.0), (5.40, 0.12, 9.0), (8.93, 0.05, 14.0)]
    return vel * additive(f, 1.6, parts, 0.002, 0.4)


def inst_musicbox(f, dur, vel, rng):
    parts = [(1.0, 1.0, 3.0), (2.0, 0.25, 6.0), (3.0, 0.12, 9.0), (4.16, 0.06, 14.0)]
    return vel * additive(f, 1.3, parts, 0.002, 0.3)


def inst_flute(f, dur, vel, rng):
    parts = [(1, 1.0, 0.0), (2, 0.22, 0.0), (3, 0.07, 0.0), (4, 0.02, 0.0)]
    tone = additive(f, dur + 0.12, parts, 0.05, 0.12, vibrato=(5.0, 0.004, 0.18),
                    hold=dur)
    breath = spectral_filter(rng.standard_normal(len(tone)), low=f * 0.8, high=f * 3.0, circular=False)
    breath *= ad_env(len(tone), 0.03, 0.1) * 0.06
    return vel * (tone + breath * np.std(tone) / (np.std(breath) + 1e-9) * 0.05)


def inst_whistle(f, dur, vel, rng):
    parts = [(1, 1.0, 0.0), (2, 0.05, 0.0)]
    return vel * additive(f, dur + 0.08, parts, 0.03, 0.08, vibrato=(5.5, 0.006, 0.12), hold=dur)


def inst_reed(f, dur, vel, rng):
    parts = [(k, (1.0 / k) * (1.0 if k % 2 else 0.55), 0.0) for k in range(1, 8)]
    a = additive(f, dur + 0.06, parts, 0.015, 0.06, hold=dur)
    b = additive(f * 1.004, dur + 0.06, parts, 0.015, 0.06, hold=dur)
    return vel * 0.5 * (a + b)


def inst_pad(f, dur, vel, rng):
    parts = [(k, 1.0 / k ** 1.7, 0.0) for k in range(1, 7)]
    out = 0.0
    for cents in (-4.0, 0.0, 4.0):
        out = out + additive(f * 2 ** (cents / 1200), dur + 1.0, parts, 0.7, 1.0,
                             phase_rng=rng, hold=dur)
    return vel * out / 3.0


def inst_strings(f, dur, vel, rng):
    parts = [(k, 1.0 / k ** 1.4, 0.0) for k in range(1, 8)]
    out = 0.0
    for cents in (-6.0, 5.0):
        out = out + additive(f * 2 ** (cents / 1200), dur + 0.8, parts, 0.45, 0.8,
                             vibrato=(4.6, 0.003, 0.3), phase_rng=rng, hold=dur)
    return vel * out / 2.0


def inst_bass(f, dur, vel, rng):
    parts = [(1, 1.0, 1.0), (2, 0.35, 2.2), (3, 0.12, 3.5)]
    return vel * additive(f, dur + 0.15, parts, 0.006, 0.12, hold=dur)


def inst_drone(f, dur, vel, rng):
    parts = [(1, 1.0, 0.0), (2, 0.3, 0.0), (3, 0.1, 0.0)]
    a = additive(f, dur + 1.5, parts, 1.2, 1.5, phase_rng=rng, hold=dur)
    b = additive(f * 1.003, dur + 1.5, parts, 1.2, 1.5, phase_rng=rng, hold=dur)
    return vel * 0.5 * (a + b)


def perc_kick(vel, rng):
    n = int(0.3 * RATE)
    t = np.arange(n) / RATE
    f = 48 + 70 * np.exp(-t * 30)
    ph = 2 * np.pi * np.cumsum(f) / RATE
    return vel * np.sin(ph) * np.exp(-t * 14) * ad_env(n, 0.002, 0.05)


def perc_shaker(vel, rng):
    n = int(0.07 * RATE)
    x = spectral_filter(rng.standard_normal(n * 2), low=5000.0, high=11000.0)[:n]
    t = np.arange(n) / RATE
    return vel * 0.5 * x * np.exp(-t * 55) * ad_env(n, 0.004, 0.02)


def perc_wood(vel, rng):
    n = int(0.12 * RATE)
    t = np.arange(n) / RATE
    body = np.sin(2 * np.pi * 820 * t) * np.exp(-t * 45) + 0.4 * np.sin(2 * np.pi * 1960 * t) * np.exp(-t * 70)
    return vel * 0.6 * body * ad_env(n, 0.001, 0.02)


def perc_handdrum(vel, rng):
    n = int(0.35 * RATE)
    t = np.arange(n) / RATE
    f = 150 + 50 * np.exp(-t * 25)
    body = np.sin(2 * np.pi * np.cumsum(f) / RATE) * np.exp(-t * 11)
    slap = spectral_filter(rng.standard_normal(n), low=800.0, high=4000.0) * np.exp(-t * 60) * 0.15
    return vel * (body + slap) * ad_env(n, 0.002, 0.04)


def perc_jingle(vel, rng):
    n = int(0.18 * RATE)
    t = np.arange(n) / RATE
    out = spectral_filter(rng.standard_normal(n), low=6000.0, high=12000.0) * 0.35
    for fr in (5200.0, 6300.0, 7400.0):
        out += 0.2 * np.sin(2 * np.pi * fr * t + rng.random() * 6.28)
    return vel * 0.5 * out * np.exp(-t * 22) * ad_env(n, 0.002, 0.03)


INSTRUMENTS = {
    "pluck": inst_pluck, "harp": inst_harp, "marimba": inst_marimba, "glock": inst_glock,
    "musicbox": inst_musicbox, "flute": inst_flute, "whistle": inst_whistle, "reed": inst_reed,
    "pad": inst_pad, "strings": inst_strings, "bass": inst_bass, "drone": inst_drone,
}
PERCUSSION = {"kick": perc_kick, "shaker": perc_shaker, "wood": perc_wood,
              "handdrum": perc_handdrum, "jingle": perc_jingle}


# ---- music ---------------------------------------------------------------------------------

SCALES = {
    "major": [0, 2, 4, 5, 7, 9, 11],
    "minor": [0, 2, 3, 5, 7, 8, 10],
    "dorian": [0, 2, 3, 5, 7, 9, 10],
    "mixolydian": [0, 2, 4, 5, 7, 9, 10],
    "lydian": [0, 2, 4, 6, 7, 9, 11],
}


class Key:
    def __init__(self, tonic, mode):
        self.tonic = tonic
        self.steps = SCALES[mode]

    def pitch(self, degree):
        """MIDI pitch of a scale degree (0 the tonic, negative below, 7 an octave up)."""
        octave, idx = divmod(degree, 7)
        return self.tonic + 12 * octave + self.steps[idx]

    def chord(self, root, size=3):
        return [root + 2 * i for i in range(size)]


# Rhythms of one bar: (beat, length in beats), for bars of four and of three beats.
MELODY_RHYTHMS = {
    4: [
        [(0, 1), (1, 1), (2, 2)],
        [(0, 1.5), (1.5, 0.5), (2, 1), (3, 1)],
        [(0, 2), (2, 1), (3, 1)],
        [(0, 1), (1, 0.5), (1.5, 0.5), (2, 2)],
        [(0, 0.5), (0.5, 0.5), (1, 1), (2, 1.5), (3.5, 0.5)],
        [(0, 3), (3, 1)],
    ],
    3: [
        [(0, 2), (2, 1)],
        [(0, 1), (1, 1), (2, 1)],
        [(0, 1.5), (1.5, 0.5), (2, 1)],
        [(0, 3)],
    ],
    6: [
        [(0, 2), (2, 1), (3, 2), (5, 1)],
        [(0, 1), (1, 1), (2, 1), (3, 3)],
        [(0, 3), (3, 2), (5, 1)],
        [(0, 1), (1, 1), (2, 1), (3, 1), (4, 1), (5, 1)],
    ],
}
CADENCE_RHYTHM = {4: [(0, 1), (1, 1), (2, 2)], 3: [(0, 1), (1, 2)], 6: [(0, 2), (2, 1), (3, 3)]}


def make_melody(key, progression, beats, rng, low, high, density, phrase_bars=4):
    """Notes (beat, length, midi) over the bars: chord tones on strong beats, steps between,
    the phrase's motif repeated and answered, each phrase closing on a chord tone."""
    notes = []
    deg = (low + high) // 2
    rhythms = MELODY_RHYTHMS[beats]
    motif = [rhythms[int(rng.integers(len(rhythms)))] for _ in range(2)]
    bars = len(progression)
    for bar, root in enumerate(progression):
        in_phrase = bar % phrase_bars
        last = in_phrase == phrase_bars - 1
        if last:
            pattern = CADENCE_RHYTHM[beats]
        elif in_phrase < 2 and rng.random() < 0.75:
            pattern = motif[in_phrase]
        else:
            pattern = rhythms[int(rng.integers(len(rhythms)))]
        if rng.random() > density and not last and in_phrase != 0:
            pattern = [pattern[0]]
        tones = key.chord(root, 4)
        for i, (beat, length) in enumerate(pattern):
            strong = beat == 0 or (beats == 4 and beat == 2) or (beats == 6 and beat == 3)
            if strong or (last and i == len(pattern) - 1):
                cands = [c + 7 * o for c in tones[:3] for o in range(-2, 3)]
                cands = [c for c in cands if low <= c <= high]
                cands.sort(key=lambda c: (abs(c - deg), c))
                deg = cands[0] if rng.random() < 0.6 or len(cands) < 2 else cands[1]
            else:
                step = int(rng.choice([-2, -1, -1, 1, 1, 2]))
                if deg + step > high or deg + step < low:
                    step = -step
                deg += step
            if last and i == len(pattern) - 1 and bar == bars - 1:
                # the loop's last phrase settles on the tonic's chord
                cands = [c for c in (0, 2, 4, 7, 9, 11, 14) if low <= c <= high]
                deg = min(cands, key=lambda c: abs(c - deg))
            notes.append((bar * beats + beat, length, key.pitch(deg)))
    return notes


def render_music(name, spec):
    rng = rng_for(name)
    key = Key(spec["tonic"], spec["mode"])
    beats = spec["beats"]
    beat_s = 60.0 / spec["bpm"]
    progression = spec["progression"]
    total_beats = beats * len(progression)
    n = int(round(total_beats * beat_s * RATE))
    mix = np.zeros(n)
    swing = spec.get("swing", 0.0)

    def at(beat):
        frac = beat % 1.0
        if swing and abs(frac - 0.5) < 1e-9:
            beat += swing
        return int(round(beat * beat_s * RATE))

    def layer(level, events, instrument):
        buf = np.zeros(n)
        fn = INSTRUMENTS[instrument]
        for beat, length, pitch, vel in events:
            place(buf, fn(midi_hz(pitch), length * beat_s, vel, rng), at(beat))
        buf /= (np.sqrt(np.mean(buf ** 2)) + 1e-12)
        return buf * level

    parts = []
    # chords held as a pad, or struck, or broken into an arpeggio
    chord_events, arp_events, bass_events = [], [], []
    for bar, root in enumerate(progression):
        tones = [key.pitch(d) for d in key.chord(root, spec.get("chord_size", 3))]
        tones = [p - 12 * ((p - spec["chord_low"]) // 12) for p in tones]
        tones.sort()
        b0 = bar * beats
        if "pad" in spec:
            for p in tones:
                chord_events.append((b0, beats, p, 1.0))
        if "arp" in spec:
            pattern = spec["arp_pattern"]
            step = spec.get("arp_step", 0.5)
            for i in range(int(beats / step)):
                idx = pattern[i % len(pattern)]
                pitch = tones[idx % len(tones)] + 12 * (idx // len(tones))
                vel = 1.0 if i % int(beats / step) == 0 else 0.75
                arp_events.append((b0 + i * step, step, pitch, vel))
        if "bass" in spec:
            root_p = key.pitch(root) % 12 + spec["bass_low"]
            fifth = root_p + 7
            for beat, which, length in spec["bass_pattern"]:
                pitch = root_p if which == 0 else (fifth if which == 1 else root_p + 12)
                bass_events.append((b0 + beat, length, pitch, 1.0 if beat == 0 else 0.8))
    if chord_events:
        parts.append(layer(spec["pad"][1], chord_events, spec["pad"][0]))
    if arp_events:
        parts.append(layer(spec["arp"][1], arp_events, spec["arp"][0]))
    if bass_events:
        parts.append(layer(spec["bass"][1], bass_events, spec["bass"][0]))
    if "lead" in spec:
        low, high = spec["lead_range"]
        mel = make_melody(key, progression, beats, rng, low, high, spec.get("density", 0.8))
        events = [(b, l, p, 1.0) for b, l, p in mel]
        parts.append(layer(spec["lead"][1], events, spec["lead"][0]))
    if "counter" in spec:
        low, high = spec["counter_range"]
        mel = make_melody(key, progression, beats, rng, low, high, 0.4)
        # the answer sits in the gaps: shifted by half a bar and thinned
        events = [((b + beats / 2) % total_beats, min(l, 1.0), p, 0.8)
                  for i, (b, l, p) in enumerate(mel) if i % 2 == 0]
        parts.append(layer(spec["counter"][1], events, spec["counter"][0]))
    if "drums" in spec:
        for perc, level, beats_in_bar in spec["drums"]:
            buf = np.zeros(n)
            fn = PERCUSSION[perc]
            for bar in range(len(progression)):
                for beat, vel in beats_in_bar:
                    place(buf, fn(vel * (0.9 + 0.2 * rng.random()), rng), at(bar * beats + beat))
            buf /= (np.sqrt(np.mean(buf ** 2)) + 1e-12)
            parts.append(buf * level)
    out = sum(parts)
    rv = spec.get("reverb", (1.6, 0.25))
    out = circular_reverb(out, rng, seconds=rv[0], mix=rv[1], bright=spec.get("bright", 5000.0))
    return out


def chords(text):
    """Roman-numeral progression, one degree per bar ("1 5 6 4" is I V vi IV)."""
    return [int(d) - 1 for d in text.split()]


MUSIC = {
    # outdoors by day: an easy stroll, plucked strings under a flute
    "music_day.mp3": dict(
        bpm=96, beats=4, tonic=67, mode="major", chord_low=55,
        progression=chords("1 4 5 1 6 4 2 5 1 4 5 1"),
        pad=("pad", 0.35), arp=("pluck", 0.7), arp_pattern=[0, 1, 2, 1, 3, 1, 2, 1],
        bass=("bass", 0.55), bass_low=43, bass_pattern=[(0, 0, 1.5), (2, 1, 1.5)],
        lead=("flute", 0.75), lead_range=(2, 11), density=0.7,
        drums=[("shaker", 0.18, [(0.5, 0.6), (1.5, 0.6), (2.5, 0.6), (3.5, 0.6)])],
        reverb=(1.6, 0.22)),
    # town at night: slow, minor, a music box over a warm pad
    "music_night.mp3": dict(
        bpm=64, beats=4, tonic=62, mode="dorian", chord_low=50, chord_size=4,
        progression=chords("1 4 1 7 3 4 5 1"),
        pad=("pad", 0.6), bass=("bass", 0.4), bass_low=38, bass_pattern=[(0, 0, 3.5)],
        lead=("glock", 0.55), lead_range=(5, 12), density=0.45,
        reverb=(2.6, 0.38), bright=3500.0),
    # the mine: low drone, hollow marimba steps, a far bell
    "music_mine.mp3": dict(
        bpm=70, beats=4, tonic=52, mode="minor", chord_low=47,
        progression=chords("1 1 6 7 1 1 4 5"),
        pad=("drone", 0.6), arp=("marimba", 0.6), arp_step=1.0, arp_pattern=[0, 2, 1, 2],
        lead=("glock", 0.3), lead_range=(7, 12), density=0.3,
        drums=[("handdrum", 0.25, [(0, 0.9), (2.5, 0.5)])],
        reverb=(3.0, 0.42), bright=2500.0),
    # the farm: bright marimba and a whistled tune, light swing
    "music_farm.mp3": dict(
        bpm=108, beats=4, tonic=60, mode="major", chord_low=55, swing=0.08,
        progression=chords("1 1 4 1 5 4 1 5 1 1 4 6 4 5 1 1"),
        arp=("marimba", 0.75), arp_pattern=[0, 2, 1, 2, 0, 2, 1, 3],
        bass=("bass", 0.6), bass_low=36, bass_pattern=[(0, 0, 1), (1, 1, 1), (2, 0, 1), (3, 1, 1)],
        lead=("whistle", 0.6), lead_range=(4, 13), density=0.8,
        drums=[("kick", 0.28, [(0, 1.0), (2, 0.8)]),
               ("shaker", 0.16, [(0.5, 0.6), (1.5, 0.6), (2.5, 0.6), (3.5, 0.6)])],
        reverb=(1.2, 0.18)),
    # town by day: busy and friendly, a walking bass and a reed tune
    "music_town.mp3": dict(
        bpm=116, beats=4, tonic=65, mode="major", chord_low=53,
        progression=chords("1 6 2 5 1 6 4 5 3 6 2 5 1 4 5 1"),
        pad=("pluck", 0.45), arp=("pluck", 0.4), arp_step=1.0, arp_pattern=[3, 1, 2, 1],
        bass=("bass", 0.65), bass_low=41, bass_pattern=[(0, 0, 1), (1, 2, 1), (2, 1, 1), (3, 2, 1)],
        lead=("reed", 0.5), lead_range=(0, 9), density=0.85,
        counter=("glock", 0.25), counter_range=(7, 14),
        drums=[("wood", 0.2, [(1, 0.8), (3, 0.8)]), ("kick", 0.22, [(0, 1.0), (2, 0.7)])],
        reverb=(1.3, 0.2)),
    # the shelter: a tender waltz on music box and strings
    "music_shelter.mp3": dict(
        bpm=84, beats=3, tonic=63, mode="major", chord_low=51,
        progression=chords("1 4 1 5 6 4 2 5 1 4 1 5 6 4 5 1"),
        pad=("strings", 0.5), bass=("bass", 0.45), bass_low=39, bass_pattern=[(0, 0, 1)],
        arp=("harp", 0.35), arp_step=1.0, arp_pattern=[0, 1, 2],
        lead=("musicbox", 0.7), lead_range=(5, 14), density=0.7,
        reverb=(2.0, 0.3), bright=4500.0),
    # the forest: a modal flute over harp, a woodblock far off
    "music_forest.mp3": dict(
        bpm=88, beats=4, tonic=62, mode="dorian", chord_low=50,
        progression=chords("1 7 4 1 1 7 3 4 6 7 1 1"),
        arp=("harp", 0.7), arp_pattern=[0, 1, 2, 3, 2, 1, 0, 2],
        pad=("pad", 0.3), lead=("flute", 0.7), lead_range=(3, 12), density=0.6,
        drums=[("wood", 0.12, [(0, 0.7), (2.5, 0.5)])],
        reverb=(2.2, 0.32), bright=4000.0),
    # the plaza on a festival day: a jig in six, reed, drum and jingles
    "music_festival.mp3": dict(
        bpm=250, beats=6, tonic=58, mode="mixolydian", chord_low=53,
        progression=chords("1 1 4 5 1 1 4 5 1 7 1 5 1 7 4 1 1 1 4 5 1 7 5 1"),
        arp=("pluck", 0.5), arp_step=1.0, arp_pattern=[0, 1, 2, 0, 1, 2],
        bass=("bass", 0.6), bass_low=34, bass_pattern=[(0, 0, 2), (3, 1, 2)],
        lead=("reed", 0.65), lead_range=(4, 13), density=0.95,
        drums=[("handdrum", 0.3, [(0, 1.0), (3, 0.8), (5, 0.5)]),
               ("jingle", 0.15, [(2, 0.6), (5, 0.7)])],
        reverb=(1.1, 0.18)),
    # fall and winter outdoors: sparse bells over a thin string pad, breath in the air
    "music_cold.mp3": dict(
        bpm=72, beats=4, tonic=57, mode="minor", chord_low=52,
        progression=chords("1 6 3 7 1 6 4 5 1 6 3 5"),
        pad=("strings", 0.45), bass=("bass", 0.35), bass_low=33, bass_pattern=[(0, 0, 4)],
        lead=("glock", 0.55), lead_range=(7, 14), density=0.4,
        arp=("musicbox", 0.2), arp_step=2.0, arp_pattern=[2, 4],
        reverb=(3.0, 0.4), bright=3000.0),
}


# ---- ambience ------------------------------------------------------------------------------

def slow_swell(n, rng, cycles=(1, 2, 3), depth=0.35):
    """A periodic swell over the loop: whole cycles only, so it closes on itself."""
    t = np.arange(n) / n
    out = np.ones(n)
    for c in cycles:
        out += depth / len(cycles) * np.sin(2 * np.pi * c * t + rng.random() * 6.28)
    return out


def chirp(f0, f1, seconds, rng=None):
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    f = f0 + (f1 - f0) * t / seconds
    return np.sin(2 * np.pi * np.cumsum(f) / RATE) * np.sin(np.pi * np.arange(n) / n) ** 2


def amb_outdoor(name, rng):
    n = int(12.0 * RATE)
    wind = spectral_filter(noise(rng, n), low=80.0, high=700.0) * slow_swell(n, rng)
    wind /= np.std(wind)
    leaves = spectral_filter(noise(rng, n), low=2500.0, high=7000.0) * slow_swell(n, rng, (2, 5), 0.8)
    leaves /= np.std(leaves)
    birds = np.zeros(n)
    for _ in range(5):
        at = rng.random() * n
        base = 2600 + rng.random() * 1400
        for k in range(int(rng.integers(2, 5))):
            up = rng.random() < 0.6
            c = chirp(base * (0.9 if up else 1.2), base * (1.25 if up else 0.85), 0.07 + 0.05 * rng.random())
            place(birds, c * (0.8 + 0.4 * rng.random()), at + k * RATE * (0.11 + 0.04 * rng.random()))
    birds = circular_reverb(birds, rng, 0.8, 7000.0, 0.25)
    birds /= np.std(birds) + 1e-12
    return wind * 1.0 + leaves * 0.18 + birds * 0.35


def amb_night(name, rng):
    n = int(12.0 * RATE)
    wind = spectral_filter(noise(rng, n), low=60.0, high=400.0) * slow_swell(n, rng)
    wind /= np.std(wind)
    crickets = np.zeros(n)
    for carrier, every, pulses in ((4400.0, 0.62, 3), (4900.0, 0.81, 4), (3900.0, 1.1, 2)):
        t = np.arange(int(0.014 * RATE)) / RATE
        pulse = np.sin(2 * np.pi * carrier * t) * np.sin(np.pi * t / t[-1]) ** 2
        count = int(round(12.0 / every))
        spacing = n / count
        offset = rng.random() * n
        for i in range(count):
            for p in range(pulses):
                place(crickets, pulse * (0.7 + 0.3 * rng.random()), offset + i * spacing + p * 0.03 * RATE)
    crickets /= np.std(crickets) + 1e-12
    owl = np.zeros(n)
    at = rng.random() * n
    for k, (f, s) in enumerate(((400.0, 0.35), (380.0, 0.5))):
        hoot = additive(f, s, [(1, 1.0, 0.0), (2, 0.1, 0.0)], 0.06, 0.15)
        place(owl, hoot, at + k * 0.5 * RATE)
    owl = circular_reverb(owl, rng, 1.5, 2000.0, 0.4)
    owl /= np.std(owl) + 1e-12
    return wind * 0.8 + crickets * 0.35 + owl * 0.2


def amb_rain(name, rng):
    n = int(10.0 * RATE)
    hiss = spectral_filter(noise(rng, n), low=400.0, high=9000.0, tilt=-3.0)
    hiss *= slow_swell(n, rng, (1, 3), 0.15)
    hiss /= np.std(hiss)
    body = spectral_filter(noise(rng, n), low=60.0, high=500.0)
    body /= np.std(body)
    drops = np.zeros(n)
    count = int(10.0 * 60)
    times = rng.random(count) * n
    dn = int(0.012 * RATE)
    t = np.arange(dn) / RATE
    for at in times:
        f = 1800 + 2500 * rng.random()
        d = np.sin(2 * np.pi * f * t * (1 + 8 * t)) * np.exp(-t * 400) * raised(dn)[::-1]
        place(drops, d * rng.random(), at)
    drops /= np.std(drops) + 1e-12
    return hiss + body * 0.5 + drops * 0.25


def amb_room(name, rng):
    n = int(12.0 * RATE)
    roar = spectral_filter(noise(rng, n), low=40.0, high=300.0) * slow_swell(n, rng, (1, 2, 4), 0.5)
    roar /= np.std(roar)
    crackle = np.zeros(n)
    count = 70
    for at in rng.random(count) * n:
        m = int((0.002 + 0.006 * rng.random()) * RATE)
        burst = noise(rng, m) * raised(m)[::-1] * (rng.random() ** 2)
        place(crackle, burst, at)
    crackle = spectral_filter(crackle, low=1200.0, high=4500.0)
    crackle /= np.std(crackle) + 1e-12
    return roar + crackle * 0.3


def amb_mine(name, rng):
    n = int(14.0 * RATE)
    rumble = spectral_filter(noise(rng, n), low=25.0, high=160.0) * slow_swell(n, rng, (1, 2), 0.4)
    rumble /= np.std(rumble)
    drone = additive(55.0, n / RATE, [(1, 1.0, 0.0), (1.5, 0.3, 0.0), (2, 0.2, 0.0)], 0.0, 0.0)
    drone *= slow_swell(n, rng, (1,), 0.3)
    drone /= np.std(drone)
    drips = np.zeros(n)
    for at in rng.random(7) * n:
        f = 700 + 700 * rng.random()
        place(drips, chirp(f, f * 1.8, 0.035) * (0.5 + 0.5 * rng.random()), at)
    drips = circular_reverb(drips, rng, 3.0, 3000.0, 0.6)
    drips /= np.std(drips) + 1e-12
    air = spectral_filter(noise(rng, n), low=300.0, high=1200.0) * slow_swell(n, rng, (1, 3), 0.7)
    air /= np.std(air)
    return rumble * 0.9 + drone * 0.35 + drips * 0.3 + air * 0.15


AMBIENCE = {
    "ambient.mp3": amb_outdoor,
    "ambient_night.mp3": amb_night,
    "rain.mp3": amb_rain,
    "ambient_room.mp3": amb_room,
    "ambient_mine_low.mp3": amb_mine,
}


# ---- effects -------------------------------------------------------------------------------

def seconds(s):
    return np.arange(int(s * RATE)) / RATE


def tone_sweep(f0, f1, s, partials=((1, 1.0),), curve=1.0):
    t = seconds(s)
    f = f0 + (f1 - f0) * (t / s) ** curve
    ph = 2 * np.pi * np.cumsum(f) / RATE
    return sum(a * np.sin(k * ph) for k, a in partials)


def fx_till(rng):
    t = seconds(0.32)
    thud = tone_sweep(140, 70, 0.32) * np.exp(-t * 22)
    dirt = spectral_filter(noise(rng, len(t)), low=200.0, high=2500.0) * np.exp(-t * 16) * 0.5
    grit = spectral_filter(noise(rng, len(t)), low=2000.0, high=6000.0) * np.exp(-((t - 0.05) / 0.04) ** 2) * 0.2
    return thud + dirt + grit


def fx_plant(rng):
    t = seconds(0.36)
    pat = tone_sweep(220, 160, 0.36) * np.exp(-t * 30)
    rustle = spectral_filter(noise(rng, len(t)), low=1500.0, high=5000.0) * np.exp(-((t - 0.16) / 0.07) ** 2) * 0.35
    pop = tone_sweep(600, 900, 0.36) * np.exp(-((t - 0.2) / 0.03) ** 2) * 0.25
    return pat + rustle + pop


def fx_water(rng):
    t = seconds(0.9)
    stream = spectral_filter(noise(rng, len(t)), low=500.0, high=4000.0)
    gurgle = 1.0 + 0.6 * np.sin(2 * np.pi * 11 * t) * np.sin(2 * np.pi * 3 * t)
    env = np.minimum(1.0, t / 0.08) * np.exp(-np.maximum(0, t - 0.5) * 9)
    bubbles = np.zeros(len(t))
    for at in rng.random(9) * 0.7:
        c = chirp(500 + 500 * rng.random(), 1200 + 600 * rng.random(), 0.04)
        place(bubbles, c * 0.5, at * RATE, wrap=False)
    return stream * gurgle * env * 0.5 + bubbles * np.std(stream) * 0.6


def fx_splash(rng):
    t = seconds(0.8)
    burst = spectral_filter(noise(rng, len(t)), low=300.0, high=7000.0) * np.exp(-t * 9)
    body = tone_sweep(180, 90, 0.8) * np.exp(-t * 18) * 1.5
    bubbles = np.zeros(len(t))
    for at in 0.1 + rng.random(8) * 0.5:
        c = chirp(400 + 600 * rng.random(), 1100 + 700 * rng.random(), 0.05)
        place(bubbles, c * 0.4 * np.exp(-at * 3), at * RATE, wrap=False)
    return burst + body * np.std(burst) + bubbles * np.std(burst)


def fx_door(rng):
    t = seconds(0.7)
    creak_env = np.exp(-((t - 0.22) / 0.12) ** 2)
    creak = tone_sweep(260, 330, 0.7, partials=[(k, 1.0 / k) for k in range(1, 7)]) * creak_env
    creak *= 1 + 0.5 * np.sin(2 * np.pi * 38 * t)
    thud_t = np.maximum(0, t - 0.46)
    thud = tone_sweep(110, 60, 0.7) * (t > 0.46) * np.exp(-thud_t * 20) * 1.6
    knock = spectral_filter(noise(rng, len(t)), low=150.0, high=1500.0) * (t > 0.46) * np.exp(-thud_t * 35)
    return 0.25 * spectral_filter(creak, high=3000.0) + thud + knock * 0.6


def fx_coin(rng):
    t = seconds(0.55)
    bell = [(1, 1.0), (2.0, 0.3), (3.0, 0.15)]
    a = tone_sweep(1976, 1976, 0.55, bell) * np.exp(-t * 9) * (t < 0.09 + 1)
    b_t = np.maximum(0, t - 0.08)
    b = tone_sweep(2637, 2637, 0.55, bell) * (t > 0.08) * np.exp(-b_t * 6)
    return a * (t < 0.12) * np.exp(-t * 3) + b


def fx_error(rng):
    t = seconds(0.36)
    sq = [(1, 1.0), (3, 0.3), (5, 0.12)]
    a = tone_sweep(330, 330, 0.36, sq) * (t < 0.15)
    b = tone_sweep(262, 262, 0.36, sq) * (t >= 0.17)
    env = np.exp(-((t % 0.17) * 14))
    return (a + b) * env


def fx_machine_ready(rng):
    t = seconds(1.1)
    out = np.zeros(len(t))
    for k, m in enumerate((72, 76, 79)):
        note = inst_glock(midi_hz(m), 0.3, 1.0, rng)
        place(out, note, k * 0.12 * RATE, wrap=False)
    return out


def fx_levelup(rng):
    t = seconds(2.0)
    out = np.zeros(len(t))
    for k, m in enumerate((67, 71, 74, 79)):
        place(out, inst_glock(midi_hz(m), 0.3, 1.0, rng), k * 0.1 * RATE, wrap=False)
    chord = np.zeros(len(t))
    for m in (67, 71, 74, 79, 83):
        place(chord, inst_harp(midi_hz(m), 0.6, 0.6, rng), 0.42 * RATE, wrap=False)
    shimmer = spectral_filter(noise(rng, len(t)), low=6000.0, high=11000.0) * \
        np.exp(-((t - 0.6) / 0.4) ** 2) * 0.03
    return out + chord * 0.7 + shimmer


def fx_faint(rng):
    t = seconds(2.2)
    glide = tone_sweep(660, 180, 2.2, [(1, 1.0), (2, 0.2)], curve=0.7)
    wobble = 1 + 0.3 * np.sin(2 * np.pi * 5 * t)
    env = np.minimum(1, t / 0.05) * np.exp(-t * 1.3)
    thump = tone_sweep(90, 50, 2.2) * (t > 1.6) * np.exp(-np.maximum(0, t - 1.6) * 12) * 0.8
    return glide * wobble * env * 0.6 + thump


def fx_collapse(rng):
    t = seconds(2.4)
    rumble = spectral_filter(noise(rng, len(t)), low=30.0, high=300.0)
    rumble *= np.minimum(1, t / 0.15) * np.exp(-t * 1.6)
    rumble /= np.std(rumble)
    rocks = np.zeros(len(t))
    for at in np.sort(rng.random(26)) * 1.8:
        m = int(0.06 * RATE)
        hit = spectral_filter(noise(rng, m * 2), low=300.0, high=3500.0)[:m] * np.exp(-np.arange(m) / RATE * 60)
        place(rocks, hit * (0.4 + 0.6 * rng.random()) * math.exp(-at * 1.2), at * RATE, wrap=False)
    rocks /= np.std(rocks) + 1e-12
    return rumble + rocks * 0.5


def fx_woof(rng):
    t = seconds(0.34)
    f = 330 - 150 * (t / 0.34) ** 0.6
    f = np.where(t < 0.03, 250 + 80 * t / 0.03, f)
    ph = 2 * np.pi * np.cumsum(f) / RATE
    voice = sum(np.sin(k * ph) / k ** 0.8 for k in range(1, 14) if k * 330 < 12000)
    voice = spectral_filter(np.concatenate([voice, np.zeros(len(t))]), low=250.0, high=1800.0)[:len(t)]
    rough = spectral_filter(noise(rng, len(t)), low=400.0, high=2500.0) * 0.25
    env = np.minimum(1, t / 0.015) * np.exp(-np.maximum(0, t - 0.06) * 14)
    return (voice / np.std(voice) + rough) * env


def fx_blip(rng):
    t = seconds(0.09)
    return np.sin(2 * np.pi * 1175 * t) * np.exp(-t * 30) + 0.2 * np.sin(2 * np.pi * 2350 * t) * np.exp(-t * 50)


def fx_sting(rng):
    t = seconds(0.45)
    a = tone_sweep(1400, 900, 0.45, [(1, 1.0), (2, 0.35), (3, 0.2)])
    b = tone_sweep(1480, 950, 0.45, [(1, 0.7)])
    return (a + b) * np.exp(-t * 9) * np.minimum(1, t / 0.004)


def fx_crack(rng):
    t = seconds(0.38)
    snap = spectral_filter(noise(rng, len(t)), low=800.0, high=8000.0) * np.exp(-t * 45)
    ring = (np.sin(2 * np.pi * 1450 * t) + 0.6 * np.sin(2 * np.pi * 2290 * t)) * np.exp(-t * 28) * 0.4
    body = tone_sweep(180, 110, 0.38) * np.exp(-t * 20) * 0.8
    return snap * 0.6 + ring * np.std(snap) * 2 + body * np.std(snap) * 2


def fx_scoop(rng):
    t = seconds(0.28)
    pop = tone_sweep(300, 900, 0.28, [(1, 1.0), (2, 0.2)], curve=0.5) * np.exp(-t * 14)
    soil = spectral_filter(noise(rng, len(t)), low=500.0, high=3000.0) * np.exp(-t * 30) * 0.3
    return pop + soil


def fx_step(rng):
    t = seconds(0.14)
    pad = spectral_filter(noise(rng, len(t) * 2), low=100.0, high=1400.0)[: len(t)] * np.exp(-t * 45)
    tap = tone_sweep(120, 80, 0.14) * np.exp(-t * 40) * 0.6
    return pad + tap * np.std(pad) * 2


EFFECTS = {
    "till.mp3": fx_till, "plant.mp3": fx_plant, "water.mp3": fx_water, "splash.mp3": fx_splash,
    "door.mp3": fx_door, "coin.mp3": fx_coin, "error.mp3": fx_error,
    "machineReady.mp3": fx_machine_ready, "levelup.mp3": fx_levelup, "faint.mp3": fx_faint,
    "collapse.mp3": fx_collapse, "woof.mp3": fx_woof, "blip.mp3": fx_blip, "sting.mp3": fx_sting,
    "crack.mp3": fx_crack, "scoop.mp3": fx_scoop, "step.mp3": fx_step,
}


# ---- levels and files ----------------------------------------------------------------------

def master_loop(x):
    """One loudness for every loop, peaks rounded off softly under the ceiling."""
    x = x - np.mean(x)
    x = x * (db(LOOP_RMS_DB) / (np.sqrt(np.mean(x ** 2)) + 1e-12))
    ceiling = db(PEAK_DB)
    knee = ceiling * 0.7
    over = np.abs(x) > knee
    if np.any(over):
        span = ceiling - knee
        y = np.abs(x[over]) - knee
        x[over] = np.sign(x[over]) * (knee + span * np.tanh(y / span))
    return x


def master_effect(x):
    x = x - np.linspace(x[0], x[-1], len(x))  # no offset left at either end
    x = x * (db(PEAK_DB) / (np.max(np.abs(x)) + 1e-12))
    f = int(FADE_S * RATE)
    x[:f] *= raised(f)
    x[-f:] *= raised(f)[::-1]
    # a breath of silence first, so the encoder's pre-echo of a sharp onset stays inside it
    return np.concatenate([np.zeros(int(LEAD_S * RATE)), x])


def to_pcm(x):
    return np.clip(np.round(x * 32767.0), -32768, 32767).astype("<i2")


def render(name):
    """The file's samples as 16-bit PCM, and its class."""
    rng = rng_for(name)
    if name in MUSIC:
        return to_pcm(master_loop(render_music(name, MUSIC[name]))), "music"
    if name in AMBIENCE:
        return to_pcm(master_loop(AMBIENCE[name](name, rng))), "ambience"
    return to_pcm(master_effect(EFFECTS[name](rng))), "effect"


def all_names():
    return list(MUSIC) + list(AMBIENCE) + list(EFFECTS)


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def write_wav(pcm, path):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def encode(pcm, path):
    if shutil.which("lame") is None:
        print("tools/art/sound.py needs lame (the lame package)", file=sys.stderr)
        sys.exit(77)
    # through a WAV file: lame reads raw input from a pipe unreliably
    wav = path + ".wav"
    try:
        write_wav(pcm, wav)
        subprocess.run(LAME_ARGS + [wav, path], check=True)
    finally:
        if os.path.exists(wav):
            os.remove(wav)


def entry(name, pcm, kind, path):
    with open(path, "rb") as f:
        data = f.read()
    return {"class": kind, "frames": len(pcm), "seconds": round(len(pcm) / RATE, 3),
            "samples": sha256(pcm.tobytes()), "bytes": sha256(data), "size": len(data)}


def generate(out_dir):
    """Writes every sound into out_dir; returns {file name: manifest entry}."""
    os.makedirs(out_dir, exist_ok=True)
    entries = {}
    for name in all_names():
        pcm, kind = render(name)
        path = os.path.join(out_dir, name)
        encode(pcm, path)
        entries[name] = entry(name, pcm, kind, path)
    return entries


def manifest_text(entries):
    doc = {"generator": "tools/art/sound.py", "encoder": " ".join(LAME_ARGS),
           "rate": RATE, "files": entries}
    return json.dumps(doc, indent=2, sort_keys=False) + "\n"


def check(full):
    """Fails when the committed files or their recipes drift from the manifest."""
    try:
        with open(MANIFEST) as f:
            files = json.load(f)["files"]
    except (OSError, ValueError, KeyError) as e:
        print(f"{MANIFEST}: unreadable manifest ({e})")
        return 1
    faults = []
    shipped = sorted(n for n in os.listdir(AUDIO_DIR) if n.endswith(".mp3"))
    if shipped != sorted(files) or sorted(files) != sorted(all_names()):
        faults.append(f"files differ: shipped {shipped}, manifest {sorted(files)}")
    tmp = tempfile.mkdtemp(prefix="loamridge-sound-") if full else None
    try:
        for name in all_names():
            want = files.get(name)
            if want is None:
                continue
            pcm, kind = render(name)
            if sha256(pcm.tobytes()) != want["samples"]:
                faults.append(f"{name}: the recipe no longer makes these samples")
            path = os.path.join(AUDIO_DIR, name)
            if os.path.exists(path):
                with open(path, "rb") as f:
                    if sha256(f.read()) != want["bytes"]:
                        faults.append(f"{name}: the file differs from its manifest entry")
            if full:
                out = os.path.join(tmp, name)
                encode(pcm, out)
                if entry(name, pcm, kind, out)["bytes"] != want["bytes"]:
                    faults.append(f"{name}: re-encoding gives different bytes")
    finally:
        if tmp:
            shutil.rmtree(tmp, ignore_errors=True)
    for fault in faults:
        print(fault)
    if faults:
        print("run python3 tools/art/sound.py and commit assets/audio")
    return 1 if faults else 0


def stats():
    """Levels of the committed files: decoded by lame, measured by sox."""
    tmp = tempfile.mkdtemp(prefix="loamridge-sound-")
    for name in all_names():
        path = os.path.join(AUDIO_DIR, name)
        wav = os.path.join(tmp, name + ".wav")
        subprocess.run(["lame", "--quiet", "--decode", path, wav], check=True)
        r = subprocess.run(["sox", wav, "-n", "stats"], capture_output=True, text=True)
        fields = {}
        for line in r.stderr.splitlines():
            parts = line.rsplit(None, 1)
            if len(parts) == 2:
                fields[parts[0].strip()] = parts[1]
        print(f"{name:22} {fields.get('Length s', '?'):>8} s  peak {fields.get('Pk lev dB', '?'):>6} dB"
              f"  rms {fields.get('RMS lev dB', '?'):>6} dB  {os.path.getsize(path) // 1024:4} KiB")
    shutil.rmtree(tmp, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", help="write into this folder (no manifest)")
    ap.add_argument("--check", action="store_true", help="compare with the manifest")
    ap.add_argument("--full", action="store_true", help="with --check, re-encode as well")
    ap.add_argument("--stats", action="store_true", help="levels of the committed files")
    args = ap.parse_args()
    if args.check:
        return check(args.full)
    if args.stats:
        stats()
        return 0
    out = args.out or AUDIO_DIR
    entries = generate(out)
    if not args.out:
        with open(MANIFEST, "w") as f:
            f.write(manifest_text(entries))
    total = sum(e["size"] for e in entries.values())
    print(f"{len(entries)} sounds, {total / 1e6:.2f} MB in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
