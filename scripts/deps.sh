#!/bin/sh
# Installs the Debian packages the game and its tests need, only when one is missing.
set -e
PKGS="cmake ninja-build ccache g++ pkg-config \
 qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev libqt6svg6 libqt6opengl6-dev \
 libxrandr-dev libx11-dev libbenchmark-dev \
 gstreamer1.0-plugins-base gstreamer1.0-plugins-good \
 fonts-liberation2 fonts-comic-neue fonts-dejavu-core \
 xvfb xauth x11-xserver-utils tigervnc-standalone-server pulseaudio pulseaudio-utils"
MISSING=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || MISSING="$MISSING $p"
done
if [ -n "$MISSING" ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends $MISSING
fi
