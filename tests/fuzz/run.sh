#!/usr/bin/env bash
# Runs fuzz targets of a fuzz build on their seed corpus for a fixed time each,
# at most JOBS at once (default 1), and fails when any of them finds something.
#
#   tests/fuzz/run.sh [-t SECONDS | -T TOTAL] [-j JOBS] [BUILD_DIR] [TARGET...]
#
# -t gives each target SECONDS (default 30); -T shares TOTAL seconds out among
# the targets (with -j 1), so that CI keeps to its time as targets are added.
# BUILD_DIR is build/fuzz by default; without TARGETs every fuzz_* in it runs.
# What a run finds lands in BUILD_DIR/fuzz-findings/<target>/ (the input that
# failed, named crash-*, leak-*, timeout-* or oom-*) with the log beside it in
# BUILD_DIR/fuzz-logs/<target>.log; inputs that reached new code are kept in
# BUILD_DIR/fuzz-corpus/<target>/, never in the tree's seed corpus.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
seconds=30
total=
jobs=1
while getopts "t:T:j:" option; do
  case $option in
    t) seconds=$OPTARG ;;
    T) total=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build="$(cd "${1:-build/fuzz}" && pwd)" || exit 2
[ $# -gt 0 ] && shift
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for binary in "$build"/tests/fuzz/fuzz_*; do
    [ -x "$binary" ] && targets+=("$(basename "$binary" | sed 's/^fuzz_//')")
  done
fi
if [ -n "$total" ] && [ ${#targets[@]} -gt 0 ]; then
  seconds=$(( total * jobs / ${#targets[@]} ))
  [ "$seconds" -ge 1 ] || seconds=1
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets in $build (cmake --preset fuzz && cmake --build --preset fuzz)" >&2
  exit 2
fi

run_one() {
  local target=$1
  local findings="$build/fuzz-findings/$target"
  local corpus="$build/fuzz-corpus/$target"
  mkdir -p "$findings" "$corpus" "$build/fuzz-logs"
  # Leaks are looked for too; the seed corpus is read, new inputs go to the build tree.
  "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$here/corpus/$target" \
    >"$build/fuzz-logs/$target.log" 2>&1
}

pids=()
names=()
failed=0
report() {
  local target=$1 status=$2
  local log="$build/fuzz-logs/$target.log"
  local rate
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$')
  if [ "$status" -eq 0 ]; then
    echo "fuzz $target: no findings in ${seconds}s, ${rate:-?} executions a second"
  else
    echo "fuzz $target: FINDING (exit $status), see $log and $build/fuzz-findings/$target/"
    grep -E 'fuzz finding|ERROR: |SUMMARY: |runtime error' "$log" | head -5
    failed=1
  fi
}
for target in "${targets[@]}"; do
  if [ ! -x "$build/tests/fuzz/fuzz_$target" ]; then
    echo "fuzz $target: no such target in $build" >&2
    failed=1
    continue
  fi
  run_one "$target" &
  pids+=($!)
  names+=("$target")
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}"
    report "${names[0]}" $?
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")
  fi
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}"
  report "${names[$i]}" $?
done
exit $failed
