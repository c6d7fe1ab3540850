#!/usr/bin/env bash
# with_mock_portal.sh SCHEME COMMAND...: runs COMMAND on a private session
# bus (dbus-run-session) where mock_portal.py answers color-scheme SCHEME.
# Exits with COMMAND's status; 77 (skip) when the bus tools or python3-dbus
# with GLib are missing.
set -u
if [ -z "${TALLYWICK_PRIVATE_BUS:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "SKIP: dbus-run-session is missing"; exit 77; }
  TALLYWICK_PRIVATE_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
scheme=$1
shift
/usr/bin/python3 -c 'import dbus, dbus.mainloop.glib; from gi.repository import GLib' 2>/dev/null ||
  { echo "SKIP: python3-dbus and python3-gi are needed"; exit 77; }
command -v dbus-send >/dev/null || { echo "SKIP: dbus-send is missing"; exit 77; }

/usr/bin/python3 "$here/mock_portal.py" "$scheme" &
portal=$!
trap 'kill $portal 2>/dev/null; wait $portal 2>/dev/null' EXIT
portal_ready() {
  timeout 5 dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.portal.Desktop 2>/dev/null |
    grep -q 'boolean true'
}
deadline=$((SECONDS + 20))
until portal_ready; do
  kill -0 $portal 2>/dev/null || { echo "the mock portal ended" >&2; exit 1; }
  [ $SECONDS -lt $deadline ] || { echo "the mock portal did not come up in 20 s" >&2; exit 1; }
  sleep 0.1
done
"$@"
