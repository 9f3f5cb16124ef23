#!/bin/sh
# Builds everything and runs every test twice: offscreen without a display or
# an audio server, then on a real X server (Xvnc) with a PulseAudio null sink.
set -e
cd "$(dirname "$0")/.."
./scripts/build.sh
JOBS=$(nproc 2>/dev/null || echo 2)
TMP=$(mktemp -d)
cleanup() {
  [ -n "$XVNC_PID" ] && kill "$XVNC_PID" 2>/dev/null || true
  [ -n "$PULSE_RUNTIME" ] && XDG_RUNTIME_DIR="$PULSE_RUNTIME" pulseaudio --kill 2>/dev/null || true
  rm -rf "$TMP"
}
trap cleanup EXIT INT TERM

echo "== tests offscreen =="
mkdir -p "$TMP/off-runtime" "$TMP/off-config" "$TMP/off-home"
chmod 700 "$TMP/off-runtime"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
  XDG_RUNTIME_DIR="$TMP/off-runtime" XDG_CONFIG_HOME="$TMP/off-config" HOME="$TMP/off-home" \
  ctest --test-dir build --output-on-failure -j "$JOBS"

echo "== tests on X (Xvnc) with a PulseAudio null sink =="
DISP=:$(( ( $$ % 400 ) + 100 ))
while [ -e "/tmp/.X11-unix/X${DISP#:}" ] || [ -e "/tmp/.X${DISP#:}-lock" ]; do
  DISP=:$(( ${DISP#:} + 1 ))
done
# -noreset: an X server resets whenever its last client has gone (between
# two tests, or two runs of a benchmark), and a test that connects during the
# reset is ended by Qt with SIGABRT ("could not connect to display").
Xvnc "$DISP" -noreset -geometry 1024x768 -depth 24 -SecurityTypes None -localhost -rfbport -1 >"$TMP/xvnc.log" 2>&1 &
XVNC_PID=$!
for i in $(seq 1 50); do
  [ -e "/tmp/.X11-unix/X${DISP#:}" ] && break
  sleep 0.1
done
PULSE_RUNTIME="$TMP/x-runtime"
mkdir -p "$PULSE_RUNTIME" "$TMP/x-config" "$TMP/x-home"
chmod 700 "$PULSE_RUNTIME"
if XDG_RUNTIME_DIR="$PULSE_RUNTIME" HOME="$TMP/x-home" pulseaudio --daemonize=yes --exit-idle-time=-1 \
     --disallow-exit -n --load="module-null-sink sink_name=nullsink" \
     --load="module-native-protocol-unix" >/dev/null 2>&1; then
  XDG_RUNTIME_DIR="$PULSE_RUNTIME" HOME="$TMP/x-home" pactl set-default-sink nullsink >/dev/null 2>&1 || true
else
  echo "(pulseaudio did not start: the sound tests run without a device)"
fi
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$DISP" \
  XDG_RUNTIME_DIR="$PULSE_RUNTIME" XDG_CONFIG_HOME="$TMP/x-config" HOME="$TMP/x-home" \
  ctest --test-dir build --output-on-failure -j "$JOBS"
