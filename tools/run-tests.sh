#!/usr/bin/env bash
# Runs every test of a build folder; headless settings for the desktop tests.
set -euo pipefail
build=$1
jobs=${2:-$(nproc)}
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 600
