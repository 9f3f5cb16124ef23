#!/bin/sh
# The table of calls that cross folders through the main window's
# declarations (docs/ARCHITECTURE.md, Layers), checked against the code: a
# member function of `dezeriv` defined in one folder (void dezeriv::name(...))
# and called, or taken as a member pointer (&dezeriv::name), in a file of
# another folder that may not include the first one (the table of
# tests/layers.sh) must be in the table, and every call the table names must
# still be made. A fault names the file and line of the call, or the table's
# line, and the row the table would need. Comments and string literals are not
# code: a name there is no call.
# Usage: calls.sh [source root]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cd "${1:-$here/..}"

LAYERS=$(sh "$here/layers.sh" --table)
DOC=docs/ARCHITECTURE.md
[ -f "$DOC" ] || { echo "$DOC: not found" >&2; exit 1; }

# The table's folders, then every C++ file below them.
FOLDERS=$(printf '%s\n' "$LAYERS" | awk 'NF { print $1 }')
FILES=$(find $FOLDERS -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

FAULTS=$(LAYERS=$LAYERS awk -v doc="$DOC" '
# A file without its comments and string and character literals, one line
# at a time (a literal keeps its quotes, a comment becomes a blank).
function strip(s,   out, c, d, i, n) {
  out = ""; n = length(s); i = 1
  while (i <= n) {
    if (incomment) {
      d = index(substr(s, i), "*/")
      if (!d) return out
      i += d + 1; incomment = 0; out = out " "; continue
    }
    if (rawend != "") {
      d = index(substr(s, i), rawend)
      if (!d) return out
      i += d + length(rawend) - 1; rawend = ""; out = out "\"\""; continue
    }
    c = substr(s, i, 2)
    if (c == "//") return out
    if (c == "/*") { incomment = 1; i += 2; continue }
    c = substr(s, i, 1)
    if (c == "R" && substr(s, i + 1, 1) == "\"" && substr(s, i - 1, 1) !~ /[A-Za-z0-9_]/) {
      d = index(substr(s, i + 2), "(")
      rawend = ")" substr(s, i + 2, d - 1) "\""
      i += d + 2; continue
    }
    if (c == "\"" || (c == "\047" && substr(s, i - 1, 1) !~ /[0-9A-Fa-f]/)) {
      # to the closing quote, past escaped characters
      for (i++; i <= n && substr(s, i, 1) != c; i++)
        if (substr(s, i, 1) == "\\") i++
      i++; out = out c c; continue
    }
    out = out c; i++
  }
  return out
}
# The folder a file belongs to, as the table names it, and its short name
# (src/spin: spin).
function folderof(f,   i) {
  for (i = 1; i <= nrows; i++) if (index(f, row[i] "/") == 1) return row[i]
  return ""
}
function short(r) { sub(/.*\//, "", r); return r }
function shown(r) { sub(/^src\//, "", r); return r }
function mayinclude(from, to) { return index(" " may[from] " ", " " to " ") > 0 }
function isword(t) { return t ~ /^[A-Za-z_][A-Za-z0-9_]*$/ }
BEGIN {
  n = split(ENVIRON["LAYERS"], r, "\n")
  for (i = 1; i <= n; i++) {
    if (split(r[i], w, " ") == 0) continue
    row[++nrows] = w[1]; may[w[1]] = ""
    for (j = 2; j in w; j++) may[w[1]] = may[w[1]] " " w[j]
  }
  # Words before a name that make it a call, not a declaration.
  split("return else do case co_return throw co_await new delete sizeof", k, " ")
  for (i in k) callword[k[i]] = 1
}
# Every file: its tokens, with their lines.
FNR == 1 { incomment = 0; rawend = ""; files[++nfiles] = FILENAME }
{
  s = strip($0)
  while (match(s, /[A-Za-z_][A-Za-z0-9_]*|::|->|&&|\|\||[^ \t]/)) {
    t = substr(s, RSTART, RLENGTH); s = substr(s, RSTART + RLENGTH)
    ntok++; tok[ntok] = t; tline[ntok] = FNR; tfile[ntok] = nfiles
  }
}
END {
  # The members defined out of the header: "<type> dezeriv::name(", in the
  # folder of the file (the header itself is the cabinet).
  for (i = 4; i <= ntok; i++) {
    if (tok[i + 1] != "(" || tok[i - 1] != "::" || tok[i - 2] != "dezeriv") continue
    if (!isword(tok[i - 3]) && tok[i - 3] != "*" && tok[i - 3] != "&") continue
    if (tok[i - 3] in callword) continue
    f = folderof(files[tfile[i]]); name = tok[i]
    if (name == "dezeriv") continue
    if ((name in def) && def[name] != f) {
      print files[tfile[i]] ":" tline[i] ": dezeriv::" name " is defined in " def[name] " and in " f "; the check tells one folder per name"
      continue
    }
    def[name] = f
  }
  # The calls: a defined name followed by "(" after a token that is no type
  # (".", "->", "(", ";", "return", ...), or a member pointer to it.
  for (i = 2; i <= ntok; i++) {
    name = tok[i]
    if (!(name in def)) continue
    p = tok[i - 1]
    if (tok[i + 1] == "(") {
      if (p == "::") continue    # a definition, or qualified: not a call from here
      if ((isword(p) && !(p in callword)) || p == "*" || p == "&" || p == "~") continue
    } else if (!(p == "::" && tok[i - 2] == "dezeriv" && (tok[i - 3] == "&" || (tok[i - 3] == "::" && tok[i - 4] == "cabinet" && tok[i - 5] == "&"))))
      continue
    from = folderof(files[tfile[i]]); to = def[name]
    if (from == "" || from == to || mayinclude(from, short(to))) continue
    key = from SUBSEP short(to) SUBSEP name
    if (!(key in made)) made[key] = files[tfile[i]] ":" tline[i]
  }
  # The table: the code block after "Calls that cross folders". A row
  # starts "from ··> to" at the line start; a name starts at the row'"'"'s
  # names column ("name: what it does", names separated by commas); a
  # description goes on further right.
  while ((getline l < doc) > 0) {
    ln++
    if (!intable) {
      if (l ~ /^Calls that cross folders/) seenhead = 1
      if (seenhead && l ~ /^```/) { intable = 1; tstart = ln }
      continue
    }
    if (l ~ /^```/) break
    if (l ~ /^[^ ]/) {
      if (!match(l, /^[a-z\/]+ ··> [a-z\/]+ +/)) { print doc ":" ln ": a row of the calls table must start \"from ··> to\""; continue }
      # the names column, in characters ("··" is two of them, four bytes)
      split(l, w, " "); tfrom = w[1]; tto = w[3]
      col = substr(l, 1, RLENGTH); gsub(/··/, "..", col); col = length(col)
      if (("src/" tfrom) in may) tfrom = "src/" tfrom
      l = substr(l, RLENGTH + 1)
      rest = l
    } else if (col && substr(l, 1, col) ~ /^ *$/ && substr(l, col + 1, 1) != " ")
      rest = substr(l, col + 1)
    else continue
    if (index(rest, ":")) rest = substr(rest, 1, index(rest, ":") - 1)
    m = split(rest, nm, /, */)
    for (j = 1; j <= m; j++) {
      gsub(/^ +| +$/, "", nm[j])
      if (nm[j] == "") continue
      key = tfrom SUBSEP tto SUBSEP nm[j]
      named[key] = ln; nnamed++
    }
  }
  if (!tstart) { print doc ": no calls table (a code block after \"Calls that cross folders\")"; exit }
  if (!nnamed) print doc ":" tstart ": the calls table names no call"
  for (key in made) if (!(key in named)) {
    split(key, a, SUBSEP)
    print made[key] ": calls " a[3] " (defined in src/" a[2] "), which it may not include; docs/ARCHITECTURE.md'"'"'s calls table needs \"" shown(a[1]) " ··> " a[2] "  " a[3] "\""
  }
  for (key in named) if (!(key in made)) {
    split(key, a, SUBSEP)
    print doc ":" named[key] ": the calls table names " shown(a[1]) " ··> " a[2] " " a[3] ", a call no file of " a[1] " makes"
  }
}' $FILES | sort -t: -k1,1 -k2,2n)

if [ -n "$FAULTS" ]; then
  printf '%s\n' "$FAULTS" >&2
  exit 1
fi
echo "the calls table of docs/ARCHITECTURE.md names every call across folders through dezeriv, and only those"
