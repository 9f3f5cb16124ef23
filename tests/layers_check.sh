#!/bin/sh
# The layer check on a small tree of its own: each case below places its text
# in one file of the tree, which a compile database names as the one file
# compiled, and the check must pass or fail as the table says; a failure must
# name what the table's last column says (the file, the line, the arrow).
# Every folder of src/ holds an empty x.h; platform/services.h,
# toolkit/controls.h and cabinet/dezeriv.h (which includes
# platform/services.h) stand in for the real ones, platform/wrong.h includes
# toolkit/controls.h behind a comment, and qt/ holds a stand-in <QString>.
# Usage: layers_check.sh <layers.sh> <C++ compiler>
set -eu
layers=$1
cxx=$2
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

maketree() {
  rm -rf "$tree"/*
  for d in app cabinet spin windisplay features windows toolkit platform reels; do
    mkdir -p "$tree/src/$d"
    printf '#pragma once\n' > "$tree/src/$d/x.h"
  done
  mkdir -p "$tree/assets/generator" "$tree/bench" "$tree/tests" "$tree/qt"
  printf '#pragma once\n' > "$tree/src/platform/services.h"
  printf '#ifndef CONTROLS_H\n#define CONTROLS_H\n#endif\n' > "$tree/src/toolkit/controls.h"
  printf '#pragma once\n#include "platform/services.h"\n' > "$tree/src/cabinet/dezeriv.h"
  printf '/**/#include "toolkit/controls.h"\n' > "$tree/src/platform/wrong.h"
  printf '#pragma once\n' > "$tree/qt/QString"
}

# The compile database of one file.
database() {
  cat > "$tree/compile_commands.json" <<EOF
[
{
  "directory": "$tree",
  "command": "$cxx -I$tree/src -isystem $tree/qt -o a.o -c $tree/$1",
  "file": "$tree/$1",
  "output": "a.o"
}
]
EOF
}

faults=0
verdict() { # expected result, what it was given, what a failure must say
  if sh "$layers" "$tree" "$tree/compile_commands.json" >"$tree.out" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$1" ]; then
    printf '%s: the check should %s, it did %s:\n' "$2" "$1" "$got" >&2
    sed 's/^/  /' "$tree.out" >&2
    faults=$((faults + 1))
  elif [ -n "$3" ] && ! grep -qF -- "$3" "$tree.out"; then
    printf '%s: the check failed without saying "%s":\n' "$2" "$3" >&2
    sed 's/^/  /' "$tree.out" >&2
    faults=$((faults + 1))
  fi
  rm -f "$tree.out"
}

# expected result | the file compiled | its text (\n starts a line) | what a
# failure says
while IFS='|' read -r expected file text says; do
  maketree
  mkdir -p "$(dirname "$tree/$file")"
  printf '%b\n' "$text" > "$tree/$file"
  database "$file"
  verdict "$expected" "$file: $text" "$says"
done <<'TABLE'
pass|src/platform/a.cpp|#include "platform/services.h"|
pass|src/platform/a.cpp|#include "services.h"|
pass|src/platform/a.cpp|#include <QString>|
pass|src/platform/a.cpp|#if 0\n#include "toolkit/controls.h"\n#endif|
fail|src/platform/a.cpp|#include "toolkit/controls.h"|src/platform/a.cpp:1: src/platform includes src/toolkit, an arrow docs/ARCHITECTURE.md does not draw
fail|src/platform/a.cpp|/**/#include "toolkit/controls.h"|src/platform/a.cpp:1: src/platform includes src/toolkit, an arrow docs/ARCHITECTURE.md does not draw
fail|src/platform/a.cpp|#define H "toolkit/controls.h"\n#include H|src/platform/a.cpp:2: src/platform includes src/toolkit, an arrow docs/ARCHITECTURE.md does not draw
fail|src/platform/a.cpp|#define H <toolkit/controls.h>\nint a;\n#include H|src/platform/a.cpp:3: src/platform includes src/toolkit
fail|src/platform/a.cpp|int a;\n#include \\\n  "toolkit/controls.h"|src/platform/a.cpp:2: src/platform includes src/toolkit
fail|src/platform/a.cpp|#include "platform/wrong.h"|src/platform/wrong.h:1: src/platform includes src/toolkit
fail|src/platform/a.cpp|#include "toolkit/controls.h"\n#include "toolkit/controls.h"|src/platform/a.cpp:2: src/platform includes src/toolkit
fail|src/platform/a.cpp|#include "../toolkit/controls.h"|src/platform/a.cpp:1: a relative include
fail|src/platform/a.cpp|#include <../toolkit/controls.h>|src/platform/a.cpp: the preprocessor could not read it
fail|src/platform/a.cpp|#include "./services.h"|src/platform/a.cpp:1: a relative include
fail|src/platform/a.cpp|#include "platform/../toolkit/controls.h"|src/platform/a.cpp:1: src/platform includes src/toolkit
fail|src/platform/a.cpp|  #  include "../platform/services.h"|src/platform/a.cpp:1: a relative include
fail|src/platform/a.cpp|#include "missing.h"|src/platform/a.cpp: the preprocessor could not read it
pass|src/windisplay/a.cpp|#include "cabinet/dezeriv.h"|
fail|src/windisplay/a.cpp|#include "cabinet/dezeriv.h"\n#define S "platform/services.h"\n#include S|src/windisplay/a.cpp:3: src/windisplay includes src/platform
pass|src/app/a.cpp|#include "cabinet/x.h"\n#include "toolkit/x.h"\n#include "platform/x.h"|
fail|src/app/a.cpp|#include "spin/x.h"|src/app/a.cpp:1: src/app includes src/spin
pass|tests/cabinet/a.cpp|#include "spin/x.h"\n#include "windows/x.h"|
fail|tests/cabinet/a.cpp|#include "app/x.h"|tests/cabinet/a.cpp:1: tests includes src/app
pass|assets/generator/a.cpp|#include "reels/x.h"\n#include "cabinet/x.h"|
fail|assets/generator/a.cpp|#include "toolkit/x.h"|assets/generator/a.cpp:1: assets/generator includes src/toolkit
pass|bench/a.cpp|#include "platform/x.h"|
fail|bench/a.cpp|#include "windows/x.h"|bench/a.cpp:1: bench includes src/windows
fail|src/extra/a.cpp|int a;|src/extra: a folder the table of tests/layers.sh does not name
TABLE

# No data is no pass: without the compile database, or with one that names
# no file of the table's folders.
maketree
verdict fail "no compile database" "no compile database"
echo '[]' > "$tree/compile_commands.json"
verdict fail "an empty compile database" "names no file of the table's folders"

[ "$faults" -eq 0 ] && echo "the layer check passes and fails as its table says"
