#!/usr/bin/env bash
# Renders the program icon's PNG sizes from data/icons/org.qov.Organizer.svg (needs librsvg2-bin).
# The PNGs are committed, so the build needs no renderer; run this after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")/../data/icons"
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "${size}x${size}"
    rsvg-convert -w "$size" -h "$size" -o "${size}x${size}/org.qov.Organizer.png" org.qov.Organizer.svg
done
