#!/usr/bin/env bash
# The terminal program end to end, through real terminals: tmux panes,
# driven with send-keys and read with capture-pane. Algebraic and RPN mode,
# the tape, a unit conversion worked by keys, the plot of x^2 in braille (and
# in ASCII without UTF-8), resizes (also to 1 x 1 and in the middle of
# typing), the terminal given back as it was (Ctrl+q, SIGTERM, SIGINT,
# SIGHUP), unusable terminals, hostile input, `tallywick` without a display,
# and the key lines of the golden transcripts replayed against the headless
# run.
#
#   tests/e2e/tui_e2e.sh BINARY_DIR WORK_DIR
#
# Exits 0 when every step passed, 1 on the first failure (the screens in
# WORK_DIR), 77 (skipped) when tmux or the program is missing. The tmux
# server and everything in it is stopped at the end; every wait has a
# deadline.
set -uo pipefail

bin=${1:?usage: tui_e2e.sh BINARY_DIR WORK_DIR}
work=${2:?usage: tui_e2e.sh BINARY_DIR WORK_DIR}
bin=$(cd "$bin" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

source "$(dirname "$0")/lib.sh"
require_tools tmux timeout python3
[ -x "$bin/tallywick-tui" ] || { echo "SKIP: tallywick-tui was not built (libncurses-dev)"; exit 77; }

mkdir -p "$tmp/state"
# Each pane keeps its session in a folder of its own (open_pane), so that one
# pane's stack and mode never come back in another.
user_env="HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config XDG_RUNTIME_DIR=$tmp/runtime"
tm() { timeout 10 tmux -S "$tmp/tmux.sock" -f /dev/null "$@"; }
screen_of() { tm capture-pane -p -t "$1"; }
screen_has() { screen_of "$1" | grep -qF -- "$2"; }
# The main line: the first row without the marks at its right.
main_line() { screen_of "$1" | head -n 1 | python3 -c 'import sys; print(sys.stdin.read()[:-11].rstrip())'; }
main_line_is() { [ "$(main_line "$1")" = "$2" ]; }
save_screen() { screen_of "$1" >"$work/$2.txt" 2>&1; }
# send NAME KEY...: tmux key names (Enter, BSpace, C-r, M-p, ...).
send() { local name=$1; shift; tm send-keys -t "$name" "$@" || fail "send-keys $*"; }
type_in() { tm send-keys -t "$1" -l -- "$2" || fail "send-keys -l $2"; }
send_bytes() { local name=$1; shift; tm send-keys -t "$name" -H "$@" || fail "send-keys -H $*"; }

# open_pane NAME COLUMNS ROWS COMMAND [SESSION]: a new window running COMMAND
# (sh -c) with the session folder SESSION (default NAME); the pane stays after
# the command ended, so that its screen can be read.
server_started=0
open_pane() {
  local name=$1 columns=$2 rows=$3
  local command="mkdir -p '$tmp/state/${5:-$name}'; export XDG_STATE_HOME='$tmp/state/${5:-$name}'; $4"
  if [ $server_started -eq 0 ]; then
    tm new-session -d -s "$name" -x "$columns" -y "$rows" "$command" || fail "tmux did not start"
    tm set-option -g remain-on-exit on >/dev/null
    tm set-option -g status off >/dev/null
    started+=("$(tm display-message -p '#{pid}')")
    server_started=1
  else
    tm new-session -d -s "$name" -x "$columns" -y "$rows" "$command" || fail "tmux new-session $name"
  fi
  tm set-option -t "$name" status off >/dev/null
}
pane_dead() { [ "$(tm display-message -p -t "$1" '#{pane_dead}')" = 1 ]; }
# start_tui NAME COLUMNS ROWS [ENV...]: the terminal program with the user's
# folders in the scratch folder; waits for its strip. SESSION=NAME in the
# environment shares another pane's session.
start_tui() {
  local name=$1 columns=$2 rows=$3
  shift 3
  open_pane "$name" "$columns" "$rows" "env $user_env LANG=C.UTF-8 $* $bin/tallywick-tui" "${SESSION:-}"
  wait_for 10 "the strip of $name" screen_has "$name" "ALG"
}
fail_with_screen() { save_screen "$1" "failure-$1"; fail "$2 (screen in $work/failure-$1.txt)"; }
expect_main() { # NAME VALUE [SECONDS, default 10]
  local name=$1 value=$2
  local deadline=$((SECONDS + ${3:-10}))
  until main_line_is "$name" "$value"; do
    [ $SECONDS -lt $deadline ] || fail_with_screen "$name" "main line '$(main_line "$name")', expected '$value'"
    sleep 0.1
  done
}

step "algebraic mode: 2*(3+4) Return shows 14; the hot key is unsupported"
start_tui alg 100 30
screen_has alg "OSStatus: -3" || fail_with_screen alg "no hot-key status -3 on the message line"
type_in alg '2*(3+4)'
wait_for 5 "the command line" screen_has alg '2*(3+4)'
send alg Enter
expect_main alg 14

step "Ctrl+c copies the main line to the terminal's clipboard too"
tm set-option -g set-clipboard on >/dev/null
send alg C-c
copied() { [ "$(tm show-buffer 2>/dev/null)" = 14 ]; }
wait_for 5 "the copy in tmux's buffer" copied

step "the tape shows what was typed and what it gave"
send alg C-r
wait_for 5 "the tape panel" screen_has alg "Tape"
screen_has alg "2*(3+4)" || fail_with_screen alg "the tape lacks the line typed"
for k in $(seq 1 12); do type_in alg "$k"; send alg Enter; done
expect_main alg 12
# The newest lines are in view, the oldest scrolled away; Home shows them.
screen_of alg | sed -n '3,14p' >"$tmp/tape"
grep -q '^│12 *│$' "$tmp/tape" || fail_with_screen alg "the newest tape line is not in view"
send alg Home
wait_for 5 "the tape's start" screen_has alg "│2*(3+4)"
send alg End
wait_for 5 "the tape's end" sh -c "tmux -S '$tmp/tmux.sock' capture-pane -p -t alg | grep -q '^│12 *│\$'"
save_screen alg tape

step "RPN mode: the backquote switches, 3 Return 4 + gives 7"
send alg C-r
type_in alg '`'
wait_for 5 "the RPN mark" screen_has alg "RPN"
type_in alg 3; send alg Enter; type_in alg '4+'
expect_main alg 7
send alg C-c
copied_7() { [ "$(tm show-buffer 2>/dev/null)" = 7 ]; }
wait_for 5 "7 in tmux's buffer" copied_7
type_in alg '`'
wait_for 5 "the ALG mark" screen_has alg "ALG"

step "a unit conversion by keys: 1 km in m"
type_in alg 1; send alg Enter
expect_main alg 1
send alg C-k
wait_for 5 "the unit panel" screen_has alg "Kind: <"
send alg Tab Down          # Kind: Distance
wait_for 5 "Distance" screen_has alg "Kind: < Distance >"
send alg Tab Down Down     # From: km
wait_for 5 "From km" screen_has alg "From: < km >"
send alg Tab Down          # To: m
wait_for 5 "To m" screen_has alg "To: < m >"
send alg Tab Enter         # Convert
expect_main alg 1000
send alg C-c               # four bytes: base64 with padding
copied_1000() { [ "$(tm show-buffer 2>/dev/null)" = 1000 ]; }
wait_for 5 "1000 in tmux's buffer" copied_1000
send alg Escape
wait_for 5 "the unit panel to close" sh -c "! tmux -S '$tmp/tmux.sock' capture-pane -p -t alg | grep -q 'Kind: <'"

step "the bounds by keys: x max 3 from the graph's Bounds button"
send alg C-g
wait_for 5 "the graph panel" screen_has alg "[ Bounds"
send alg Tab Enter
wait_for 5 "the bounds panel" screen_has alg "x max: [12]"
send alg Tab BSpace BSpace
type_in alg 3
send alg Enter
wait_for 5 "the new bound" screen_has alg "x max: [3]"
wait_for 5 "xMax in the settings" file_has_line "$tmp/config/Tallywick/Tallywick.conf" "xMax=3"
send alg BSpace
type_in alg 12
send alg Enter
wait_for 5 "xMax back at 12" file_has_line "$tmp/config/Tallywick/Tallywick.conf" "xMax=12"
send alg Escape
sleep 0.1
send alg C-g
wait_for 5 "the panels to close" sh -c "! tmux -S '$tmp/tmux.sock' capture-pane -p -t alg | grep -q 'Graph'"

step "F10 opens the strip's menu: its entries by keys"
send alg F10
wait_for 5 "the menu" screen_has alg "Degrees/Radians"
send alg Down Down Enter   # Preferences, Units, Bounds
wait_for 5 "the bounds panel" screen_has alg "x min: ["
screen_has alg "Degrees/Radians" && fail_with_screen alg "the menu stayed open"
send alg F10
wait_for 5 "the menu" screen_has alg "Degrees/Radians"
# From Preferences up round the end: Quit, About Tallywick, Keyboard Shortcuts,
# Move Right, Move Left, Degrees/Radians.
send alg Up Up Up Up Up Up Enter
wait_for 5 "degrees" screen_has alg "DEG ● ALG"
send alg F10 Up Up Up Up Up Up Enter
wait_for 5 "radians" screen_has alg "RAD ● ALG"
send alg F10
wait_for 5 "the menu" screen_has alg "Degrees/Radians"
send alg F10               # closes it again
wait_for 5 "the menu to close" sh -c "! tmux -S '$tmp/tmux.sock' capture-pane -p -t alg | grep -q 'Degrees/Radians'"
send alg Escape
sleep 0.1

step "the activity mark follows the terminal's focus reports"
send_bytes alg 1b 5b 4f # focus out
wait_for 5 "the inactive mark" screen_has alg "RAD ○ ALG"
send_bytes alg 1b 5b 49 # focus in
wait_for 5 "the active mark" screen_has alg "RAD ● ALG"

step "F2 brings the preferences, F3 shrinks the strip, a key brings it back"
send alg F2
wait_for 5 "the preferences" screen_has alg "Hot key: < Ctrl+Escape >"
# The check boxes are worked by keys and kept in the desktop's settings file.
settings="$tmp/config/Tallywick/Tallywick.conf"
screen_has alg "[ ] Start at login" || fail_with_screen alg "no start-at-login box"
send alg Tab Tab Tab Space
wait_for 5 "the ticked box" screen_has alg "[x] Start at login"
wait_for 5 "startAtLogin in the settings" file_has_line "$settings" "startAtLogin=1"
send alg Space
wait_for 5 "the cleared box" screen_has alg "[ ] Start at login"
wait_for 5 "startAtLogin off in the settings" file_has_line "$settings" "startAtLogin=0"
send alg Escape
sleep 0.1 # Escape and a key right behind it are Alt+key
send alg F3
wait_for 5 "the shrunk strip" screen_has alg "Tallywick (hidden"
type_in alg 5
wait_for 5 "the strip again" screen_has alg "ALG"
send alg BSpace

step "g[x^2] draws a parabola in braille"
type_in alg 'g[x^2]'; send alg Enter
wait_for 5 "the graph panel" screen_has alg "Graph"
wait_for 5 "the bounds' numbers" screen_has alg "-12"
save_screen alg graph
python3 - "$work/graph.txt" braille <<'PY' || fail "no parabola in braille (see $work/graph.txt)"
import sys
lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
mode = sys.argv[2]
top = next(i for i, l in enumerate(lines) if "Graph" in l)
bottom = next(i for i in range(top, len(lines)) if "Bounds" in lines[i])
rows = [l for l in lines[top + 1:bottom - 1]]
if mode == "braille":
    marked = lambda ch: "\u2801" <= ch <= "\u28ff"
else:
    marked = lambda ch: ch in "*|-+"
cells = [[c for c, ch in enumerate(row) if marked(ch)] for row in rows]
# The vertical axis: the column marked in (nearly) every row; the
# horizontal axis: the row with most marks.
from collections import Counter
count = Counter(c for row in cells for c in row)
axis_column, seen = count.most_common(1)[0]
assert seen >= len(rows) - 1, ("no vertical axis", seen, len(rows))
axis_row = max(range(len(rows)), key=lambda r: len(cells[r]))
assert 0 < axis_row < len(rows) - 1, ("the value 0 is not inside the bounds", axis_row)
if mode == "ascii":
    cells = [[c for c, ch in enumerate(row) if ch == "*"] for row in rows]
curve = [[c for c in row if abs(c - axis_column) >= 1] for row in cells]
# Above the axis the curve has both branches, symmetric about x = 0, and
# they close in towards the vertex; below it nothing but the axis.
spreads = []
for r in range(0, axis_row):
    if r == axis_row:
        continue
    left = [c for c in curve[r] if c < axis_column]
    right = [c for c in curve[r] if c > axis_column]
    assert left and right, ("a branch is missing in row", r, rows[r])
    spreads.append((axis_column - min(left), max(right) - axis_column))
for a, b in spreads:
    assert abs(a - b) <= 1, ("not symmetric", spreads)
for (a, _), (b, _) in zip(spreads, spreads[1:]):
    assert b <= a, ("the branches do not close in", spreads)
assert spreads[0][0] >= spreads[-1][0] + 2, ("flat, not a parabola", spreads)
for r in range(axis_row + 2, len(rows)):
    assert curve[r] == [] if mode == "braille" else all(c == axis_column for c in cells[r]), ("curve below 0", r, rows[r])
PY

step "a resize redraws; resizes in the middle of typing lose nothing"
tm resize-window -t alg -x 40 -y 12
wait_for 5 "the help line at the new width" sh -c "[ \"\$(tmux -S '$tmp/tmux.sock' capture-pane -p -t alg | sed -n 12p | wc -m)\" -le 41 ]"
first=$(screen_of alg | head -n 1)
case "$first" in *"ALG") ;; *) fail_with_screen alg "the marks are not at the right edge after the resize: '$first'" ;; esac
send alg C-g
type_in alg '12'
for size in "1 1" "20 5" "400 120" "80 24"; do
  set -- $size
  tm resize-window -t alg -x "$1" -y "$2"
  sleep 0.2
  pane_dead alg && fail "the program ended at $1 x $2"
