"""Small eye-monitor files from a seeded generator, for the tests that run batches and for the
script that makes the README's picture of a report: one row per setting over a grid of CM x C1 x C2,
each lane error-free in a disc of its own per C2 plane and erring more the farther a setting lies
outside it, with attenuation and boost columns. The same seed gives the same bytes.

    write(path, seed, lanes=(0, 1), cms=8, c1s=10, c2s=3)
"""
import os
import random

FIXED_TIME = 1631880000  # 2021-09-17 12:00 UTC: pictures carry their input's date


def write(path, seed, lanes=(0, 1), cms=8, c1s=10, c2s=3, rows=None):
    """Writes an eye-monitor file of the given lanes over cms x c1s x c2s settings to path, with the
    fixed modification time; rows, when given, keeps only the first rows of them."""
    generator = random.Random(seed)
    names = ["cm", "c1", "c2"]
    for lane in lanes:
        names += ["LnErs%d" % lane, "At%d" % lane, "Bo%d" % lane]
    discs = {(lane, c2): (generator.uniform(1, cms - 2), generator.uniform(1, c1s - 2),
                          generator.uniform(0.6, 2.6))
             for lane in lanes for c2 in range(c2s)}
    lines = [",".join(names)]
    for c2 in range(c2s):
        for cm in range(cms):
            for c1 in range(c1s):
                fields = [cm, c1, c2]
                for lane in lanes:
                    centre_cm, centre_c1, radius = discs[(lane, c2)]
                    distance = ((cm - centre_cm) ** 2 + (c1 - centre_c1) ** 2) ** 0.5
                    errors = 0 if distance <= radius else min(int(4 ** (distance - radius)), 99999)
                    fields += [errors, (cm + c1 + lane) % 16, (cm * 3 + c2) % 16]
                lines.append(",".join(str(v) for v in fields))
    if rows is not None:
        lines = lines[:rows + 1]
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")
    os.utime(path, (FIXED_TIME, FIXED_TIME))
