#!/bin/sh
# Builds the game alone (the program and the audio library it loads when the
# first sound plays) and starts it. ./scripts/test.sh builds the rest in the
# same build folder.
set -e
cd "$(dirname "$0")/.."
./scripts/build.sh slots slotsaudio
exec ./build/src/slots "$@"
