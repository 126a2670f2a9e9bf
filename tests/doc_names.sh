#!/usr/bin/env bash
# The pages for developers (docs/*.md) and the README name only what the tree has: every file
# name with a source's extension, every path into one of the tree's own folders, and every
# CamelCase name in backquotes (a function, a record, a Win32 call) must be found, so that a
# moved or renamed file or call cannot leave a page pointing at nothing.
#   tests/doc_names.sh [SOURCE_ROOT]
# A path that starts with a folder of the root is looked for from the root, any other as the
# end of a path in the tree (`shared/clock.h`, a bare `files.cpp`); `*` stands for any
# characters but `/`. Installed paths (`lib/...`, `share/...`), the build folders and the
# system's headers (`<windows.h>`) are not the tree's, and are not looked for.
set -euo pipefail
root="$(cd "${1:-$(dirname "$0")/..}" && pwd)"
cd "$root"
docs=(README.md docs/*.md)

# The tree: every file and folder but Git's and the build folders'.
tree="$(find . -path ./.git -prune -o -path './build*' -prune -o -print | sed -n 's|^\./||p')"
top="$(find . -mindepth 1 -maxdepth 1 -type d ! -name .git ! -name 'build*' -printf '%f\n' \
  | sed 's/\./\\./g' | paste -sd'|')"

# File names with a source's extension, and paths into a folder of the root: "DOC NAME" lines.
ext='h|hpp|cpp|c|cmake|sh|py|rc|in|nsi|manifest|rules|desktop|svg|xml|md|1'
names="$(for doc in "${docs[@]}"; do
  { grep -oE "(^|[^<A-Za-z0-9_./*-])[A-Za-z0-9_./*-]*[A-Za-z_*][A-Za-z0-9_*-]*\.($ext)\b" \
      "$doc" || true
    grep -oE "(^|[^A-Za-z0-9_./-])($top)/[A-Za-z0-9_./*-]*" "$doc" || true
  } | sed -E 's/^[^A-Za-z0-9_.*]//; s/\.+$//; s|/$||' | sort -u | sed "s|^|$doc |"
done)"

missing="$(awk -v top="^($top)(/|\$)" '
  NR == FNR { tree[++count] = $0; next }
  {
    doc = $1; name = $2
    if (name ~ /^(lib|share|usr|bin|build[^\/]*)(\/|$)/) next
    # The name as a regular expression: "*" any characters of one path component.
    re = name
    gsub(/[.+?(){}|\\^$[\]]/, "\\\\&", re)
    gsub(/\*/, "[^/]*", re)
    re = (name ~ top ? "^" : "(^|/)") re "$"
    for (i = 1; i <= count; ++i) if (tree[i] ~ re) next
    print doc " names the file `" name "`, which the tree does not have"
  }' <(printf '%s\n' "$tree") <(printf '%s\n' "$names"))"

# CamelCase names in backquotes, each looked for among the words of the sources (the pages
# and the manual pages not counted).
words="$(grep -rIohE '[A-Za-z_][A-Za-z0-9_]*' --exclude='*.md' --exclude-dir=.git \
  --exclude-dir='build*' --exclude-dir=man --exclude-dir=corpus . | sort -u)"
for doc in "${docs[@]}"; do
  unknown="$({ grep -oE '`k?[A-Z][a-z0-9]+[A-Z][A-Za-z0-9]*`' "$doc" || true; } | tr -d '`' | sort -u \
    | comm -23 - <(printf '%s\n' "$words"))"
  for word in $unknown; do
    missing+="${missing:+$'\n'}$doc names \`$word\`, which no source has"
  done
done

if [ -n "$missing" ]; then
  echo "$missing"
  exit 1
fi
echo "README.md and docs/*.md name only files and names that the tree has"
