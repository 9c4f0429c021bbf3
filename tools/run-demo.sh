#!/usr/bin/env bash
# Writes the demo recording into the build folder and opens it in the viewer.
set -euo pipefail
build=$1
demo=$build/demo.sd
"$build/tools/tovfixture" demo "$demo"
echo "Demo recording written to $demo; its recordings:"
"$build/tools/tovfixture" list "$demo"
viewer=$build/player/app/tovrin2
if [ -x "$viewer" ]; then
  exec "$viewer" -f "$demo"
fi
echo "The viewer (tovrin2) is not built yet: it waits for the engine's flat interface."
