#!/usr/bin/env bash
# Renders the program's icon, tallywick.svg, at the sizes of the hicolor
# theme. The PNGs are committed (building needs no SVG renderer); run this
# after changing the SVG. Needs: librsvg2-bin.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" tallywick.svg --output "tallywick-$size.png"
done
