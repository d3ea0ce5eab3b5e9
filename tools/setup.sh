#!/usr/bin/env bash
# Installs what the build and the tests need; safe to run again (does nothing when all is there).
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=""
[ "$(id -u)" = 0 ] || SUDO="sudo"

APT_PKGS=(
  build-essential cmake pkg-config
  libboost1.81-dev libsodium-dev libssl-dev nlohmann-json3-dev libcurl4-openssl-dev libzip-dev
  libgtest-dev libgmock-dev
  qt6-base-dev qt6-webengine-dev qt6-webchannel-dev qtkeychain-qt6-dev libgl-dev
  qt6-translations-l10n libqt6svg6 poppler-utils qpdf tesseract-ocr tesseract-ocr-rus libsimdjson-dev desktop-file-utils
  xvfb xauth dbus dbus-x11 gnome-keyring xdotool python3-xlib imagemagick fonts-dejavu-core fonts-noto-color-emoji
  nodejs npm
  libsqlite3-dev libpqxx-dev postgresql nginx-light
  chromium
  python3-dateutil python3-icalendar
)

missing=()
for p in "${APT_PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# nodejs/npm may come from elsewhere than Debian: accept working commands
if command -v node >/dev/null && command -v npm >/dev/null; then
  tmp=(); for p in "${missing[@]}"; do [[ "$p" == nodejs || "$p" == npm ]] || tmp+=("$p"); done
  missing=("${tmp[@]}")
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

for dir in tools/buildweb tests/e2e web; do
  if [ -f "$dir/package.json" ] && [ ! -d "$dir/node_modules" -o "$dir/package-lock.json" -nt "$dir/node_modules" ]; then
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error && touch node_modules)
  fi
done
