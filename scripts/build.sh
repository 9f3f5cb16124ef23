#!/bin/sh
# Installs what is missing, configures build/ and builds the targets named
# on the command line (every target when none is named).
set -e
cd "$(dirname "$0")/.."
# Paths below the checkout are hashed relative to it, and the build folder's
# own path is left out of the hash, so a second checkout (or a fresh clone)
# reuses what ccache already compiled.
export CCACHE_BASEDIR="$(pwd)" CCACHE_NOHASHDIR=true
./scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ $# -gt 0 ]; then
  TARGETS=""
  for t in "$@"; do TARGETS="$TARGETS --target $t"; done
  cmake --build build $TARGETS
else
  cmake --build build
fi
