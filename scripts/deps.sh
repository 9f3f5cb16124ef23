#!/bin/sh
# Installs the Debian packages that the README's commands use, only when one
# is missing:
#   building         cmake ninja-build ccache g++ pkg-config, Qt 6 (base with
#                    its rcc and moc, multimedia, svg), XRandR and X11 for the
#                    display switch, XCB for the start-up benchmark,
#                    Google Benchmark for bench_reels, dbus-run-session to
#                    run bench_startup without a desktop session
#   the game         the GStreamer plugins the media back end needs, the fonts
#                    the captions and the art are drawn with
#   the test pass    Xvnc for the real-window run, PulseAudio and pactl for
#                    its null sink, Xvfb for the program test that ends the
#                    game's own X server under it
# As root it runs apt-get itself, otherwise through sudo; without sudo it
# says what to run.
set -e
PKGS="cmake ninja-build ccache g++ pkg-config \
 qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev libqt6svg6 \
 libxrandr-dev libx11-dev libxcb1-dev libbenchmark-dev dbus-daemon \
 gstreamer1.0-plugins-base gstreamer1.0-plugins-good \
 fonts-liberation2 fonts-comic-neue fonts-dejavu-core \
 tigervnc-standalone-server pulseaudio pulseaudio-utils xvfb"
MISSING=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || MISSING="$MISSING $p"
done
[ -z "$MISSING" ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=sudo
  else
    echo "These packages are missing:$MISSING" >&2
    echo "Install them as root, then run this command again:" >&2
    echo "  apt-get update && apt-get install -y --no-install-recommends$MISSING" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends $MISSING
