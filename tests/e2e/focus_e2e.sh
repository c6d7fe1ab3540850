#!/usr/bin/env bash
# The keyboard focus end to end, on a real X server (Xvfb, openbox, xdotool):
# a random but reproducible sequence of what moves the focus between the
# program's windows and another program (an xterm): clicks on the strip, on
# the tool windows and on the xterm, the hot key both ways, the tool windows'
# shortcuts, Ctrl+w, Escape, Ctrl+h and Ctrl+b, the Bounds… button, and the
# window manager activating or focusing a window itself. After every action:
#
#   - the focus is where the program's rules put it (the strip after the hot
#     key, a click on the strip or closing the window that had the keyboard;
#     an opened window; the xterm after hiding), and the X input focus is the
#     window the window manager calls active;
#   - the activity dot on the strip (its pixels) and the last activity line
#     the program printed both say whether that window is the program's, and
#     the program printed one line for a change of activity, none otherwise;
#   - the tool windows on screen are the ones the rules leave there;
#   - a number typed next arrives where the focus is: on the program's command
#     line (Return, then Ctrl+c puts it on the clipboard), in the xterm (a raw
#     `cat` into a file), or in a field of Preferences or Bounds (neither of
#     the others sees it).
#
#   tests/e2e/focus_e2e.sh BINARY_DIR WORK_DIR
#
# FOCUS_SEED picks the sequence (printed; default: from the clock),
# FOCUS_STEPS its length (default 200), FOCUS_ACTIONS a fixed list of actions
# instead (names as printed). steps.log in WORK_DIR has every step. Exits 0
# when every step passed, 1 on the first failure (failure.png), 77 when a
# tool is missing.
set -uo pipefail

bin=${1:?usage: focus_e2e.sh BINARY_DIR WORK_DIR}
work=${2:?usage: focus_e2e.sh BINARY_DIR WORK_DIR}
bin=$(cd "$bin" && pwd)
seed=${FOCUS_SEED:-$(($(date +%s%N) / 1000 % 1000000))}
count=${FOCUS_STEPS:-200}
fixed=${FOCUS_ACTIONS:-}

source "$(dirname "$0")/lib.sh"
require_tools Xvfb openbox xdotool xclip xprop xwininfo import xterm timeout
echo "seed $seed (FOCUS_SEED=$seed reproduces this run)"
log="$work/steps.log"

start_desktop 1024x768

# --- the other program: everything typed into it lands in a file -------------

typed="$work/xterm.typed"
: >"$typed"
xterm -geometry 60x5+10+662 -title other-client \
  -e sh -c 'stty raw -echo; exec cat >"$1"' sh "$typed" >"$work/xterm.out" 2>&1 &
other=$!
started+=("$other")
wait_for 20 "the xterm window" has_visible_window "$other" '^other-client$'
xterm_id=$(visible_window "$other" '^other-client$')
x xdotool windowactivate "$xterm_id" 2>/dev/null
wait_for 10 "the xterm to have the focus" active_is "$other"

# --- the program ----------------------------------------------------------

env HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_STATE_HOME="$tmp/state" \
  XDG_RUNTIME_DIR="$tmp/runtime" \
  "$bin/tallywick-desktop" >"$work/tallywick.out" 2>"$work/tallywick.err" &
program=$!
started+=("$program")
strip_shown() {
  exited "$program" && fail "the program ended before showing its strip"
  has_visible_window "$program" '^Tallywick$'
}
wait_for 20 "the status strip" strip_shown
strip_id=$(visible_window "$program" '^Tallywick$')
file_has_line "$work/tallywick.out" 'HotKey created with OSStatus: 0' ||
  fail "the hot key was not registered"

# --- looking at the desktop -----------------------------------------------

declare -A window_id # tool window title -> X window, when last seen
tools=(Preferences Units Bounds Graph Tape)

