#!/usr/bin/env bash
# Draws the program's icon with ImageMagick. The PNG is committed; run this
# only to change it. Needs: imagemagick, fonts-dejavu-core. The strip's icons
# are drawings (*.svg) the desktop program paints at the screen's scale.
set -euo pipefail
cd "$(dirname "$0")"
font=DejaVu-Sans-Bold

# The program's icon: pi on a dark blue tile.
convert -size 64x64 xc:none -fill '#1c2f80' -draw 'roundrectangle 2,2 61,61 12,12' \
  -fill '#ffffff' -font "$font" -pointsize 40 -gravity center -annotate +0+2 'π' \
  tallywick.png
