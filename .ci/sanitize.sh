#!/usr/bin/env bash
# The test suite built with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), then
# a short run of every libFuzzer target (fuzz/run.sh, about 20 s each).
#
#   bash .ci/sanitize.sh            FUZZ_SECONDS=60 bash .ci/sanitize.sh
#
# Needs cmake, g++, libgtest-dev, and for the fuzz targets clang with its runtime libraries
# (Debian packages clang and libclang-rt-14-dev); as root it installs what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

fuzzer_runtime_present() {
  echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
    clang++ -x c++ -fsanitize=fuzzer,address,undefined -o /dev/null - >/dev/null 2>&1
}

if ! command -v clang++ >/dev/null 2>&1 || ! fuzzer_runtime_present; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y clang libclang-rt-14-dev ||
      { apt-get update && apt-get install -y clang libclang-rt-14-dev; }
  fi
  if ! fuzzer_runtime_present; then
    echo "sanitize: clang++ with libFuzzer is needed (packages clang, libclang-rt-14-dev)" >&2
    exit 1
  fi
fi

echo "sanitize: test suite with -DTABULOR_SANITIZE=ON in build-asan/"
cmake -S . -B build-asan -DTABULOR_SANITIZE=ON
cmake --build build-asan -j"$(nproc)"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
  ctest --test-dir build-asan --output-on-failure -j"$(nproc)"

echo "sanitize: fuzz targets"
bash fuzz/run.sh "${FUZZ_SECONDS:-20}"
