#!/usr/bin/env bash
# The desktop program end to end, on a real X server: Xvfb on a free display
# with openbox as the window manager, real key events from xdotool, the
# clipboard read back with xclip, the settings file on disk.
#
#   tests/e2e/desktop_e2e.sh BINARY_DIR WORK_DIR [DOCS_DIR]
#
# BINARY_DIR holds tallywick and tallywick-desktop. WORK_DIR receives the
# program's output and the screenshots (screenshot.png, strip.png enlarged;
# failure.png when a step fails); DOCS_DIR, if given, gets the screenshot's
# upper part and the strip (the README shows docs/screenshot.png and
# docs/strip.png). Exits 0
# when every step passed, 1 on the first failure, 77 (skipped) when a tool is
# missing. Everything it starts is stopped again, also on failure, and every
# wait has a deadline.
set -uo pipefail

bin=${1:?usage: desktop_e2e.sh BINARY_DIR WORK_DIR [DOCS_DIR]}
work=${2:?usage: desktop_e2e.sh BINARY_DIR WORK_DIR [DOCS_DIR]}
docs=${3:-}
bin=$(cd "$bin" && pwd)

source "$(dirname "$0")/lib.sh"
require_tools Xvfb openbox xdotool xclip xprop xwininfo import convert xterm timeout

start_desktop

# --- the program ----------------------------------------------------------

# The user's settings live in a folder of the test's own.
settings="$tmp/config/Tallywick/Tallywick.conf"
start_program
strip=$(visible_window "$program" '^Tallywick$')
[ "$(basename "$(readlink /proc/$program/exe)")" = tallywick-desktop ] || fail "tallywick did not become tallywick-desktop"

step "the strip: top right corner, at least 160 x 30 (as its view)"
geometry=$(x xwininfo -id "$strip")
corner_x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$geometry")
corner_y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$geometry")
width=$(sed -n 's/.*Width: *//p' <<<"$geometry")
height=$(sed -n 's/.*Height: *//p' <<<"$geometry")
[ "$corner_y" -eq 0 ] && [ $((corner_x + width)) -eq 1024 ] && [ "$width" -ge 160 ] &&
  [ "$height" -ge 30 ] ||
  fail "strip at $corner_x,$corner_y size ${width}x$height, expected at 1024-width,0, 160x30 or more"
strip_area=${width}x$height+$corner_x+0
x xprop -id "$strip" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR ||
  fail "the strip would show in task bars"
x xprop -id "$strip" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "the strip is not kept above"
file_has_line "$work/tallywick.out" 'HotKey created with OSStatus: 0' ||
  fail "the hot key was not registered"

step "a click on the strip gives the program the keyboard"
x xdotool mousemove 930 15 click 1 || fail "xdotool click"
wait_for 10 "the program to become active" active_is "$program"

step "type 2*(3+4), Return, Ctrl+c: the clipboard holds 14"
type_text '2*(3+4)'
key Return
key ctrl+c
wait_for 10 "14 on the clipboard" clipboard_is 14

step "an undefined name shows its message in red on the main line, then the value again"
# The main line: the strip's upper half, left of the icons.
main_line=$((width - 18))x$((height / 2))+$corner_x+0
red_pixels() {
  x import -window root "$tmp/red.png" 2>/dev/null || return 1
  x convert "$tmp/red.png" -crop "$main_line" -fuzz 20% -fill white +opaque '#ff0000' \
    -fill black -opaque '#ff0000' -negate -format '%[fx:mean*w*h]' info:
}
has_red() { awk -v n="$(red_pixels)" 'BEGIN { exit !(n >= 10) }'; }
no_red() { awk -v n="$(red_pixels)" 'BEGIN { exit !(n < 1) }'; }
type_text 'hello'
key Return
wait_for 10 "a red message on the main line" has_red
file_has_line "$work/tallywick.out" 'Undefined symbol hello' || fail "no diagnostic on standard output"
wait_for 10 "the countdown to end the message" no_red
key ctrl+c
wait_for 10 "14 on the clipboard again" clipboard_is 14

step "Ctrl+t: degrees, stored as trigMode=1"
key ctrl+t
wait_for 10 "trigMode=1 in $settings" file_has_line "$settings" 'trigMode=1'

