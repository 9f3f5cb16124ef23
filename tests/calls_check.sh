#!/bin/sh
# The calls check on a small tree of its own. The tree: dezeriv declares
# drawreel1 (defined in src/spin), wireFeatures (src/features) and playsound
# (src/cabinet); src/cabinet/c.cpp calls drawreel1; the drawing's table names
# that call. Each case writes one file of the tree, and the check must pass or
# fail as the table says; a failure must name what the last column says.
# Usage: calls_check.sh <calls.sh>
set -eu
calls=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree" "$tree.out"' EXIT

TABLEHEAD='Calls that cross folders through the main window:\n\n```'
maketree() {
  rm -rf "$tree"/*
  for d in src/app src/cabinet src/spin src/windisplay src/features src/windows src/toolkit \
           src/platform src/reels assets/generator bench tests docs; do
    mkdir -p "$tree/$d"
  done
  printf 'class dezeriv {\npublic:\n    void drawreel1();\n    void wireFeatures();\n    void playsound() {}\n};\n' \
    > "$tree/src/cabinet/dezeriv.h"
  printf '#include "cabinet/dezeriv.h"\nvoid dezeriv::drawreel1()\n{\n}\n' > "$tree/src/spin/draw.cpp"
  printf '#include "cabinet/dezeriv.h"\nvoid dezeriv::wireFeatures()\n{\n}\n' > "$tree/src/features/f.cpp"
  printf '#include "cabinet/dezeriv.h"\nvoid spin(dezeriv& w)\n{\n    w.drawreel1();\n}\n' > "$tree/src/cabinet/c.cpp"
  printf '%b\n' "# Architecture\n\n$TABLEHEAD\ncabinet ··> spin        drawreel1: the spin request starts\n                          the draw chain\n\`\`\`" \
    > "$tree/docs/ARCHITECTURE.md"
}

faults=0
# expected result | the file written | its text (\n starts a line) | what a
# failure says
while IFS='|' read -r expected file text says; do
  maketree
  case $text in TABLEHEAD*) text="$TABLEHEAD${text#TABLEHEAD}" ;; esac
  [ -z "$file" ] || printf '%b\n' "$text" > "$tree/$file"
  if sh "$calls" "$tree" >"$tree.out" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$expected" ]; then
    printf '%s: %s: the check should %s, it did %s:\n' "$file" "$text" "$expected" "$got" >&2
    sed 's/^/  /' "$tree.out" >&2
    faults=$((faults + 1))
  elif [ -n "$says" ] && ! grep -qF -- "$says" "$tree.out"; then
    printf '%s: %s: the check failed without saying "%s":\n' "$file" "$text" "$says" >&2
    sed 's/^/  /' "$tree.out" >&2
    faults=$((faults + 1))
  fi
done <<'TABLE'
pass|||
pass|src/spin/e.cpp|void g(dezeriv& w) { w.playsound(); }|
pass|src/cabinet/e.cpp|// w.wireFeatures(); in a comment\n/* and\n   w.wireFeatures(); */\nconst char* s = "w.wireFeatures()";\nconst char* r = R"x(w.wireFeatures())x";|
pass|src/windows/e.h|struct other {\n    void wireFeatures();\n    bool drawreel1(int) const;\n};|
pass|tests/t.cpp|void k(dezeriv& w) { w.drawreel1(); w.wireFeatures(); }|
fail|src/cabinet/e.cpp|void h(dezeriv* w)\n{\n    if (w)\n        w->wireFeatures();\n}|src/cabinet/e.cpp:4: calls wireFeatures (defined in src/features), which it may not include; docs/ARCHITECTURE.md's calls table needs "cabinet ··> features  wireFeatures"
fail|src/windisplay/e.cpp|auto p = &dezeriv::wireFeatures;|src/windisplay/e.cpp:1: calls wireFeatures (defined in src/features)
fail|src/windisplay/e.cpp|auto p = &cabinet::dezeriv::wireFeatures;|src/windisplay/e.cpp:1: calls wireFeatures (defined in src/features)
fail|src/spin/e.cpp|void dezeriv::wireFeatures() {}|src/spin/e.cpp:1: dezeriv::wireFeatures is defined in
fail|bench/b.cpp|void k(dezeriv& w)\n{\n    return w.drawreel1();\n}|bench/b.cpp:3: calls drawreel1 (defined in src/spin), which it may not include; docs/ARCHITECTURE.md's calls table needs "bench ··> spin  drawreel1"
fail|src/cabinet/c.cpp|void spin(dezeriv& w)\n{\n}|docs/ARCHITECTURE.md:6: the calls table names cabinet ··> spin drawreel1, a call no file of src/cabinet makes
fail|docs/ARCHITECTURE.md|TABLEHEAD\ncabinet ··> spin        drawreel1: the spin request\ncabinet ··> features    wireFeatures\n```|docs/ARCHITECTURE.md:5: the calls table names cabinet ··> features wireFeatures, a call no file of src/cabinet makes
fail|docs/ARCHITECTURE.md|TABLEHEAD\ncabinet ··> spin        drawreel1, drawreel9: the spin request\n```|the calls table names cabinet ··> spin drawreel9, a call no file of src/cabinet makes
fail|docs/ARCHITECTURE.md|TABLEHEAD\ncabinet ··> spin        drawreel1: the spin\n                        request\n```|the calls table names cabinet ··> spin request, a call no file of src/cabinet makes
fail|docs/ARCHITECTURE.md|TABLEHEAD\n```|src/cabinet/c.cpp:4: calls drawreel1 (defined in src/spin), which it may not include; docs/ARCHITECTURE.md's calls table needs "cabinet ··> spin  drawreel1"
fail|docs/ARCHITECTURE.md|# Architecture, without the table|docs/ARCHITECTURE.md: no calls table
TABLE
[ "$faults" -eq 0 ] && echo "the calls check passes and fails as its table says"
