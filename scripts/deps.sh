#!/usr/bin/env bash
# Installs the Debian 12 packages that the program and its tests need, when any is missing
# (the LAME and mpg123 libraries: the MP3 bench's encoder output and its peer).
set -euo pipefail
pkgs=(build-essential cmake ninja-build ccache pkg-config qt6-base-dev qt6-multimedia-dev
      libminizip-dev zlib1g-dev libsane-dev libcdio-dev poppler-utils fonts-dejavu-core
      fonts-liberation2 qt6-translations-l10n xvfb xauth clang libclang-rt-14-dev llvm
      libmp3lame0 libmpg123-0)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""; [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
