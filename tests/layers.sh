#!/bin/sh
# The layers that docs/ARCHITECTURE.md draws, as a table, and the check that
# every include the compiler makes in the program, the asset generator, the
# benchmarks and the tests runs along them. The check does not read the
# spelling of the includes: it runs the compiler's preprocessor over every
# file the build compiles (as compile_commands.json lists them) and reads the
# includes it made (-dI names each include directive it ran, after macro
# expansion, and its line markers name the file each one opened), so an
# include written behind a comment, a macro or a line continuation counts
# like any other, and an include left out by #if does not. An include of one
# of src/'s folders that the table does not allow, or a folder of src/ the
# table does not name, fails the check with the file, the line and the arrow
# it would need. An include by a relative path ("../toolkit/controls.h",
# "./x.h", "a/../b.h") fails it too: the path would hide the folder it
# reaches from a reader.
# Without the compile database, or with no file of the table's folders in
# it, or when the preprocessor cannot read a file (a generated file the
# build has not made yet), the check fails: it never passes on missing data.
# Usage: layers.sh [source root [compile_commands.json]], or layers.sh --table
# to print the table
# (by default the checkout this script is in, and its build/)
set -eu
SELF=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")

# Folder, then the folders of src/ it includes besides its own (an arrow of
# the drawing reads "includes"). Change the drawing with the table.
LAYERS='
src/app           cabinet toolkit platform
src/cabinet       windows toolkit platform reels
src/spin          cabinet toolkit platform reels
src/windisplay    cabinet toolkit reels
src/features      cabinet toolkit reels
src/windows       cabinet toolkit
src/toolkit       platform
src/platform
src/reels
assets/generator  cabinet reels
bench             cabinet toolkit platform reels
tests             cabinet spin windisplay features windows toolkit platform reels
'

