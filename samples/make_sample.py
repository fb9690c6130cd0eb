#!/usr/bin/env python3
"""Writes samples/eyemon_sample.txt, the built-in default input of the tessaline command.

One sweep of an eye monitor over four lanes: every CM and C1 setting 0..15 in every C2 plane 0..6,
one row each. Each lane has an error-free region around its own sweet spot, largest in the middle C2
planes; around it the error count grows by about three binary orders of magnitude per setting step
until the counter saturates, so every colour band of the error scale shows. The receiver's adaptive
attenuation follows CM and its boost follows C1, with a little scatter. Everything is computed from
the settings alone (no random module), so the file is the same on every run and every machine.

    /usr/bin/python3 samples/make_sample.py [OUTPUT]
"""
import math
import os
import sys

LANES = 4
CM_VALUES = range(16)
C1_VALUES = range(16)
C2_VALUES = range(7)
COUNTER_LIMIT = 16777215          # the error counter saturates at 24 bits
SECONDS_PER_SETTING = 2           # dwell time of one setting
DECADES_PER_STEP = 0.95           # growth of the error count per setting step outside the clean region


def scatter(*values):
    """A fixed pseudo-random number in [0, 1) for the given integers (a 32-bit integer hash)."""
    h = 2166136261
    for v in values:
        h = ((h ^ (v & 0xFFFFFFFF)) * 16777619) & 0xFFFFFFFF
        h ^= h >> 13
        h = (h * 0x5BD1E995) & 0xFFFFFFFF
        h ^= h >> 15
    return h / 4294967296.0


def errors(lane, cm, c1, c2):
    """The lane's error count at one setting: 0 inside its clean region, growing outside it."""
    centre_cm = 6.5 + 0.8 * lane + 0.35 * (c2 - 3)
    centre_c1 = 8.5 - 0.6 * lane - 0.25 * (c2 - 3)
    radius = 3.4 - 0.45 * abs(c2 - 3) - 0.15 * lane
    distance = math.hypot(cm - centre_cm, (c1 - centre_c1) / 1.25)
    if distance <= radius:
        return 0
    noise = 0.6 + 0.8 * scatter(lane, cm, c1, c2, 1)
    count = int(10 ** (DECADES_PER_STEP * (distance - radius)) * noise)
    return min(count, COUNTER_LIMIT)


def clamp(value, low, high):
    return max(low, min(high, value))


def attenuation(lane, cm, c1, c2):
    return clamp(int(1 + 0.8 * cm + 0.5 * lane + 2 * scatter(lane, cm, c1, c2, 2)), 0, 15)


def boost(lane, cm, c1, c2):
    return clamp(int(0.9 * c1 + 0.4 * c2 - 0.3 * lane + 2 * scatter(lane, cm, c1, c2, 3)), 0, 15)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "eyemon_sample.txt")
    header = ["cm", "c1", "c2", "run", "Testtime"]
    for lane in range(LANES):
        header += ["LnErs%d" % lane, "At%d" % lane, "Bo%d" % lane]
    lines = [",".join(header)]
    time = 0
    for c2 in C2_VALUES:
        for cm in CM_VALUES:
            for c1 in C1_VALUES:
                fields = [cm, c1, c2, 0, time]
                for lane in range(LANES):
                    fields += [errors(lane, cm, c1, c2), attenuation(lane, cm, c1, c2),
                               boost(lane, cm, c1, c2)]
                lines.append(",".join(str(f) for f in fields))
                time += SECONDS_PER_SETTING
    with open(output, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
