#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# its own build folder (build-sanitize) and runs the test suite there.
#   tools/sanitize.sh [ctest arguments...]      e.g. tools/sanitize.sh -E e2e_
# JOBS sets the build's parallel jobs (default: number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${SANITIZE_BUILD_DIR:-$root/build-sanitize}
jobs=${JOBS:-$(nproc)}

tools/install-deps.sh

flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -g -O1"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DQUOBA_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build "$build" -j"$jobs"
# Not instrumented: it only keeps libraries loaded (see keep_loaded.c).
cc -shared -fPIC -O1 -o "$build/keep_loaded.so" tools/sanitizers/keep_loaded.c

supp=$root/tools/sanitizers
# Reports fail the test; leaks are checked at exit.
asan="detect_leaks=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp"
# The suites that start the web engine (the real browser view, pages and PDFs in it,
# and the end-to-end tests, which run the program).
web='^(tst_browser_view|tst_page_view|tst_page_pdf|e2e_.*)$'

cd "$build"
status=0
ASAN_OPTIONS=$asan ctest --output-on-failure -j"$jobs" -E "$web" "$@" || status=1
LD_PRELOAD="$build/keep_loaded.so${LD_PRELOAD:+ $LD_PRELOAD}" \
  ASAN_OPTIONS="$asan:$(grep -v '^#' "$supp/asan-webengine.options" | paste -sd:)" \
  ctest --output-on-failure -j"$jobs" -R "$web" "$@" || status=1
exit $status