done
type_in alg '+3'
send alg Enter
expect_main alg 15
save_screen alg resized

step "Ctrl+q gives the terminal back as it was"
open_pane quit 80 24 "stty -g >'$tmp/quit.before'; env $user_env LANG=C.UTF-8 '$bin/tallywick-tui'; echo \$? >'$tmp/quit.status'; stty -g >'$tmp/quit.after'"
wait_for 10 "the strip" screen_has quit "ALG"
send quit C-q
wait_for 10 "the program to end" test -s "$tmp/quit.after"
[ "$(cat "$tmp/quit.status")" = 0 ] || fail "Ctrl+q: exit status $(cat "$tmp/quit.status")"
cmp -s "$tmp/quit.before" "$tmp/quit.after" || fail "Ctrl+q: stty -g differs: $(cat "$tmp/quit.before") / $(cat "$tmp/quit.after")"

step "SIGTERM, SIGINT, SIGHUP and a crash (SIGSEGV, SIGABRT) give the terminal back too"
for signal in TERM INT HUP SEGV ABRT; do
  name=sig$signal
  open_pane "$name" 80 24 "stty -g >'$tmp/$name.before'; echo \$\$ >'$tmp/$name.shell'; env $user_env LANG=C.UTF-8 '$bin/tallywick-tui'; echo \$? >'$tmp/$name.status'; stty -g >'$tmp/$name.after'"
  wait_for 10 "the strip" screen_has "$name" "ALG"
  type_in "$name" '1+'
  tui_pid=$(pgrep -P "$(cat "$tmp/$name.shell")" -f tallywick-tui | head -n 1)
  [ -n "$tui_pid" ] || fail "no process of the program in $name"
  kill -"$signal" "$tui_pid"
  wait_for 10 "the program to end on SIG$signal" test -s "$tmp/$name.after"
  cmp -s "$tmp/$name.before" "$tmp/$name.after" || fail "SIG$signal: stty -g differs"
  case "$signal" in TERM) want=143 ;; INT) want=130 ;; HUP) want=129 ;; SEGV) want=139 ;; ABRT) want=134 ;; esac
  [ "$(cat "$tmp/$name.status")" = "$want" ] || fail "SIG$signal: exit status $(cat "$tmp/$name.status"), expected $want"
