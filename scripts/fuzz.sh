#!/usr/bin/env bash
# Builds the libFuzzer programs of fuzz/ with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs each for a bounded time.
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]
#
# SECONDS_PER_TARGET defaults to 60; TARGET names are those of fuzz/corpus/ (all by
# default). Each target starts from its seeds in fuzz/corpus/<target>/ and keeps what
# it finds in build-fuzz/corpus/<target>/; a crash leaves its input in
# build-fuzz/crashes/<target>/ and makes the script exit 1. Copy such an input into
# fuzz/corpus/<target>/ once its fault is fixed, so the regular tests keep it.
# FUZZ_JOBS (default 2) runs that many targets at once.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(ls fuzz/corpus)
fi

need=()
command -v clang++ >/dev/null || need+=(clang)
command -v llvm-symbolizer >/dev/null || need+=(llvm)
clang_major=$(clang++ --version 2>/dev/null | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -1)
if [ -n "${clang_major}" ] && ! clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a | grep -q /; then
  need+=("libclang-rt-${clang_major}-dev")
fi
if [ -z "${clang_major}" ]; then need+=(libclang-rt-dev); fi
if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q "${need[@]}"
fi

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DTOVIK_BUILD_FUZZERS=ON \
  -DTOVIK_BUILD_TESTS=OFF -DTOVIK_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --target fuzzers -j "${FUZZ_BUILD_JOBS:-$(nproc)}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p build-fuzz/logs
run_one() {
  local target=$1
  local corpus=build-fuzz/corpus/$target crashes=build-fuzz/crashes/$target
  mkdir -p "$corpus" "$crashes"
  # -rss_limit_mb and -timeout turn a runaway allocation or a hang into a finding.
  if build-fuzz/fuzz/fuzz_"$target" "$corpus" "fuzz/corpus/$target" \
       -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
       -print_final_stats=1 -artifact_prefix="$crashes/" \
       >"build-fuzz/logs/$target.log" 2>&1; then
    echo "$target: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/logs/$target.log" | grep -o '[0-9]*$') runs," \
         "$(grep -o 'cov: [0-9]*' "build-fuzz/logs/$target.log" | tail -1), no crash"
  else
    echo "$target: FAILED, see build-fuzz/logs/$target.log and $crashes/"
    return 1
  fi
}
export -f run_one
export seconds
printf '%s\n' "${targets[@]}" | xargs -P "${FUZZ_JOBS:-2}" -I{} bash -c 'run_one {}'
