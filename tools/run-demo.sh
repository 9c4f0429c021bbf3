#!/usr/bin/env bash
# Writes the demo recording into the build folder and opens it in the viewer.
set -euo pipefail
build=$1
demo=$build/demo.sd
"$build/tools/tovfixture" demo "$demo"
echo "Demo recording written to $demo; its recordings:"
"$build/tools/tovfixture" list "$demo"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No desktop session here (DISPLAY and WAYLAND_DISPLAY are unset): run"
  echo "  $build/player/app/tovrin2 -f $demo"
  echo "from a desktop session to see it."
  exit 0
fi
exec "$build/player/app/tovrin2" -f "$demo"
