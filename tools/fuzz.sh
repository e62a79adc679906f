#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz and runs each one
# for the given number of seconds (60 by default) on its seed corpus.
#   tools/fuzz.sh [seconds] [target...]
# A crash, leak or hang stops that target, leaves the input in
# build-fuzz/findings/<target>/ and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-60}
shift || true
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
jobs=${JOBS:-$(nproc)}
targets=("$@")
((${#targets[@]})) || targets=(fuzz_ini_reader fuzz_bank_loader fuzz_results_reader fuzz_history_reader
  fuzz_import_gift fuzz_import_aiken fuzz_import_csv fuzz_import_moodlexml)

tools/install-deps.sh
if ! command -v clang++ >/dev/null || ! dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q "ok installed"; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang libclang-rt-14-dev
fi

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DQUOBA_BUILD_FUZZ=ON -DQUOBA_BUILD_TESTS=OFF -DQUOBA_BUILD_BENCH=OFF
cmake --build "$build" -j"$jobs" --target "${targets[@]}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
# The readers under test take files: keep their scratch files in memory.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
for t in "${targets[@]}"; do
  corpus=$build/corpus/$t
  findings=$build/findings/$t
  mkdir -p "$corpus" "$findings"
  echo "== $t: ${seconds}s"
  # New inputs go to the build folder's corpus; the seeds in the tree stay as they are.
  if ! "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -len_control=0 \
      -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" "$root/fuzz/corpus/$t"; then
    echo "== $t: FAILED, see $findings/" >&2
    status=1
  fi
done
exit $status
