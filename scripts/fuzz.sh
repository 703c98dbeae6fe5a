#!/usr/bin/env bash
# Fuzzes every reader in fuzz/ for SECONDS each (default 60), two at a time.
#   scripts/fuzz.sh [SECONDS]
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ (or $FUZZ_BUILD_DIR), installing
# clang if it is missing. Each target starts from its seeds (fuzz/corpus/T)
# and its regressions (fuzz/regressions/T); what it learns stays in
# build-fuzz/corpus/T for the next run. An input that crashes, leaks, runs out
# of memory or takes too long is saved into fuzz/regressions/T/ (commit it
# with the fix), and the script then exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${FUZZ_BUILD_DIR:-build-fuzz}

if ! command -v clang++ >/dev/null; then
  echo "Installing clang"
  if [[ $(id -u) -ne 0 ]]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends clang
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DPLAYER_FUZZ=ON -DPLAYER_SANITIZE=ON -DBUILD_TESTING=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
mapfile -t targets < "$build/fuzz/fuzz_targets.txt"
cmake --build "$build" -j 2 --target "${targets[@]/#/fuzz_}"

mkdir -p "$build/fuzz-logs"
# The system libraries' one-time leaks that the test suite knows too.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
run_one() {
  local target=$1 seconds=$2 build=$3
  local regressions=fuzz/regressions/$target
  mkdir -p "$build/corpus/$target" "$regressions"
  local seeds=()
  [[ -d fuzz/corpus/$target ]] && seeds+=("fuzz/corpus/$target")
  # libFuzzer reports an input slower than -timeout seconds (sanitizers
  # make it some times slower than a release build) and one that needs more
  # than -rss_limit_mb.
  if "$build/fuzz/fuzz_$target" "$build/corpus/$target" "${seeds[@]}" "$regressions" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$regressions/" >"$build/fuzz-logs/$target.log" 2>&1; then
    echo "$target: nothing found ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz-logs/$target.log" | grep -o '[0-9]*$') runs)"
  else
    echo "$target: FOUND a failing input, saved in $regressions/ (log: $build/fuzz-logs/$target.log)"
    return 1
  fi
}
export -f run_one

status=0
printf '%s\n' "${targets[@]}" | xargs -P 2 -I {} bash -c 'run_one "$@"' _ {} "$seconds" "$build" || status=1
exit $status
