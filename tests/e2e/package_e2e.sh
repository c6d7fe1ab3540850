#!/usr/bin/env bash
# The Debian package end to end: builds it with cpack from the build folder,
# reads its control fields, unpacks it into a scratch root with dpkg -x and
# checks that it holds exactly the files an installation needs, each usable
# where it lands: the programs run from there, the man page renders, the
# desktop entry and metainfo validate and name files the package holds, and
# the desktop program shows its strip under Xvfb with openbox.
#
#   tests/e2e/package_e2e.sh BINARY_DIR WORK_DIR
#
# BINARY_DIR is the configured and built build folder (it holds
# CPackConfig.cmake). WORK_DIR receives the package and its control fields.
# Exits 0 when every check passed, 1 on the first failure, 77 (skipped) when
# a tool is missing.
set -uo pipefail

bin=${1:?usage: package_e2e.sh BINARY_DIR WORK_DIR}
work=${2:?usage: package_e2e.sh BINARY_DIR WORK_DIR}
bin=$(cd "$bin" && pwd)

source "$(dirname "$0")/lib.sh"
require_tools cpack dpkg-deb dpkg-shlibdeps dpkg-query objdump ldd man identify \
  desktop-file-validate appstreamcli timeout Xvfb openbox xdotool xprop import convert

app_id=org.tallywick.Tallywick
icon_sizes=(16 22 24 32 48 64 128 256)
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$bin/CPackConfig.cmake")
[ -n "$version" ] || fail "no CPACK_PACKAGE_VERSION in $bin/CPackConfig.cmake"
programs=(tallywick tallywick-desktop)
[ -x "$bin/tallywick-tui" ] && programs+=(tallywick-tui)

step "cpack -G DEB builds one package"
timeout 120 cpack --config "$bin/CPackConfig.cmake" -G DEB -B "$tmp/cpack" >"$work/cpack.out" 2>&1 ||
  fail "cpack failed: $(tail -n 5 "$work/cpack.out")"
