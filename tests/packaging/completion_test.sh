#!/usr/bin/env bash
# The bash completion of lvimport, run as bash runs it: `completion_test.sh LVIMPORT SCRIPT`.
set -uo pipefail
program=$1
# shellcheck source=/dev/null
source "$2"
failures=0

# The words that completing the command line (the cursor at its end) offers, one a line.
complete_line() {
  local line=$1
  COMP_LINE=$line COMP_POINT=${#line}
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_WORDS[0]=$program
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _lvimport
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

expect() {
  local line=$1 want=$2 got
  got=$(complete_line "$line")
  if [ "$got" != "$(printf '%s\n' $want | sort)" ]; then
    echo "FAILED: '$line' completes to [$(echo $got)], not [$want]" >&2
    failures=1
  fi
}

# Every option of the help is offered.
offered=$(complete_line "lvimport -")
for option in $("$program" --help | grep -E '^ +-' | grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z0-9-]*' |
  tr -d ' ,' | sort -u); do
  grep -qx -- "$option" <<<"$offered" || { echo "FAILED: $option is not completed" >&2; failures=1; }
done

# The importers' subtypes, as the program lists them.
expect "lvimport --importer " "3gp2 3gpp MooV TEXT TXL amc amr sdv"
expect "lvimport --importer M" "MooV"
expect "lvimport --importer 3g" "3gp2 3gpp"
expect "lvimport --pref " "EatFragLog= EatFragLog_Detailed= EatLenient= LogTSML="
expect "lvimport --pref Log" "LogTSML="
expect "lvimport --pref LogTSML = " "1 true"
expect "lvimport --download-rate " ""
expect "lvimport --no-i" "--no-idle"

# Files: folders and the kinds the importers read.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" && mkdir clips && touch a.3gp b.AMR c.xml notes.txt movie.mp4
expect "lvimport " "a.3gp b.AMR c.xml clips movie.mp4"
expect "lvimport --add " "c.xml clips"
expect "lvimport --json a" "a.3gp"
exit $failures