done

step "stopped with SIGTSTP under a shell's job control it leaves the screen, fg brings it back"
open_pane stop 80 24 "env $user_env PS1='$ ' bash --norc --noprofile -i"
wait_for 10 "the shell's prompt" screen_has stop '$'
type_in stop "LANG=C.UTF-8 '$bin/tallywick-tui'"
send stop Enter
wait_for 10 "the strip" screen_has stop "ALG"
shell_pid=$(tm display-message -p -t stop '#{pane_pid}')
tui_pid=$(pgrep -P "$shell_pid" -f tallywick-tui | head -n 1)
[ -n "$tui_pid" ] || fail "no process of the program in the pane stop"
[ "$(tm display-message -p -t stop '#{alternate_on}')" = 1 ] || fail "the program draws outside the alternate screen"
kill -TSTP "$tui_pid"
stopped() { [ "$(cut -d' ' -f3 "/proc/$tui_pid/stat" 2>/dev/null)" = T ]; }
wait_for 10 "the program to stop" stopped
alternate_off() { [ "$(tm display-message -p -t stop '#{alternate_on}')" = 0 ]; }
wait_for 5 "the shell's own screen" alternate_off
type_in stop fg
send stop Enter
wait_for 10 "the strip again" screen_has stop "ALG"
type_in stop '6*7'; send stop Enter
expect_main stop 42
send stop C-q
wait_for 10 "the shell's prompt again" alternate_off

