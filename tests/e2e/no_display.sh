#!/usr/bin/env bash
# Without any display, `tallywick` (no arguments) explains in one line on
# standard error that there is nothing to show the strip on, and exits with
# status 2; the command-line mode still works there. Without tallywick-desktop
# it says that, also in one line with status 2. Standard input is not a
# terminal here: on a terminal the terminal program would start instead
# (tui_e2e.sh).
#
#   tests/e2e/no_display.sh PATH_TO_TALLYWICK
set -uo pipefail
tallywick=${1:?usage: no_display.sh PATH_TO_TALLYWICK}
err=$(mktemp)
trap 'rm -f "$err"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

out=$(timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$tallywick" 2>"$err" </dev/null)
status=$?
[ "$status" -eq 2 ] || fail "exit status $status, expected 2 (stderr: $(cat "$err"))"
[ -z "$out" ] || fail "standard output not empty: $out"
[ "$(wc -l <"$err")" -eq 1 ] || fail "expected one line on standard error, got: $(cat "$err")"
grep -q '^tallywick: no display' "$err" || fail "unexpected message: $(cat "$err")"

# A display that refuses the connection is no display either.
timeout 20 env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:999 "$tallywick" 2>"$err" >/dev/null </dev/null
status=$?
[ "$status" -eq 2 ] && [ "$(wc -l <"$err")" -eq 1 ] ||
  fail "DISPLAY=:999: status $status, stderr: $(cat "$err")"

out=$(timeout 20 env -u DISPLAY "$tallywick" -e '2*(3+4)' 2>&1)
[ "$out" = 14 ] || fail "tallywick -e without a display printed: $out"

# Neither beside tallywick nor on PATH: one line, status 2.
alone=$(mktemp -d)
trap 'rm -f "$err"; rm -rf "$alone"' EXIT
cp "$tallywick" "$alone/tallywick"
timeout 20 env PATH=/nonexistent "$alone/tallywick" 2>"$err" >/dev/null </dev/null
status=$?
[ "$status" -eq 2 ] && [ "$(wc -l <"$err")" -eq 1 ] && grep -q 'cannot start the desktop program' "$err" ||
  fail "without tallywick-desktop: status $status, stderr: $(cat "$err")"
echo "PASS: no display"
