#!/usr/bin/env bash
# Sanitizer builds of the whole test suite (not part of CI: each is a full build).
#
#   scripts/sanitize.sh [address|thread|all]      (default: all)
#
# address: AddressSanitizer + UndefinedBehaviorSanitizer, build-asan/, every test.
# thread:  ThreadSanitizer, build-tsan/, the tests that run the pages' reading ahead on
#          worker threads and their writing behind (pages, sheet, tovikctl); the Qt
#          tests are left out, since the Qt libraries are not built with the sanitizer.
# Any report fails the test that made it, and the script exits 1.
# SANITIZE_JOBS sets the build's parallelism (default: nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-all}
jobs=${SANITIZE_JOBS:-$(nproc 2>/dev/null || echo 2)}
here=$PWD

# g++ brings its sanitizer runtimes as libasan8, libubsan1 and libtsan2; install them
# (and the symbolizer, for readable reports) when missing.
need=()
for lib in libasan.so libubsan.so libtsan.so; do
  g++ -print-file-name=$lib | grep -q / || need+=(libgcc-12-dev)
done
command -v llvm-symbolizer >/dev/null || need+=(llvm)
if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q $(printf "%s\n" "${need[@]}" | sort -u)
fi
scripts/setup-deps.sh

configure() {  # DIR FLAGS SANITIZER
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVIK_BUILD_BENCH=OFF -DTOVIK_SANITIZER="$3" \
    -DCMAKE_CXX_FLAGS="$2 -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="$2" -DCMAKE_SHARED_LINKER_FLAGS="$2" >/dev/null
}

status=0
if [ "$mode" = address ] || [ "$mode" = all ]; then
  configure build-asan "-fsanitize=address,undefined -fno-sanitize-recover=all" address
  cmake --build build-asan -j "$jobs"
  export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$here/scripts/sanitize/lsan.supp:print_suppressions=0"
  (cd build-asan && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs") || status=1
  unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
fi
if [ "$mode" = thread ] || [ "$mode" = all ]; then
  configure build-tsan "-fsanitize=thread" thread
  threaded=(tovik_core_tests tovik_options_tests tovik_accounts_tests tovik_accounts_pages_tests
            tovik_routing_tests tovik_routing_pages_tests tovik_tovikctl_tests tovik_script_tests
            tovikctl)
  cmake --build build-tsan -j "$jobs" --target "${threaded[@]}"
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
  # Every test of the programs built above; those of the others are not built here.
  (cd build-tsan && ctest --output-on-failure -j "$jobs" \
     -E '_NOT_BUILT$|^fuzz_corpus|^sendclient_real_server$|^setup_install_tree$|^packaging_') || status=1
fi
exit $status
