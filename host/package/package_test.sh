#!/usr/bin/env bash
# The package as a user's system gets it: built, unpacked, its entries valid, its dependencies
# naming the web engine's page program, and the packaged program passing its self-test.
set -euo pipefail
config=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$config" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/urokodel_*.deb)
dpkg-deb -x "$deb" "$work/root"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libqt6webenginecore6-bin* ]] || fail "no web engine page program in: $depends"
desktop-file-validate "$work/root/usr/share/applications/urokodel.desktop" || fail "the menu entry"
[ -s "$work/root/usr/share/icons/hicolor/scalable/apps/urokodel.svg" ] || fail "no icon"
report=$(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" "$work/root/usr/bin/urokodel" --selftest)
echo "$report"
[[ $report == *"ИТОГ: всё в порядке"* ]] || fail "the packaged program's self-test"
