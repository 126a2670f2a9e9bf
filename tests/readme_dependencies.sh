#!/usr/bin/env bash
# The README's Dependencies section names exactly the packages of scripts/debian-packages, so
# that a merge cannot drop one from either silently. Each bullet there starts with the names,
# each in backquotes, before the first colon: "- `xvfb`, `xdotool`: what they are for".
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
listed="$(sed 's/#.*//' "$root/scripts/debian-packages" | tr -s ' \t' '\n' \
  | grep -v -e '^$' -e '^--no-install-recommends$' | sort)"
named="$(sed -n '/^## Dependencies/,/^## /p' "$root/README.md" | grep '^- `' | cut -d: -f1 \
  | grep -o '`[^`]*`' | tr -d '`' | sort)"
only_listed="$(comm -23 <(echo "$listed") <(echo "$named"))"
only_named="$(comm -13 <(echo "$listed") <(echo "$named"))"
if [ -n "$only_listed" ]; then
  echo "in scripts/debian-packages but not in the README's Dependencies:" $only_listed
fi
if [ -n "$only_named" ]; then
  echo "in the README's Dependencies but not in scripts/debian-packages:" $only_named
fi
if [ -n "$only_listed$only_named" ]; then
  exit 1
fi
echo "README and scripts/debian-packages name the same $(echo "$listed" | wc -l) packages"
