#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12, and nothing
# that is already there.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-webengine-dev libqt6opengl6-dev libgl-dev
  qt6-qpa-plugins libx11-dev libfontconfig-dev xvfb xauth x11-utils xdg-utils xdotool
  dbus dbus-daemon at-spi2-core python3-pyatspi openbox
  fonts-liberation fonts-dejavu-core
  dpkg-dev desktop-file-utils appstream libxml2-utils poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
