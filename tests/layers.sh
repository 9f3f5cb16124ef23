#!/bin/sh
# The layers that docs/ARCHITECTURE.md draws, as a table, and the check that
# every #include of the program, the asset generator, the benchmarks and the
# tests runs along them. An include of one of src/'s folders that the table
# does not allow, or a folder of src/ the table does not name, fails the
# check with the file, the line and the arrow it would need. An include by a
# relative path ("../toolkit/controls.h", "./x.h", "a/../b.h") fails it
# too: the path would hide the folder it reaches.
# Usage: layers.sh [source root]
set -eu
cd "${1:-$(dirname "$0")/..}"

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

# The table's folders, and the folders of src/: an include whose path starts
# with one of src/'s folders is checked, any other (the folder's own files,
# Qt, the system) is not.
NL='
' WS=$IFS
FOLDERS=$(IFS=$NL; for row in $LAYERS; do printf ' %s' "${row%% *}"; done)
SRC=$(for d in src/*/; do d=${d%/}; printf ' %s' "${d#src/}"; done)

FAULTS=$(
  for d in $SRC; do
    case " $FOLDERS " in *" src/$d "*) ;; *) echo "src/$d: a folder the table of tests/layers.sh does not name" ;; esac
  done
  # A path with a "." or ".." step could reach any folder, whatever it
  # begins with: such an include is refused, not resolved.
  grep -rnE --include='*.cpp' --include='*.h' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]*/)?\.\.?/' $FOLDERS |
    sed -E 's|^([^:]+:[0-9]+):.*|\1: a relative include; name the file from src/ (folder/file.h), or by its name alone in its own folder|'
  # One grep and one sed for the whole tree; the rest is the shell's own.
  grep -rnE --include='*.cpp' --include='*.h' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][A-Za-z0-9_]+/' $FOLDERS |
    sed -E 's|^([^:]+:[0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([A-Za-z0-9_]+)/.*|\1 \2|' |
    while read -r where target; do
      case " $SRC " in *" $target "*) ;; *) continue ;; esac
      file=${where%%:*}
      from= may=
      IFS=$NL
      for row in $LAYERS; do
        folder=${row%% *}
        case $file in "$folder"/*) from=$folder may=${row#"$folder"} ;; esac
      done
      IFS=$WS
      [ "$target" != "${from##*/}" ] || continue
      case " $may " in *" $target "*) continue ;; esac
      echo "$where: $from includes src/$target, an arrow docs/ARCHITECTURE.md does not draw"
    done
)

if [ -n "$FAULTS" ]; then
  printf '%s\n' "$FAULTS" >&2
  exit 1
fi
echo "every include runs along the layers of docs/ARCHITECTURE.md"