step "TERM=dumb, an unknown TERM, and no terminal: one line, status 2"
for term in dumb no-such-terminal; do
  open_pane "term-$term" 80 24 "TERM=$term '$bin/tallywick-tui' 2>'$tmp/$term.err'; echo \$? >'$tmp/$term.status'"
  wait_for 10 "the program to end" test -s "$tmp/$term.status"
  [ "$(cat "$tmp/$term.status")" = 2 ] || fail "TERM=$term: status $(cat "$tmp/$term.status")"
  [ "$(wc -l <"$tmp/$term.err")" = 1 ] || fail "TERM=$term: $(cat "$tmp/$term.err")"
done
"$bin/tallywick-tui" </dev/null >/dev/null 2>"$tmp/notty.err"
[ $? = 2 ] && [ "$(wc -l <"$tmp/notty.err")" = 1 ] || fail "without a terminal: $(cat "$tmp/notty.err")"

step "tallywick without a display starts the terminal program; --tui does too"
open_pane nodisplay 80 24 "env -u DISPLAY -u WAYLAND_DISPLAY $user_env LANG=C.UTF-8 '$bin/tallywick'"
wait_for 10 "the strip" screen_has nodisplay "ALG"
open_pane unreachable 80 24 "env -u WAYLAND_DISPLAY DISPLAY=:999 $user_env LANG=C.UTF-8 '$bin/tallywick'"
wait_for 10 "the strip" screen_has unreachable "ALG"
open_pane tuiflag 80 24 "env $user_env LANG=C.UTF-8 '$bin/tallywick' --tui"
wait_for 10 "the strip" screen_has tuiflag "ALG"
for name in nodisplay unreachable tuiflag; do send "$name" C-q; done

