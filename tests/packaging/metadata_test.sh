#!/usr/bin/env bash
# Checks the desktop's metadata as the build folder configures it:
#
#   tests/packaging/metadata_test.sh desktop-entry|appstream|man-page|icons BINARY_DIR
#
# desktop-entry  desktop-file-validate passes on the desktop entry
# appstream      appstreamcli validate --no-net passes on the metainfo
# man-page       the man page renders without a warning, and every option the
#                programs' --help prints is a tag of its OPTIONS section
# icons          the committed PNGs of the icon are the SVG as rendered now
#                (resources/icons/render.sh was run after the last change)
#
# Exits 0 when the check passed, 1 when it failed, 77 (skipped) when its tool
# is not installed (scripts/packages.sh: PACKAGE_PACKAGES).
set -uo pipefail

usage="usage: metadata_test.sh desktop-entry|appstream|man-page|icons BINARY_DIR"
check=${1:?$usage}
bin=${2:?$usage}
metadata="$bin/metadata"

require_tool() {
  command -v "$1" >/dev/null || {
    echo "SKIP: $1 is not installed (scripts/packages.sh: PACKAGE_PACKAGES)"
    exit 77
  }
}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# The one file of the metadata folder whose name ends in $1.
only_file() {
  local files=("$metadata"/*"$1")
  [ ${#files[@]} -eq 1 ] && [ -f "${files[0]}" ] || fail "expected one $metadata/*$1, found: ${files[*]}"
  echo "${files[0]}"
}

case "$check" in
desktop-entry)
  require_tool desktop-file-validate
  entry=$(only_file .desktop) || exit 1
  desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
  ;;
appstream)
  require_tool appstreamcli
  metainfo=$(only_file .metainfo.xml) || exit 1
  timeout 60 appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate $metainfo"
  ;;
man-page)
  require_tool man
  page="$metadata/tallywick.1"
  [ -f "$page" ] || fail "no $page"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 timeout 20 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man -l $page: $warnings"

  # The tags of the OPTIONS section (the line after each .TP), as the words
  # that start with a dash.
  tags=$(awk '/^\.SH/ { inside = ($2 == "OPTIONS") } inside && tag { print } { tag = inside && /^\.TP/ }' "$page" |
    sed 's/\\-/-/g' | grep -oE '(^|[ "])--?[a-zA-Z][-a-zA-Z]*' | tr -d ' "' | sort -u)
  [ -n "$tags" ] || fail "no options in the OPTIONS section of $page"
  checked=0
  for program in tallywick tallywick-desktop tallywick-tui; do
    [ -x "$bin/$program" ] || continue
    help=$(timeout 10 "$bin/$program" --help </dev/null 2>&1) || fail "$program --help: status $?"
    for option in $(grep -oE '(^|[][ |(,])--?[a-zA-Z][-a-zA-Z]*' <<<"$help" | sed 's/^[][ |(,]//' | sort -u); do
      grep -qxF -- "$option" <<<"$tags" || fail "$program --help prints $option, the man page's OPTIONS do not"
      checked=$((checked + 1))
    done
  done
  [ $checked -gt 0 ] || fail "no option found in the programs' --help"
  ;;
icons)
  require_tool rsvg-convert
  require_tool compare
  icons="$(dirname "$0")/../../resources/icons"
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/tallywick-icons.XXXXXX")
  trap 'rm -rf "$scratch"' EXIT
  pngs=("$icons"/tallywick-*.png)
  [ -f "${pngs[0]}" ] || fail "no PNGs in $icons"
  for png in "${pngs[@]}"; do
    size=${png##*-}
    size=${size%.png}
    rsvg-convert --width "$size" --height "$size" "$icons/tallywick.svg" --output "$scratch/$size.png" ||
      fail "rsvg-convert cannot render $icons/tallywick.svg"
    # Pixels that differ by more than rounding: none.
    differing=$(compare -metric AE -fuzz 1% "$png" "$scratch/$size.png" null: 2>&1)
    [ "$differing" = 0 ] || fail "$png differs from the SVG at $size px ($differing pixels): run render.sh"
  done
  ;;
*)
  fail "unknown check $check"
  ;;
esac
echo "PASS: $check"
