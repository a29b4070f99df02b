#!/bin/sh
# check_packed.sh [ROOT]: every packed record of the sources under ROOT is
# declared `struct [[gnu::packed]]`.  With the attribute the compiler refuses
# a reference to a member of the record and (-Waddress-of-packed-member, an
# error in every build) a pointer to one, since either may be misaligned; a
# record packed with #pragma pack has the same layout but none of those
# checks.  Prints one line per #pragma pack (FILE:LINE: ...) and exits 1 when
# there is one, 0 otherwise.  build/ and hidden folders are not looked at.
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2

files=$(find . \( -name build -o -name '.?*' \) -prune -o \( -name '*.h' -o -name '*.cpp' \) -print |
        sed 's|^\./||' | sort)
[ -n "$files" ] || exit 0

# shellcheck disable=SC2086
awk '
  /^[ \t]*#[ \t]*pragma[ \t]+pack/ {
    printf "%s:%d: #pragma pack: declare the record struct [[gnu::packed]] instead\n", FILENAME, FNR
    bad = 1
  }
  END { exit bad }' $files
