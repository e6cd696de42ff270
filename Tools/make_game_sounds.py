#!/usr/bin/python3
"""Synthesises the sample game's sounds from tones, noise and envelopes and
writes them as 16-bit mono WAV files at 48,000 Hz; the menu music loop also
goes through oggenc (vorbis-tools) to an Ogg Vorbis file, which the banks use
in place of its WAV. The noise comes from a fixed seed, so every run writes
the same bytes (oggenc's output included, for one oggenc version).

Sounds: "click" (menu taps), "cue" (menu moves and level cues), "shot",
"hit", "explosion", "gameover", "music_menu" and "music_level" (loops of
whole bars, so they repeat without a seam).

Usage: /usr/bin/python3 Tools/make_game_sounds.py [output folder]
(default Samples/SpaceShooter/Assets/Sounds)."""

import math
import os
import random
import shutil
import struct
import subprocess
import sys
import wave

RATE = 48000


def envelope(n, attack, release):
    """Linear attack over the first attack seconds, exponential decay to
    silence by the end (release: the decay's time constant in seconds)."""
    a = max(1, int(attack * RATE))
    out = []
    for i in range(n):
        rise = min(1.0, i / a)
        fall = math.exp(-max(0, i - a) / (release * RATE)) if release > 0 else 1.0
        tail = min(1.0, (n - 1 - i) / (0.002 * RATE))  # no click at the end
        out.append(rise * fall * tail)
    return out


def tone(seconds, freq_from, freq_to=None, shape="sine"):
    """A tone gliding exponentially from freq_from to freq_to."""
    freq_to = freq_from if freq_to is None else freq_to
    n = int(seconds * RATE)
    phase = 0.0
    out = []
    for i in range(n):
        f = freq_from * (freq_to / freq_from) ** (i / max(1, n - 1))
        phase += 2.0 * math.pi * f / RATE
        if shape == "square":
            out.append(1.0 if math.sin(phase) >= 0 else -1.0)
        elif shape == "triangle":
            out.append(2.0 / math.pi * math.asin(math.sin(phase)))
        else:
            out.append(math.sin(phase))
    return out


def noise(seconds, rng, smooth=0.0):
    """White noise, low-passed by a one-pole filter (smooth 0: none)."""
    out = []
    last = 0.0
    for _ in range(int(seconds * RATE)):
        last = smooth * last + (1.0 - smooth) * rng.uniform(-1.0, 1.0)
        out.append(last)
    return out


def mix(*parts):
    n = max(len(p) for p, _ in parts)
    out = [0.0] * n
    for samples, gain in parts:
        for i, s in enumerate(samples):
            out[i] += s * gain
    return out


def shaped(samples, env, gain):
    return [s * e * gain for s, e in zip(samples, env)]


def music_loop(rng, root, bars, bpm):
    """Bars of four beats: a bass note on each beat, an arpeggio of the
    chord on the eighths and a soft hat on the off-beats."""
    beat = int(RATE * 60 / bpm)
    n = bars * 4 * beat
    out = [0.0] * n
    chords = [(0, 4, 7), (5, 9, 12), (7, 11, 14), (0, 4, 7)]
    for bar in range(bars):
        chord = chords[bar % len(chords)]
        for b in range(4):
            start = (bar * 4 + b) * beat
            bass = tone(60 / bpm, root / 2 * 2 ** (chord[0] / 12), shape="triangle")
            for i, s in enumerate(shaped(bass, envelope(len(bass), 0.005, 0.25), 0.35)):
                out[start + i] += s
            for half in range(2):
                note = chord[(b * 2 + half) % 3]
                arp = tone(30 / bpm, root * 2 ** (note / 12), shape="square")
                at = start + half * beat // 2
                for i, s in enumerate(shaped(arp, envelope(len(arp), 0.003, 0.06), 0.08)):
                    out[at + i] += s
            hat = noise(0.03, rng)
            at = start + beat // 2
            for i, s in enumerate(shaped(hat, envelope(len(hat), 0.001, 0.01), 0.06)):
                out[at + i] += s
    return out


def sounds():
    rng = random.Random(1132)
    made = {}
    made["click"] = shaped(tone(0.05, 2400, 1800), envelope(int(0.05 * RATE), 0.001, 0.01), 0.5)
    made["cue"] = mix((shaped(tone(0.25, 660), envelope(int(0.25 * RATE), 0.005, 0.08), 0.4), 1.0),
                      (shaped(tone(0.25, 990), envelope(int(0.25 * RATE), 0.005, 0.05), 0.2), 1.0))
    made["shot"] = mix((shaped(tone(0.12, 1800, 300, "square"), envelope(int(0.12 * RATE), 0.001, 0.03), 0.25), 1.0),
                       (shaped(noise(0.12, rng), envelope(int(0.12 * RATE), 0.001, 0.01), 0.15), 1.0))
    made["hit"] = mix((shaped(noise(0.15, rng, 0.6), envelope(int(0.15 * RATE), 0.001, 0.03), 0.5), 1.0),
                      (shaped(tone(0.15, 220, 110), envelope(int(0.15 * RATE), 0.001, 0.04), 0.3), 1.0))
    made["explosion"] = mix((shaped(noise(1.2, rng, 0.93), envelope(int(1.2 * RATE), 0.005, 0.3), 1.6), 1.0),
                            (shaped(tone(1.2, 90, 30), envelope(int(1.2 * RATE), 0.005, 0.35), 0.5), 1.0))
    made["gameover"] = []
    for k, (f, d) in enumerate(((392, 0.3), (330, 0.3), (262, 0.3), (196, 0.9))):
        made["gameover"] += shaped(tone(d, f, shape="triangle"), envelope(int(d * RATE), 0.01, d / 2), 0.45)
    made["music_menu"] = music_loop(rng, 440.0, 4, 110)
    made["music_level"] = music_loop(rng, 330.0, 8, 140)
    # The asteroids' rumble (looping: 2 s of whole periods of 110 Hz and
    # 220 Hz over 55 Hz under a slow swell) and the game over's bright sting.
    rumble_seconds = 2.0
    swell = [0.8 + 0.2 * math.sin(2.0 * math.pi * i / (rumble_seconds * RATE)) for i in range(int(rumble_seconds * RATE))]
    made["rumble"] = shaped(mix((tone(rumble_seconds, 110, shape="triangle"), 0.6), (tone(rumble_seconds, 220), 0.25),
                                (tone(rumble_seconds, 55), 0.3)), swell, 0.8)
    made["sting"] = []
    for f, d in ((784, 0.12), (988, 0.12), (1175, 0.6)):
        made["sting"] += shaped(tone(d, f, shape="square"), envelope(int(d * RATE), 0.002, d / 2), 0.35)
    return made


def write_wav(path, samples):
    peak = max(1.0, max(abs(s) for s in samples))
    frames = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s / peak)) * 32767))) for s in samples)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "Samples/SpaceShooter/Assets/Sounds"
    os.makedirs(folder, exist_ok=True)
    for name, samples in sounds().items():
        write_wav(os.path.join(folder, name + ".wav"), samples)
    oggenc = shutil.which("oggenc")
    if oggenc is None:
        sys.exit("make_game_sounds: oggenc (vorbis-tools) is missing; music_menu.ogg not written")
    wav = os.path.join(folder, "music_menu.wav")
    subprocess.run([oggenc, "-Q", "-q", "4", "--serial", "1132", "-o", os.path.join(folder, "music_menu.ogg"), wav],
                   check=True)
    os.remove(wav)


if __name__ == "__main__":
    main()
