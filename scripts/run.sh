#!/bin/sh
# Builds the game and starts it.
set -e
cd "$(dirname "$0")/.."
./scripts/build.sh
exec ./build/src/slots "$@"
