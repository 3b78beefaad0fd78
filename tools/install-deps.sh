#!/usr/bin/env bash
# Installs, on Debian 12, whatever the build and the tests need and is not there yet.
# Usage: tools/install-deps.sh [run|test]   (run: only what building and running the program needs)
set -euo pipefail
what=${1:-test}
packages=(build-essential cmake ninja-build pkg-config qtbase5-dev qtbase5-dev-tools libssl-dev zlib1g-dev)
if [ "$what" = test ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-utils clang libclang-rt-14-dev
             python3 fonts-dejavu-core tzdata locales poppler-utils)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# The date and time tests read and write texts in these locales; they skip a locale that is missing.
test_locales=(en_US de_DE en_GB bg_BG fr_CA)
missing_locales=()
if [ "$what" = test ]; then
  for l in "${test_locales[@]}"; do
    locale -a 2>/dev/null | grep -qix "$l.utf8" || missing_locales+=("$l")
  done
fi
[ ${#missing[@]} -eq 0 ] && [ ${#missing_locales[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages: ${missing[*]}; locales: ${missing_locales[*]};" \
       "run this as root or install them with apt-get and localedef." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -ne 0 ]; then
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
for l in "${missing_locales[@]}"; do
  localedef -i "$l" -f UTF-8 "$l.UTF-8"
done
