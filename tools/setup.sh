#!/usr/bin/env bash
# Installs every Debian package Korvan's build, tests, tools and app need, when one is missing.
# Extra package names given as arguments (what one script alone needs) are installed the same way.
set -euo pipefail

packages=(
    pkg-config cmake ninja-build g++ ccache git clang-format
    clang libclang-rt-14-dev
    juce-modules-source
    libgtest-dev libgmock-dev libbenchmark-dev
    libasound2-dev libjack-jackd2-dev libcurl4-gnutls-dev libfreetype-dev libfontconfig-dev
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxrender-dev libxcomposite-dev
    fonts-dejavu-core
    xvfb xauth x11-utils matchbox-window-manager
    xdotool imagemagick
    python3 python3-fonttools python3-shapely python3-pil python3-numpy
)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