step "the hot key brings the program forward from another client, and hides it again"
xterm -geometry 50x8+380+420 -title other-client >"$work/xterm.out" 2>&1 &
other=$!
started+=($other)
wait_for 20 "the xterm window" has_visible_window "$other" '^other-client$'
x xdotool windowactivate "$(visible_window "$other" '^other-client$')" 2>/dev/null
wait_for 10 "the xterm to have the focus" active_is "$other"
key ctrl+Escape
wait_for 10 "the program to come forward" active_is "$program"
key ctrl+Escape
wait_for 10 "the focus back in the xterm" active_is "$other"

step "another client holds the combination: a copy that wants it finds it taken (status -1)"
[ -x "$bin/grab_key" ] || fail "$bin/grab_key is not built"
"$bin/grab_key" 0xff1b 5 >"$work/grab_key.out" 2>"$work/grab_key.err" & # Ctrl+Shift+Escape
grabber=$!
started+=($grabber)
wait_for 10 "the other client's grab" file_has_line "$work/grab_key.out" grabbed
mkdir -p "$tmp/other-config/Tallywick"
printf '[General]\nhotKey=1\n' >"$tmp/other-config/Tallywick/Tallywick.conf"
env HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/other-config" XDG_STATE_HOME="$tmp/state" \
  XDG_RUNTIME_DIR="$tmp/runtime" \
  "$bin/tallywick-desktop" >"$work/second.out" 2>"$work/second.err" &
second=$!
started+=($second)
status_printed() { grep -q '^HotKey created with OSStatus: ' "$work/second.out"; }
wait_for 20 "the second copy's hot-key status" status_printed
file_has_line "$work/second.out" 'HotKey created with OSStatus: -1' ||
  fail "second copy: $(grep OSStatus "$work/second.out"), expected -1"
kill -TERM "$second"
wait_for 10 "the second copy to end" exited "$second"
reap "$second"
kill -TERM "$grabber"
wait_for 10 "the other client to end" exited "$grabber"
reap "$grabber"
kill -TERM "$other" # out of the picture
wait_for 10 "the xterm to end" exited "$other"
reap "$other"

step "plot x^2, open the tape and the units: screenshot"
key ctrl+Escape
wait_for 10 "the program to come forward" active_is "$program"
type_text 'g[x^2]'
key Return
wait_for 10 "the graph window" has_visible_window "$program" '^Graph$'
key ctrl+r
wait_for 10 "the tape window" has_visible_window "$program" '^Tape$'
key ctrl+k
wait_for 10 "the unit window" has_visible_window "$program" '^Units$'
type_text 'sqrt(2)*pi'
sleep 1 # let every window finish drawing
x import -window root "$work/screenshot.png" || fail "import"
x convert "$work/screenshot.png" -crop "$strip_area" +repage -filter point -resize 300% \
  "$work/strip.png" || fail "convert"
if [ -n "$docs" ]; then # the upper part, where the windows are
  x convert "$work/screenshot.png" -crop 1024x768+0+0 +repage "$docs/screenshot.png" &&
    cp "$work/strip.png" "$docs/strip.png" || fail "copying the screenshots to $docs"
fi

# The strip's main line is dark blue (0, 0, 0.5) on a light strip.
strip_mean=$(x convert "$work/screenshot.png" -crop "$strip_area" -format '%[fx:mean]' info:)
awk -v m="$strip_mean" 'BEGIN { exit !(m > 0.6) }' || fail "the strip is not light (mean $strip_mean)"
dark_blue=$(x convert "$work/screenshot.png" -crop $((width - 18))x$((height / 2))+$corner_x+0 -fuzz 12% -fill white +opaque '#000080' \
  -fill black -opaque '#000080' -negate -format '%[fx:mean*w*h]' info:)
awk -v n="$dark_blue" 'BEGIN { exit !(n >= 10) }' || fail "no dark blue text on the main line ($dark_blue pixels)"

step "Ctrl+q ends the program"
key ctrl+q
wait_for 10 "the program to end" exited "$program"
reap "$program"
status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
grep -q 'tallywick\[' "$work/tallywick.err" || fail "no log line on standard error"

echo "PASS: all desktop steps"
