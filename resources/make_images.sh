#!/usr/bin/env bash
# Draws the program's images with ImageMagick. The PNGs are committed; run
# this only to change them. Needs: imagemagick, fonts-dejavu-core.
set -euo pipefail
cd "$(dirname "$0")"
font=DejaVu-Sans-Bold

# Activity: a green dot while the program has the focus, a grey ring otherwise.
convert -size 14x14 xc:none -fill '#2f9e44' -stroke '#1b6e2c' -strokewidth 1 \
  -draw 'circle 6.5,6.5 6.5,1.5' active.png
convert -size 14x14 xc:none -fill none -stroke '#8a8a8a' -strokewidth 1.5 \
  -draw 'circle 6.5,6.5 6.5,2' inactive.png

# Angle mode: D for degrees, R for radians, in a small frame.
for pair in deg:D rad:R; do
  name=${pair%%:*} letter=${pair##*:}
  convert -size 14x14 xc:none -fill '#ffffff' -stroke '#1c2f80' -strokewidth 1 \
    -draw 'roundrectangle 0.5,0.5 13.5,13.5 3,3' \
    -stroke none -fill '#1c2f80' -font "$font" -pointsize 10 -gravity center \
    -annotate +0+0 "$letter" "$name.png"
done

# The program's icon: pi on a dark blue tile.
convert -size 64x64 xc:none -fill '#1c2f80' -draw 'roundrectangle 2,2 61,61 12,12' \
  -fill '#ffffff' -font "$font" -pointsize 40 -gravity center -annotate +0+2 'π' \
  tallywick.png