# Reads the includes of one translation unit from its preprocessed text, of
# which it is given the lines that start with "#", each led by its line
# number in that text ("grep -n"): line markers ('# 12 "file" flags'; flag 1
# opens an included file, flag 2 returns to the includer) and the include
# directives -dI leaves in place. A directive followed by a marker with flag
# 1 opened that file; one that opened nothing named a file already read once
# (its guard or "#pragma once" kept it out), which is then the first of its
# search places (the includer's folder for a quoted name, then the -iquote,
# -I and -isystem folders) that this unit has opened.
# Writes one line per fault.
INCLUDES_AWK='
function norm(p,   n, a, s, k, i, out) {
  if (p !~ /^\//) p = DIR "/" p
  n = split(p, a, "/"); k = 0
  for (i = 1; i <= n; i++) {
    if (a[i] == "" || a[i] == ".") continue
    if (a[i] == "..") { if (k > 0) k--; continue }
    s[++k] = a[i]
  }
  out = ""
  for (i = 1; i <= k; i++) out = out "/" s[i]
  return out == "" ? "/" : out
}
function dirname(p) { sub(/\/[^\/]*$/, "", p); return p }
function words(list, w, first,   n, a, i) {
  n = split(list, a, " ")
  for (i = 1; i <= n; i++) w[first + i - 1] = a[i]
  return first + n
}
# The file a directive that opened nothing named.
function opened(from, name, angle,   c, n, i, p) {
  c[0] = ""; n = 1
  if (!angle) { c[1] = dirname(from); n = words(QUOTE, c, 2) }
  n = words(ANGLE, c, n)
  for (i = 1; i < n; i++) {
    p = norm(c[i] "/" name)
    if (p in entered) return p
  }
  return ""
}
function check(from, line, name, to,   rel, i, row, own, d) {
  if (index(from, ROOT "/") != 1) return
  rel = substr(from, length(ROOT) + 2)
  row = 0
  for (i = 1; i <= nrows; i++)
    if (index(rel, folder[i] "/") == 1) { row = i; break }
  if (!row) return
  if (name ~ /(^|\/)\.\.?\//)
    print rel ":" line ": a relative include; name the file from src/ (folder/file.h), or by its name alone in its own folder"
  if (index(to, ROOT "/src/") != 1) return
  d = substr(to, length(ROOT) + 6)
  if (index(d, "/") == 0) return
  d = substr(d, 1, index(d, "/") - 1)
  own = folder[row]; sub(/.*\//, "", own)
  if (d == own || index(" " may[row] " ", " " d " ")) return
  print rel ":" line ": " folder[row] " includes src/" d ", an arrow docs/ARCHITECTURE.md does not draw"
}
function settle() {
  if (pending) check(pfrom, pline, pname, pname_next ? "" : opened(pfrom, pname, pangle))
  pending = 0
}
BEGIN {
  ROOT = ENVIRON["LAYERS_ROOT"]; DIR = ENVIRON["LAYERS_DIR"]; UNIT = ENVIRON["LAYERS_UNIT"]
  QUOTE = ENVIRON["LAYERS_QUOTE"]; ANGLE = ENVIRON["LAYERS_ANGLE"]
  n = split(ENVIRON["LAYERS_TABLE"], r, "\n"); nrows = 0
  for (i = 1; i <= n; i++) {
    if (split(r[i], w, " ") == 0) continue
    folder[++nrows] = w[1]; may[nrows] = r[i]; sub(/^[ \t]*[^ \t]+[ \t]*/, "", may[nrows])
  }
  unit = norm(UNIT)
  if (index(unit, ROOT "/") == 1) UNIT = substr(unit, length(ROOT) + 2)
}
{
  c = index($0, ":"); n = substr($0, 1, c - 1) + 0; t = substr($0, c + 1)
  if (t ~ /^# [0-9]+ "/) {
    line = substr(t, 3) + 0
    match(t, /"[^"]*"/)
    file = norm(substr(t, RSTART + 1, RLENGTH - 2))
    flag = substr(t, RSTART + RLENGTH); sub(/^ */, "", flag); sub(/ .*/, "", flag)
    if (flag == "1") {
      entered[file] = 1
      if (pending) { check(pfrom, pline, pname, file); pending = 0 }
    } else if (flag == "2") settle()
    cur = file; at = n; atline = line
    if (file == unit) seen = 1
  } else if (t ~ /^#[ \t]*include(_next)?[ \t]*["<]/) {
    settle()
    pending = 1; pfrom = cur; pline = atline + n - at - 1
    pname_next = t ~ /^#[ \t]*include_next/
    match(t, /["<][^">]*[">]/)
    pname = substr(t, RSTART + 1, RLENGTH - 2); pangle = substr(t, RSTART, 1) == "<"
  } else if (t == "#!failed") {
    failed = 1
  } else settle()
}
END {
  settle()
  if (failed) {
    why = ""
    while ((getline l < ENVIRON["LAYERS_ERR"]) > 0)
      if (why == "" || (l ~ /error/ && why !~ /error/)) why = l
    print UNIT ": the preprocessor could not read it, so its includes are unknown: " why
  } else if (!seen)
    print UNIT ": the preprocessor named none of its includes"
}
'

if [ "${1:-}" = --table ]; then
  printf '%s\n' "$LAYERS"
  exit 0
fi

if [ "${1:-}" = --unit ]; then
  # One translation unit: line $2 of the list ("folder TAB file TAB command").
  unit=$(sed -n "$2p" "$LAYERS_UNITS")
  tab=$(printf '\t')
  dir=${unit%%"$tab"*}; rest=${unit#*"$tab"}
  file=${rest%%"$tab"*}; cmd=${rest#*"$tab"}
  # The compile command with "-o object -c" replaced: preprocess only, and
  # keep the include directives.
  pp=$(printf '%s\n' "$cmd" | sed 's/ -o [^ ]* -c / -E -dI /')
  if [ "$pp" = "$cmd" ]; then
    echo "$file: its compile command has no \"-o object -c\" to replace: $cmd"
    exit 0
  fi
  # The folders a directive's name is looked up in, in the compiler's order.
  quote= angle= sys= next=
  for w in $cmd; do
    case $next in
      q) quote="$quote $w" ;; i) angle="$angle $w" ;; s) sys="$sys $w" ;;
    esac
    next=
    case $w in
      -iquote) next=q ;; -iquote?*) quote="$quote ${w#-iquote}" ;;
      -I) next=i ;; -I?*) angle="$angle ${w#-I}" ;;
      -isystem) next=s ;; -isystem?*) sys="$sys ${w#-isystem}" ;;
    esac
  done
  err=$(mktemp)
  trap 'rm -f "$err"' EXIT
  { (cd "$dir" && eval "$pp") 2>"$err" || echo '#!failed'; } | grep -n '^#' |
    LAYERS_DIR=$dir LAYERS_UNIT=$file LAYERS_ERR=$err LAYERS_QUOTE=$quote \
    LAYERS_ANGLE="$angle $sys" awk "$INCLUDES_AWK"
  exit 0