# The X window of a title (the strip: Tallywick; the xterm: xterm).
id_of() {
  case $1 in
  xterm) echo "$xterm_id" ;;
  strip) echo "$strip_id" ;;
  *) echo "${window_id[$1]:-}" ;;
  esac
}
# Looks at the program's windows on screen: visible holds their ids, and
# window_id learns the title of each one seen for the first time.
visible=" "
learn_windows() {
  local id name
  visible=" $(x xdotool search --all --onlyvisible --pid "$program" --name '.' 2>/dev/null | tr '\n' ' ') "
  for id in $visible; do
    [ "$id" = "$strip_id" ] && continue
    [[ " ${window_id[*]} " == *" $id "* ]] && continue
    name=$(x xdotool getwindowname "$id" 2>/dev/null)
    [[ " ${tools[*]} " == *" $name "* ]] && window_id[$name]=$id
  done
}
title_of() {
  local id=$1 t
  [ "$id" = "$xterm_id" ] && { echo xterm; return; }
  [ "$id" = "$strip_id" ] && { echo strip; return; }
  for t in "${tools[@]}"; do [ "${window_id[$t]:-}" = "$id" ] && { echo "$t"; return; }; done
  echo "${id:-none}"
}
# Decimal window ids, as xdotool prints them.
active_id() { x xdotool getactivewindow 2>/dev/null; }
focus_id() { x xdotool getwindowfocus 2>/dev/null; }
# The tool windows on screen (as learn_windows saw them), sorted by title.
shown_tools() {
  local t
  for t in "${tools[@]}"; do
    [ -n "${window_id[$t]:-}" ] && [[ $visible == *" ${window_id[$t]} "* ]] && echo "$t"
  done
}
# The activity dot: green pixels on the strip mean active, none inactive.
dot() {
  local green
  green=$(x import -window "$strip_id" -depth 8 txt:- 2>/dev/null |
    awk -F'[(),]' 'NR > 1 && $4 > $3 + 40 && $4 > $5 + 40 { n++ } END { print n + 0 }')
  [ "$green" -ge 20 ] && echo 1 || echo 0
}
# The last activity line the program printed; 0 before the first.
flag() { grep -x '[01]' "$work/tallywick.out" | tail -n 1 | grep . || echo 0; }
flag_lines() { grep -cx '[01]' "$work/tallywick.out"; }
typed_digits() { tr -cd '0-9' <"$typed"; }
clipboard() { x xclip -o -selection clipboard 2>/dev/null; }

# --- the rules, as the user sees them -------------------------------------

focus=xterm   # where the keyboard should be: xterm, strip or a tool window
order=()      # tool windows on screen, front (key window) first
hidden=()     # what hiding put away, front first
escapes=0     # Escape characters typed on the command line
xterm_expect= # digits the xterm should have received
number=1000   # the next number typed

in_order() {
  local t
  for t in "${order[@]}"; do [ "$t" = "$1" ] && return 0; done
  return 1
}
without() {
  local t keep=()
  for t in "${order[@]}"; do [ "$t" = "$1" ] || keep+=("$t"); done
  order=("${keep[@]}")
}
to_front() {
  without "$1"
  order=("$1" "${order[@]}")
}
active() { [ "$focus" != xterm ]; }
# Keys reach the calculator at the strip and in Units, Graph and Tape.
calculator_has_keys() { [ "$focus" = strip ] || [ "$focus" = Units ] || [ "$focus" = Graph ] || [ "$focus" = Tape ]; }
fields_have_keys() { [ "$focus" = Preferences ] || [ "$focus" = Bounds ]; }
come_back() {
  order=("${order[@]}" "${hidden[@]}")
  hidden=()
}
hide() {
  hidden=("${order[@]}")
  order=()
  focus=xterm
}
# Closing the key window: a window that had the keyboard hands it to the strip.
close_front() {
  [ ${#order[@]} -gt 0 ] || return
  local closing=${order[0]}
  without "$closing"
  [ "$focus" = "$closing" ] && focus="strip"
}
toggle() {
  if in_order "$1"; then
    without "$1"
    [ "$focus" = "$1" ] && focus="strip"
  else
    to_front "$1"
    focus=$1
  fi
}

# --- actions ----------------------------------------------------------------

# Points of a window to click at, from its top-left corner: labels, the plot,
# the tape, never a control (Bounds… is an action of its own).
click_points() {
  case $1 in
  Preferences) echo "40 30 40 75" ;;
  Units) echo "40 28 40 64 40 100" ;;
  Bounds) echo "30 31 160 31 30 67 160 67" ;;
  Graph) echo "120 90 40 30 200 30 40 150 200 150" ;;
  Tape) echo "160 120 40 30 280 30 40 200 280 200" ;;
  xterm) echo "30 15 120 15 210 15 300 15 30 45 120 45 210 45 300 45" ;;
  bounds-button) echo "56 201 20 195 95 210" ;;
  esac
}
# geometry WINDOW: left top width height of its inside.
geometry() {
  x xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}
