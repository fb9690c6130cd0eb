#!/usr/bin/env bash
# Makes the README's pictures of a batch report, at a desktop's width (docs/batch_report.png, or the
# file given) and at a phone's, 390 CSS pixels (beside it, "_phone" before ".png"): generates
# a small archive of eye-monitor files (tests/support/eyefiles.py, seeded, so the same every time),
# runs ./tessaline over it with --report, and has Debian's Chromium, headless, take a screenshot of
# the page. Needs what ./tessaline needs, python3 and chromium (scripts/install-deps.sh).
#
#   scripts/report-screenshot.sh [OUTPUT.png]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
output="$(realpath -m "${1:-$top/docs/batch_report.png}")"
phone="${output%.png}_phone.png"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 - "$work/archive" "$top/tests/support" <<'PY'
import os, sys
sys.path.insert(0, sys.argv[2])
import eyefiles
archive = sys.argv[1]
for station in range(2):
    for unit in range(3):
        for day in range(2):
            seed = 1000 + station * 100 + unit * 10 + day
            eyefiles.write(os.path.join(archive, "station%d" % (station + 1), "2027-01-%02d" % (15 + day),
                                        "unit%02d.txt" % (unit + 1)),
                           seed, lanes=(0, 1, 2, 3), cms=10, c1s=12, c2s=3)
os.makedirs(os.path.join(archive, "station2", "2027-01-16"), exist_ok=True)
with open(os.path.join(archive, "station2", "2027-01-16", "unit04.txt"), "w") as f:
    f.write("cm,c1,c2,LnErs0\n")  # a capture that stopped before its first row
PY

cd "$work"
TZ=UTC "$top/tessaline" archive --report report --require-radius 3 \
  --fields '(?<station>[^/]+)/(?<day>[^/]+)/(?<unit>[^/]+)\.txt' > /dev/null || true
sandbox=()
if [ "$(id -u)" -eq 0 ]; then sandbox=(--no-sandbox); fi
shot() {  # shot WIDTH,HEIGHT OUTPUT
  chromium --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking \
           --disable-component-update --disable-sync "${sandbox[@]}" --user-data-dir="$work/profile" \
           --hide-scrollbars --window-size="$1" --screenshot="$2" \
           "file://$work/report/index.html" > /dev/null 2>&1
}
shot 1300,1300 "$output"
shot 390,1400 "$phone"
echo "wrote $output and $phone"