debs=("$tmp"/cpack/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made ${#debs[@]} packages: ${debs[*]}"
deb="$work/$(basename "${debs[0]}")"
cp "${debs[0]}" "$deb"
[ "$(basename "$deb")" = "tallywick_${version}_$(dpkg --print-architecture).deb" ] ||
  fail "package named $(basename "$deb")"

step "control fields"
dpkg-deb -I "$deb" >"$work/control.txt" || fail "dpkg-deb -I cannot read the package"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tallywick ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Section)" = math ] || fail "Section: $(field Section)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
[ -n "$depends" ] || fail "no Depends"
# The package names in Depends, without versions, alternatives one a line.
tr ',|' '\n\n' <<<"$depends" | sed 's/([^)]*)//; s/ //g' >"$tmp/depends"

step "Depends names the package of every library the programs load"
# The package holding a file: dpkg's database may name it with or without
# /usr (merged /usr), by the path the loader uses or the one it links to.
package_of() {
  local real candidate
  real=$(readlink -f "$1")
  for candidate in "$1" "$real" "${1#/usr}" "${real#/usr}" "/usr$1" "/usr$real"; do
    # Read whole: a reader that stops early would fail the pipe (pipefail).
    dpkg-query -S "$candidate" >"$tmp/owners" 2>/dev/null || continue
    sed -n '1s/[:,].*//p' "$tmp/owners"
    return
  done
}
# The package that holds each shared library a program needs, as the
# dynamic loader finds it on this machine, must be a dependency.
for program in "${programs[@]}"; do
  for lib in $(objdump -p "$bin/$program" | awk '$1 == "NEEDED" { print $2 }'); do
    path=$(ldd "$bin/$program" | awk -v lib="$lib" '$1 == lib { print $3 }')
    [ -n "$path" ] || fail "$program: $lib is not found by ldd"
    owner=$(package_of "$path")
    [ -n "$owner" ] || fail "$program: no Debian package holds $lib ($path)"
    grep -qxF "$owner" "$tmp/depends" ||
      fail "$program needs $lib from $owner, which Depends does not name: $depends"
  done
done

step "every entry belongs to root and nothing is writable by others"
dpkg-deb -c "$deb" >"$work/contents.txt" || fail "dpkg-deb -c cannot list the package"
awk '$2 != "root/root" || substr($1, 9, 1) == "w" || substr($1, 6, 1) == "w"' \
  "$work/contents.txt" >"$tmp/bad-entries"
[ ! -s "$tmp/bad-entries" ] || fail "entries with other owners or write permissions: $(cat "$tmp/bad-entries")"

step "dpkg -x: exactly the expected files"
root="$tmp/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg -x failed"
{
  for program in "${programs[@]}"; do
    echo "usr/bin/$program"
    echo "usr/share/man/man1/$program.1.gz"
  done
  echo "usr/share/applications/$app_id.desktop"
  echo "usr/share/metainfo/$app_id.metainfo.xml"
  for size in "${icon_sizes[@]}"; do echo "usr/share/icons/hicolor/${size}x$size/apps/$app_id.png"; done
  echo "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
  echo usr/share/lintian/overrides/tallywick
  for doc in README.md LICENSE copyright changelog.gz docs/screenshot.png docs/strip.png; do
    echo "usr/share/doc/tallywick/$doc"
  done
} | sort >"$work/expected-files.txt"
(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$work/files.txt"
diff -u "$work/expected-files.txt" "$work/files.txt" >"$work/files.diff" ||
  fail "the package's files differ from the expected ones: $(cat "$work/files.diff")"

step "the programs run from the scratch root"
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_STATE_HOME="$tmp/state"
export XDG_RUNTIME_DIR="$tmp/runtime" DBUS_SESSION_BUS_ADDRESS=disabled:
for program in "${programs[@]}"; do
  timeout 10 "$root/usr/bin/$program" --help >"$work/$program-help.out" 2>&1 ||
    fail "$program --help from the package: status $?"
  grep -q "$program" "$work/$program-help.out" || fail "$program --help does not name the program"
done
[ "$(timeout 10 "$root/usr/bin/tallywick" -e '2*(3+4)')" = 14 ] || fail "tallywick -e '2*(3+4)' from the package"
# Without a display, tallywick hands over to the desktop program beside it
# (PATH does not lead to the build folder), which says there is no display.
timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY PATH=/usr/bin:/bin "$root/usr/bin/tallywick" \
  </dev/null >"$work/no-display.out" 2>"$work/no-display.err"
status=$?
[ $status -eq 2 ] || fail "tallywick without a display: status $status"
grep -qi 'display' "$work/no-display.err" || fail "tallywick without a display: $(cat "$work/no-display.err")"
grep -q 'cannot start' "$work/no-display.err" && fail "tallywick did not find tallywick-desktop beside it"

step "the man pages render without warnings, the others as the main one"
man_dir="$root/usr/share/man"
render() { (cd "$man_dir" && LC_ALL=C.UTF-8 MANWIDTH=80 timeout 20 man --warnings -l "$1"); }
render man1/tallywick.1.gz >"$work/man.txt" 2>"$work/man.err" || fail "man -l tallywick.1.gz failed"
[ ! -s "$work/man.err" ] || fail "man page warnings: $(cat "$work/man.err")"
grep -q '^OPTIONS' "$work/man.txt" || fail "the man page has no OPTIONS section"
for program in "${programs[@]}"; do
  [ "$program" = tallywick ] && continue
  render "man1/$program.1.gz" >"$work/$program-man.txt" 2>&1 || fail "man -l $program.1.gz failed"
  cmp -s "$work/man.txt" "$work/$program-man.txt" || fail "man $program shows another page"
done

step "the icons: each PNG as large as its folder says, the SVG square"
for size in "${icon_sizes[@]}"; do
  png="$root/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png"
  [ "$(identify -format '%m %wx%h' "$png")" = "PNG ${size}x$size" ] ||
    fail "$png is $(identify -format '%m %wx%h' "$png")"
done
grep -q 'viewBox="0 0 64 64"' "$root/usr/share/icons/hicolor/scalable/apps/$app_id.svg" ||
  fail "the SVG icon has no square view box"

step "the desktop entry and the metainfo validate and name what the package holds"
entry="$root/usr/share/applications/$app_id.desktop"
metainfo="$root/usr/share/metainfo/$app_id.metainfo.xml"
desktop-file-validate "$entry" >"$work/desktop-file-validate.out" 2>&1 ||
  fail "desktop-file-validate: $(cat "$work/desktop-file-validate.out")"
timeout 60 appstreamcli validate --no-net "$metainfo" >"$work/appstreamcli.out" 2>&1 ||
  fail "appstreamcli validate: $(cat "$work/appstreamcli.out")"
entry_value() { sed -n "s/^$1=//p" "$entry"; }
for key in Exec TryExec; do
  command=$(entry_value "$key" | cut -d' ' -f1)
  [ -x "$root/usr/bin/$command" ] || fail "$key=$command is not a program of the package"
done
[ "$(entry_value Icon)" = "$app_id" ] || fail "Icon=$(entry_value Icon), not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $app_id.desktop"
sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$metainfo" | sort >"$tmp/provided"
printf '%s\n' "${programs[@]}" | sort >"$tmp/programs"
cmp -s "$tmp/provided" "$tmp/programs" ||
  fail "the metainfo provides $(tr '\n' ' ' <"$tmp/provided"), the package holds $(tr '\n' ' ' <"$tmp/programs")"

step "the packaged desktop program shows its strip, with the window class the entry names"
start_desktop 800x500
bin="$root/usr/bin" start_program
strip=$(visible_window "$program" '^Tallywick$')
[ "$(readlink "/proc/$program/exe")" = "$root/usr/bin/tallywick-desktop" ] ||
  fail "the strip belongs to $(readlink "/proc/$program/exe")"
window_class=$(x xprop -id "$strip" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"$/\1/p')
[ "$window_class" = "$(entry_value StartupWMClass)" ] ||
  fail "the strip's window class is $window_class, the entry's StartupWMClass $(entry_value StartupWMClass)"
x xprop -id "$strip" _NET_WM_ICON >"$tmp/window-icon" || fail "xprop cannot read the strip's icon"
grep -q 'Icon (16 x 16)' "$tmp/window-icon" || fail "the strip has no 16 px window icon"
x import -window root "$work/packaged-program.png"

# Debian's own package checker, where it is installed (it is large, so the
# test does not ask for it): no error and no warning.
if command -v lintian >/dev/null; then
  step "lintian: no error or warning"
  timeout 240 lintian --fail-on error,warning "$deb" >"$work/lintian.out" 2>&1 ||
    fail "lintian: $(grep -E '^[EW]:' "$work/lintian.out")"
else
  step "lintian is not installed: its checks are left out"
fi

echo "PASS: $(basename "$deb"), ${#programs[@]} programs, $(wc -l <"$work/files.txt") files"
