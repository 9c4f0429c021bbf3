#!/usr/bin/env bash
# Runs every fuzz target of a build folder for a bounded time, all at once.
set -euo pipefail
build=$1
seconds=${2:-20}
corpus=$build/fuzz-corpus
# Inputs kept in the repository (reproducers of mended faults) are read as seeds.
seeds=$(cd "$(dirname "$0")/.." && pwd)/fuzz/corpus
mkdir -p "$corpus"
pids=()
names=()
for f in "$build"/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  mkdir -p "$corpus/$name"
  dirs=("$corpus/$name")
  [ -d "$seeds/$name" ] && dirs+=("$seeds/$name")
  "$f" -max_total_time="$seconds" -rss_limit_mb=2048 -len_control=0 -max_len=65536 -print_final_stats=0 "${dirs[@]}" \
    >"$build/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done
status=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz ${names[$i]}: ok"
  else
    echo "fuzz ${names[$i]}: FAILED"
    tail -n 60 "$build/${names[$i]}.log"
    status=1
  fi
done
exit $status