fi

ROOT=$(cd "${1:-$(dirname "$SELF")/..}" && pwd)
DB=${2:-$ROOT/build/compile_commands.json}
case $DB in /*) ;; *) DB=$(pwd)/$DB ;; esac
cd "$ROOT"

# The table's folders, and the folders of src/.
NL='
'
FOLDERS=$(IFS=$NL; for row in $LAYERS; do printf ' %s' "${row%% *}"; done)
SRC=$(for d in src/*/; do d=${d%/}; printf ' %s' "${d#src/}"; done)

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

FAULTS=$(
  for d in $SRC; do
    case " $FOLDERS " in *" src/$d "*) ;; *) echo "src/$d: a folder the table of tests/layers.sh does not name" ;; esac
  done
  if [ ! -f "$DB" ]; then
    echo "$DB: no compile database, so no include can be checked: configure the build first"
    exit 0
  fi
  # The translation units of the table's folders, one a line: the folder the
  # command runs in, the file, the command.
  cat > "$TMP/units.cmake" <<'EOF'
file(READ "${DB}" json)
string(JSON n LENGTH "${json}")
if(n GREATER 0)
  math(EXPR last "${n} - 1")
  foreach(i RANGE ${last})
    string(JSON dir GET "${json}" ${i} directory)
    string(JSON file GET "${json}" ${i} file)
    string(JSON cmd GET "${json}" ${i} command)
    foreach(folder ${FOLDERS})
      string(FIND "${file}" "${ROOT}/${folder}/" at)
      if(at EQUAL 0)
        message("${dir}\t${file}\t${cmd}")
        break()
      endif()
    endforeach()
  endforeach()
endif()
EOF
  if ! "${CMAKE:-cmake}" -DDB="$DB" -DROOT="$ROOT" -DFOLDERS="$(echo $FOLDERS | tr ' ' ';')" \
       -P "$TMP/units.cmake" > "$TMP/units" 2>&1; then
    echo "$DB: the compile database could not be read:"
    sed 's/^/  /' "$TMP/units"
    exit 0
  fi
  count=$(wc -l < "$TMP/units")
  if [ "$count" -eq 0 ]; then
    echo "$DB: it names no file of the table's folders, so no include can be checked"
    exit 0
  fi
  # One preprocessor per core; a header read by many units is told once.
  { seq 1 "$count" |
      LAYERS_UNITS=$TMP/units LAYERS_ROOT=$ROOT LAYERS_TABLE=$LAYERS \
      xargs -P "$(nproc 2>/dev/null || echo 2)" -n 1 sh "$SELF" --unit ||
      echo "tests/layers.sh: the reading of a file ended in an error, so its includes are unknown"
  } | sort -u
)

if [ -n "$FAULTS" ]; then
  printf '%s\n' "$FAULTS" >&2
  exit 1
fi
echo "every include the compiler makes runs along the layers of docs/ARCHITECTURE.md ($(wc -l < "$TMP/units") files compiled)"
