#!/bin/sh
# Checks the Debian packages the build and the tests need; installs the
# missing ones when run as root, otherwise names them.  `deps.sh fuzz` checks
# those of `make fuzz` too (clang and its libFuzzer runtime).  groff-base and
# mandoc check the manual pages (data/man/); locales has the sources the
# terminal tests build an ISO-8859-1 locale from.
PKGS="cmake ninja-build g++ make libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev tmux libarchive-dev zlib1g-dev groff-base mandoc locales"
[ "${1:-}" = fuzz ] && PKGS="$PKGS clang libclang-rt-dev"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq $missing
else
  echo "Please install these Debian packages first:"
  echo "  sudo apt-get install$missing"
  exit 1
fi
