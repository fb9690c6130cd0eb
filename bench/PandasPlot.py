#!/usr/bin/env python3
"""The benchmark's yardstick from outside: what a user would write in plain pandas and matplotlib
instead of calling the library, to see a full-size eye-monitor file's lane errors. It reads the file
with pandas.read_csv, and per lane makes one pivot of its lane errors over the settings (the last row
of each setting, as the library takes it) and one figure with an imshow per C2 plane, CM up and C1
across, saved as PNG.

    PandasPlot.py FILE OUT_STEM     writes OUT_STEM_Lane<k>.png for each lane-error column of FILE
"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import pandas as pd  # noqa: E402


def main(path, out_stem):
    table = pd.read_csv(path)
    table.columns = [name.strip().lower() for name in table.columns]
    lanes = [name for name in table.columns if name.startswith("lners")]
    planes = sorted(table["c2"].unique())
    for column in lanes:
        grid = table.pivot_table(index=["c2", "cm"], columns="c1", values=column, aggfunc="last")
        figure, axes = plt.subplots(1, len(planes), figsize=(2.2 * len(planes), 2.6), squeeze=False)
        for axis, c2 in zip(axes[0], planes):
            axis.imshow(grid.loc[c2], origin="lower", cmap="RdYlGn_r", interpolation="nearest")
            axis.set_title("C2 %d" % c2)
            axis.set_xlabel("C1")
            axis.set_ylabel("CM")
        figure.savefig("%s_Lane%s.png" % (out_stem, column[len("lners"):]))
        plt.close(figure)
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: PandasPlot.py FILE OUT_STEM")
    sys.exit(main(sys.argv[1], sys.argv[2]))