# frame WINDOW: left top right bottom of it with the window manager's frame.
frame() {
  local g e
  read -r -a g <<<"$(geometry "$1")"
  read -r -a e <<<"$(x xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ,)"
  [ ${#e[@]} -eq 4 ] || e=(0 0 0 0) # left right top bottom
  echo $((g[0] - e[0])) $((g[1] - e[2])) $((g[0] + g[2] + e[1])) $((g[1] + g[3] + e[3]))
}
# The frames of the windows stacked above WINDOW, one a line.
frames_above() {
  local id seen=
  for id in $(x xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*# //p' | tr -d ,); do
    id=$((id))
    if [ -n "$seen" ]; then frame "$id"; fi
    [ "$id" = "$1" ] && seen=1
  done
}
click_at() { x xdotool mousemove "$1" "$2" click 1 || fail "xdotool click at $1,$2"; }
# click_window TITLE [POINTS]: clicks the first of the window's points that
# no other window covers; answers 1 (clicking nothing) when all are covered.
click_window() {
  local id g p covered px py r k
  id=$(id_of "$1")
  read -r -a g <<<"$(geometry "$id")"
  read -r -a p <<<"${2:-$(click_points "$1")}"
  covered=$(frames_above "$id")
  for ((k = 0; k < ${#p[@]}; k += 2)); do
    px=$((g[0] + p[k])) py=$((g[1] + p[k + 1]))
    r=$(awk -v x="$px" -v y="$py" '$1 <= x && x < $3 && $2 <= y && y < $4 { print "covered"; exit }' <<<"$covered")
    if [ -z "$r" ]; then
      click_at "$px" "$py"
      return 0
    fi
  done
  return 1
}
strip_center() {
  local g
  read -r -a g <<<"$(geometry "$strip_id")"
  echo $((g[0] + g[2] / 2)) $((g[1] + g[3] / 2))
}

activate_instead() {
  echo "  covered: activated instead" >>"$log"
  x xdotool windowactivate "$(id_of "$1")" 2>/dev/null
}
graph_active() {
  problem="the plot window did not come forward"
  [ "$(active_id)" = "$(id_of Graph)" ]
}

# Carries out an action and applies the rules to the model.
act() {
  local action=$1 target=${1#*:}
  case $action in
  click-strip)
    read -r -a center <<<"$(strip_center)"
    click_at "${center[@]}"
    active || come_back
    focus="strip"
    ;;
  click-xterm)
    # Covered by the program's windows, it is brought forward instead.
    click_window xterm || activate_instead xterm
    focus=xterm
    ;;
  click:*)
    click_window "$target" || activate_instead "$target"
    focus=$target
    to_front "$target"
    ;;
  bounds-button) # Bounds… in the plot window: the window comes forward, then the button acts
    if ! click_window Graph "$(click_points bounds-button)"; then
      activate_instead Graph
      wait_until 10 graph_active
      click_window Graph "$(click_points bounds-button)" || step_fail "Bounds… covered"
    fi
    to_front Graph
    focus=Graph
    toggle Bounds
    ;;
  activate:* | focus:*)
    if [ "${action%%:*}" = activate ]; then
      x xdotool windowactivate "$(id_of "$target")" 2>/dev/null
    else
      x xdotool windowfocus "$(id_of "$target")" 2>/dev/null
    fi
    case $target in
    xterm) ;;
    strip) active || come_back ;;
    *) to_front "$target" ;;
    esac
    focus=$target
    ;;
  hotkey)
    key ctrl+Escape
    if active; then
      hide
    else
      come_back
      focus="strip"
    fi
    ;;
  ctrl+g | ctrl+k | ctrl+r | ctrl+semicolon | ctrl+w | ctrl+h | ctrl+b | Escape)
    key "$action"
    if calculator_has_keys; then
      case $action in
      ctrl+g) toggle Graph ;;
      ctrl+k) toggle Units ;;
      ctrl+r) toggle Tape ;;
      ctrl+semicolon)
        to_front Preferences
        focus=Preferences
        ;;
      ctrl+h | ctrl+b) hide ;;
      ctrl+w) close_front ;;
      Escape)
        if [ ${#order[@]} -gt 0 ]; then close_front; else escapes=$((escapes + 1)); fi
        ;;
      esac
    elif fields_have_keys; then
      # The fields keep every key but Escape and Ctrl+w.
      case $action in ctrl+w | Escape) close_front ;; esac
    fi
    ;;
  *) fail "unknown action $action" ;;
  esac
}

# The actions that make sense now, each once per unit of its weight.
choices() {
  local t
  echo click-strip click-strip click-xterm click-xterm hotkey hotkey hotkey \
    ctrl+g ctrl+g ctrl+k ctrl+k ctrl+r ctrl+r ctrl+semicolon ctrl+w ctrl+w Escape Escape ctrl+h ctrl+b \
    activate:xterm activate:strip focus:xterm focus:strip
  for t in "${order[@]}"; do echo "click:$t activate:$t focus:$t"; done
  # The button only while the program is active: a click that activates the
  # program may or may not reach the button, as the desktop delivers it.
  if active && in_order Graph; then echo bounds-button; fi
}

rng=$seed
random() { # random N: a number from 0 to N-1 in $pick
  rng=$(((rng * 1103515245 + 12345) % 2147483648))
  pick=$(((rng / 65536) % $1))
}

