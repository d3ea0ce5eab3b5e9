#!/usr/bin/env bash
# Runs a command with a fresh GNOME keyring of its own, unlocked with a test password. Call it
# inside a private session bus: dbus-run-session -- bash tools/with-keyring.sh COMMAND...
set -euo pipefail
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# The keyring files go to a throw-away home; the daemon ends with the session bus.
HOME="$home" XDG_DATA_HOME="$home/.local/share" gnome-keyring-daemon --unlock --components=secrets <<<"test-password" >/dev/null
"$@"
