#!/usr/bin/env bash
# Every option that `lvimport --help` prints has an entry of its own in the manual page (the
# heading line of a .TP paragraph). `manual_page_test.sh LVIMPORT PAGE`
set -euo pipefail
program=$1 page=$2

# The options of the help's option lines, such as -h, --help, --importer.
options=$("$program" --help | grep -E '^ +-' | grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z0-9-]*' |
  tr -d ' ,' | sort -u)
[ -n "$options" ] || { echo "FAILED: no options in the help" >&2; exit 1; }

# The page's entry headings as plain text: font changes dropped, \- read as -.
headings=$(awk 'heading { print; heading = 0 } /^\.TP/ { heading = 1 }' "$page" |
  sed -E 's/\\-/-/g; s/\\f[BIRP]//g; s/^\.[A-Z]+ //; s/"//g')

missing=0
for option in $options; do
  if ! grep -qE "(^|[ ,])$option([ ,=]|$)" <<<"$headings"; then
    echo "FAILED: $option has no entry in $page" >&2
    missing=1
  fi
done
exit $missing
