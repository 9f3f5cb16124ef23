#!/bin/sh
# The layer check on a small tree of its own: each include below is placed in
# src/platform/a.cpp, and the check must pass or fail as the table says.
# Usage: layers_check.sh <layers.sh>
set -eu
layers=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
for d in src/app src/cabinet src/spin src/windisplay src/features src/windows src/toolkit src/platform \
         src/reels assets/generator bench tests; do
  mkdir -p "$tree/$d"
done
faults=0
# expected result, then the include line
while IFS='|' read -r expected line; do
  printf '%s\n' "$line" > "$tree/src/platform/a.cpp"
  if sh "$layers" "$tree" >/dev/null 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$expected" ]; then
    echo "$line: the check should $expected, it did $got" >&2
    faults=$((faults + 1))
  fi
done <<'TABLE'
pass|#include "platform/services.h"
pass|#include "services.h"
pass|#include <QString>
fail|#include "toolkit/controls.h"
fail|#include "../toolkit/controls.h"
fail|#include <../toolkit/controls.h>
fail|#include "./services.h"
fail|#include "platform/../toolkit/controls.h"
fail|  #  include "../platform/services.h"
TABLE
[ "$faults" -eq 0 ] && echo "the layer check passes and fails as its table says"
