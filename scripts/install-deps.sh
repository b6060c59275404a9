#!/usr/bin/env bash
# Installs the Debian packages Vexor builds, runs and tests with, when missing.
set -euo pipefail
packages=(cmake make g++ pkg-config libwxgtk3.2-dev libssl-dev portaudio19-dev libvorbis-dev
          zlib1g-dev libgtest-dev libx11-dev xvfb xauth xdotool fonts-dejavu-core vorbis-tools openssl
          clang libclang-rt-14-dev ccache clang-format binutils libbenchmark-dev libxtst-dev
          libcairo2-dev libpango1.0-dev libre2-dev
          desktop-file-utils appstream dpkg-dev file man-db
          libspeechd-dev speech-dispatcher speech-dispatcher-espeak-ng
          libgtk-3-dev libatk1.0-dev at-spi2-core python3-pyatspi)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
