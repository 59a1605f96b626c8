#!/usr/bin/env bash
# Runs the fuzz targets of a fuzz build for SECONDS each (all of them, or the
# ones named), each from its seed corpus in tests/fuzz/corpus/<name> plus what
# earlier runs of that build found. A finding (a crash, a sanitizer report, a
# failed check, a time-out) leaves its input in <build>/fuzz/artifacts/<name>/,
# is shown, and fails the run after every target has had its turn.
#   tests/fuzz/run.sh BUILD SECONDS [NAME...]
set -uo pipefail
build="$1"
seconds="$2"
shift 2
here="$(cd "$(dirname "$0")" && pwd)"
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for program in "$build"/tests/fuzz/fuzz_*; do names+=("$(basename "$program" | sed 's/^fuzz_//')"); done
fi
work="$build/fuzz"
failed=()
for name in "${names[@]}"; do
  program="$build/tests/fuzz/fuzz_$name"
  mkdir -p "$work/corpus/$name" "$work/artifacts/$name"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1
           -artifact_prefix="$work/artifacts/$name/")
  case "$name" in
    template|bundle_body|bundle_manifest|remote_config|saved_game|preferences) options+=(-dict="$here/json.dict") ;;
  esac
  log="$work/$name.log"
  "$program" "${options[@]}" "$work/corpus/$name" "$here/corpus/$name" >"$log" 2>&1
  status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ $status -eq 0 ]; then
    echo "fuzz $name: ${runs:-?} inputs in ${seconds} s, no finding"
  else
    echo "fuzz $name: FINDING (exit $status), see $log"
    grep -E "ERROR|SUMMARY|check failed|runtime error|Test unit written" "$log" | head -20
    failed+=("$name")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]}"
  exit 1
fi