step "without UTF-8 the plot and the marks are ASCII"
start_tui ascii 100 30 LANG=C LC_ALL=C
type_in ascii 'g[x^2]'; send ascii Enter
wait_for 5 "the graph panel" screen_has ascii "Graph"
save_screen ascii graph-ascii
python3 -c 'import sys; t=open(sys.argv[1],encoding="utf-8").read(); sys.exit(any(ord(c)>127 and c not in "─│┌┐└┘" for c in t))' "$work/graph-ascii.txt" ||
  fail "non-ASCII characters on the screen in the C locale (see $work/graph-ascii.txt)"
screen_has ascii "RAD * ALG" || fail_with_screen ascii "the marks are not in ASCII"
grep -q '\*' "$work/graph-ascii.txt" || fail "no curve in ASCII"

step "hostile input: every byte, cut escape sequences, a 100 KB paste"
start_tui hostile 80 24
for byte in $(seq 0 255); do
  [ "$byte" = 17 ] && continue # Ctrl+q would end the program
  send_bytes hostile "$(printf '%02x' "$byte")"
done
send_bytes hostile 1b 5b            # ESC [
sleep 0.1
send_bytes hostile 1b 5b 32 30      # ESC [ 2 0: a paste start cut short
sleep 0.1
send_bytes hostile 1b 4f            # ESC O
sleep 0.1
send_bytes hostile 1b 5b 32 30 30 7e  # a paste that never ends
sleep 1
pane_dead hostile && fail "the program ended on hostile bytes"
python3 -c 'import sys; sys.stdout.write(("12345678+" * 12000)[:100000] + "\n7*6\n")' >"$tmp/paste.txt"
tm load-buffer -b big "$tmp/paste.txt"
tm paste-buffer -p -b big -t hostile   # bracketed
tm paste-buffer -b big -t hostile      # as typed keys
# Done when the program has read every byte of it from its terminal and the
# screen stays the same for a second. The screen alone stops changing once
# the line is full, and keys sent while bytes still wait would arrive glued
# to them (an Escape then reads as Alt with the next key).
hostile_tty=$(tm display-message -p -t hostile '#{pane_tty}')
unread() {
  python3 -c 'import fcntl, os, struct, sys, termios
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
print(struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0" * 4))[0])' "$hostile_tty"
}
settled() {
  [ "$(unread)" = 0 ] || return 1
  screen_of hostile >"$tmp/settle.1"
  sleep 1
  screen_of hostile >"$tmp/settle.2"
  cmp -s "$tmp/settle.1" "$tmp/settle.2" && [ "$(unread)" = 0 ]
}
wait_for 240 "the paste to be read and typed" settled
pane_dead hostile && fail "the program ended on a 100 KB paste"
# Still the calculator, with its line within bounds: Escape closes what the
# bytes opened, then a sum works (slowly under the sanitizers).
for k in 1 2 3 4 5 6; do send hostile Escape; sleep 0.1; done
if screen_has hostile "RPN"; then
  type_in hostile '`'
  wait_for 60 "algebraic mode" screen_has hostile "ALG"
fi
send_bytes hostile 1b 5b 45         # Clear
sleep 0.2
send_bytes hostile 1b 5b 45
type_in hostile '20+22'; send hostile Enter
expect_main hostile 42 60
send hostile C-q
wait_for 10 "the program to end" pane_dead hostile

step "the transcripts' key lines leave the same top value as the headless run"
# key NAME in a script as the terminal sends it.
replay() {
  local script=$1 name=$2
  local args=() line text
  headless=()
  while IFS= read -r line; do
    # quit ends both programs: compare the value it leaves behind.
    [ "$line" = "type quit" ] && break
    case "$line" in
      "type "*)
        text=${line#type }
        args+=(send-keys -t "$name" -l -- "$text" ';')
        headless+=("$line") ;;
      "key "*)
        case "${line#key }" in
          Return) args+=(send-keys -t "$name" Enter ';') ;;
          Enter) args+=(send-keys -t "$name" KPEnter ';') ;;
          Delete) args+=(send-keys -t "$name" BSpace ';') ;;
          Clear) args+=(send-keys -t "$name" -H 1b 5b 45 ';') ;;
          Pi) args+=(send-keys -t "$name" M-p ';') ;;
          Sqrt) args+=(send-keys -t "$name" M-v ';') ;;
          Backquote) args+=(send-keys -t "$name" -l '`' ';') ;;
          *) fail "no terminal key for '$line'" ;;
        esac
        headless+=("$line") ;;
    esac
  done <"$script"
  tm "${args[@]}" || fail "replaying $script"
}
for transcript in algebraic rpn; do
  start_tui "replay-$transcript" 200 30
  replay "$source_dir/tests/transcripts/$transcript.script" "replay-$transcript"
  expected=$( (printf '%s\n' "${headless[@]}"; printf 'tick 4\nshow\n') |
    timeout 20 "$bin/tallywick" --script - 2>/dev/null | sed -n 's/^stack1 "\(.*\)" [0-9.,]*$/\1/p' | tail -n 1)
  [ -n "$expected" ] || fail "the headless run of $transcript showed nothing"
  sleep 1.5 # an error message on the main line lasts two ticks of half a second
  expect_main "replay-$transcript" "$expected"
  echo "$transcript: top value '$expected' in both"
done

step "the session: kept across a restart, Up recalls, a second program keeps nothing"
start_tui kept 80 24
type_in kept '6*7'; send kept Enter
expect_main kept 42
type_in kept '2+3'; send kept Enter
expect_main kept 5
SESSION=kept start_tui second 160 24
wait_for 10 "the second program to say the session is held" screen_has second "the session is not kept"
send second C-q
send kept C-q
wait_for 10 "the first program to end" pane_dead kept
SESSION=kept start_tui restarted 80 24
expect_main restarted 5
send restarted Up
wait_for 10 "Up to recall the last line" screen_has restarted "2+3"
send restarted Up; send restarted Enter
expect_main restarted 42
send restarted C-q

step "a capture of the terminal for the README"
start_tui readme 80 26
type_in readme '2*(3+4)'; send readme Enter
type_in readme 'g[x^2]'; send readme Enter
send readme C-r
type_in readme 'sqrt(2)'
sleep 0.5
save_screen readme readme-capture
echo "PASS: terminal program"