# --- checks -------------------------------------------------------------------

step_fail() { fail "step $step ($action) of seed $seed: $*"; }
now_active() { active && echo 1 || echo 0; }
problem=
check_focus() {
  problem=
  learn_windows
  local want have
  want=$(id_of "$focus")
  have=$(active_id)
  [ "$have" = "$want" ] || {
    problem="active window $(title_of "$have"), expected $focus"
    return 1
  }
  [ "$(focus_id)" = "$have" ] || {
    problem="X input focus on $(title_of "$(focus_id)") while $(title_of "$have") is active"
    return 1
  }
}
check_activity() {
  problem=
  local want=0 d f
  active && want=1
  d=$(dot)
  f=$(flag)
  if [ "$d" != "$want" ] || [ "$f" != "$want" ]; then
    problem="focus on $focus, dot $d, printed $f"
    return 1
  fi
}
check_windows() {
  problem=
  learn_windows
  local want have
  want=$(printf '%s\n' "${order[@]}" | grep . | sort | tr '\n' ' ')
  have=$(shown_tools | sort | tr '\n' ' ')
  [ "$want" = "$have" ] || {
    problem="tool windows on screen: [$have], expected [$want]"
    return 1
  }
}
# wait_until SECONDS CHECK: runs CHECK until it passes; fails with its problem.
wait_until() {
  local deadline=$((SECONDS + $1))
  until $2; do
    [ $SECONDS -lt $deadline ] || step_fail "$problem"
    sleep 0.05
  done
}

clipboard_is_number() {
  problem="the command line did not evaluate $number (clipboard: $(clipboard))"
  [ "$(clipboard)" = "$number" ]
}
xterm_has_digits() {
  problem="the xterm has digits $(typed_digits), expected $xterm_expect"
  [ "$(typed_digits)" = "$xterm_expect" ]
}

# Types the next number where the focus is and sees where it arrived.
check_typing() {
  number=$((number + 1))
  if calculator_has_keys; then
    local k
    for ((k = 0; k < escapes; k++)); do key BackSpace; done
    escapes=0
    x xdotool type --delay 20 "$number" || fail "xdotool typing $number"
    x xdotool key --delay 20 Return ctrl+c || fail "xdotool key Return ctrl+c"
    wait_until 5 clipboard_is_number
  elif [ "$focus" = xterm ]; then
    x xdotool type --delay 20 "$number" || fail "xdotool typing $number"
    xterm_expect+=$number
    wait_until 5 xterm_has_digits
  else
    # A field of Preferences or Bounds: only the digit, no Return (which
    # would apply the bounds). The next number on the command line shows
    # whether it leaked there.
    x xdotool type --delay 20 "${number: -1}" || fail "xdotool typing ${number: -1}"
  fi
  xterm_has_digits || step_fail "$problem"
}

# --- the run ------------------------------------------------------------------

step=0
action=start
wait_until 10 check_focus
wait_until 10 check_activity
check_typing

if [ -n "$fixed" ]; then read -r -a actions <<<"$fixed"; else actions=(); fi
total=$count
[ -n "$fixed" ] && total=${#actions[@]}
began=$SECONDS
for ((step = 1; step <= total; step++)); do
  if [ -n "$fixed" ]; then
    action=${actions[step - 1]}
  else
    read -r -a options <<<"$(choices | tr '\n' ' ')"
    random ${#options[@]}
    action=${options[pick]}
  fi
  echo "step $step: $action" >>"$log"
  lines=$(flag_lines)
  was_active=$(now_active)
  started_at=$(date +%s%N)
  act "$action"
  echo "  expect focus $focus, windows [${order[*]}], hidden [${hidden[*]}]" >>"$log"
  wait_until 10 check_focus
  wait_until 5 check_windows
  wait_until 5 check_activity
  sleep 0.1 # nothing moves on by itself: a new activity line would say so
  check_focus || step_fail "$problem"
  [ "$(flag)" = "$(now_active)" ] || step_fail "printed $(flag) later"
  # One line for a change of activity, none otherwise: no flicker on the way.
  [ "$(flag_lines)" -eq $((lines + (was_active != $(now_active)))) ] ||
    step_fail "activity lines $(grep -x '[01]' "$work/tallywick.out" | tail -n +$((lines + 1)) | tr '\n' ' ')"
  check_typing
  echo "  $((($(date +%s%N) - started_at) / 1000000)) ms" >>"$log"
  if ((step % 50 == 0)); then echo "== $step steps, $((SECONDS - began)) s"; fi
done

exited "$program" && fail "the program ended"
echo "PASS: $total focus actions (seed $seed) in $((SECONDS - began)) s"
