#!/usr/bin/env bash
# Writes the demo recording into the build folder and shows it.
set -euo pipefail
build=$1
demo=$build/demo.sd
"$build/tools/tovfixture" demo "$demo"
echo "Demo recording written to $demo; its recordings:"
"$build/tools/tovfixture" list "$demo"
