#!/usr/bin/env python3
"""Checks the audio source sample's -wav output with the standard library
alone: the strongest frequency near 440 Hz of the passing source (a Hann
window, the DFT scanned in 0.5 Hz steps) is 440 x 1.1 while it comes and
440 x 0.9 while it goes, and the far 880 Hz source's level is a tenth of
the near 660 Hz one's (each measured at its own frequency, where the
passing source is not).

Usage: check_sound.py WAV"""
import array
import math
import sys
import wave


def read_mono(path):
    with wave.open(path, "rb") as w:
        if w.getframerate() != 48000 or w.getsampwidth() != 2 or w.getnchannels() != 2:
            sys.exit("unexpected WAV format")
        frames = array.array("h", w.readframes(w.getnframes()))
    return [(frames[2 * i] + frames[2 * i + 1]) / 65536.0 for i in range(len(frames) // 2)]


def power(samples, start, count, frequency):
    w = 2.0 * math.pi * frequency / 48000.0
    c = s = 0.0
    for i in range(count):
        x = samples[start + i] * (0.5 - 0.5 * math.cos(2.0 * math.pi * i / count))
        c += x * math.cos(w * i)
        s += x * math.sin(w * i)
    return c * c + s * s


def peak(samples, t0, t1, low, high):
    start, count = int(t0 * 48000), int((t1 - t0) * 48000)
    best = max((power(samples[::1], start, count, low + 0.5 * k), low + 0.5 * k) for k in range(int((high - low) * 2) + 1))
    return best[1]


def main():
    samples = read_mono(sys.argv[1])
    failures = []
    # The slide starts with the first frame; it passes the listener at 1 s.
    coming = peak(samples, 0.3, 0.8, 460, 510)
    going = peak(samples, 1.2, 1.7, 370, 420)
    for name, found, wanted in (("coming", coming, 440 * 1.1), ("going", going, 440 * 0.9)):
        if abs(found - wanted) > 0.01 * wanted:
            failures.append("%s: %.1f Hz, not %.1f Hz" % (name, found, wanted))
    # Amplitudes at their own frequencies over 2 s to 2.5 s.
    start, count = int(2.0 * 48000), int(0.5 * 48000)
    ratio = math.sqrt(power(samples, start, count, 880) / power(samples, start, count, 660))
    if abs(ratio - 0.1) > 1e-3:
        failures.append("the far source is at %.5f of the near one, not 0.1" % ratio)
    if failures:
        sys.exit("\n".join(failures))
    print("coming %.1f Hz, going %.1f Hz, far / near %.5f" % (coming, going, ratio))


if __name__ == "__main__":
    main()
