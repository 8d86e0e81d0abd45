#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the Standalone need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
    SUDO=sudo
else
    SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends \
    build-essential cmake ninja-build pkg-config git \
    juce-modules-source \
    libflac-dev libvorbis-dev libogg-dev libmpg123-dev \
    libasound2-dev libjack-jackd2-dev libcurl4-openssl-dev \
    libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev libxinerama-dev \
    libxrandr-dev libxcursor-dev libxcomposite-dev libgl-dev libgtk-3-dev \
    libwebkit2gtk-4.0-dev lv2-dev liblilv-dev \
    libgtest-dev libgmock-dev googletest libbenchmark-dev \
    fonts-roboto-unhinted fonts-dejavu-core \
    xvfb xauth xdg-utils xdotool python3 \
    clang libclang-rt-14-dev
