#!/usr/bin/env bash
# Installs every Debian 12 package the viewer needs to build, test and run.
# Safe to run again: apt only adds what is missing.
set -euo pipefail

packages=(
  # toolchain
  build-essential g++ cmake ninja-build pkg-config git
  clang libclang-rt-14-dev
  # Qt 6: widgets, audio, the map page
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-webengine-dev
  qt6-webengine-dev-tools qt6-webchannel-dev libqt6opengl6-dev libgl-dev
  # the map page's Leaflet, compiled into the program
  libjs-leaflet
  libqt6multimedia6 libqt6webenginecore6-bin
  # decoding, muxing and the encoder the fixtures use
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libx264-dev ffmpeg
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # drives, card events, formatting and checking cards
  libudev-dev udev dosfstools mtools fdisk util-linux mount e2fsprogs
  # sound and fonts for headless runs
  pulseaudio fonts-dejavu-core
  # the compass's narrow coordinate face
  fonts-dejavu-extra
  # the viewer run as a user runs it, on a virtual screen, and its screenshots
  xvfb x11-apps
  # reading that screen's pixels from the tests
  libx11-dev
  # clicks and key presses on that screen, under a window manager and without one
  xdotool openbox
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
