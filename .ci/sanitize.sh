#!/usr/bin/env bash
# The test suite built with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), then
# a short run of every libFuzzer target (fuzz/run.sh, about 20 s each).
#
#   bash .ci/sanitize.sh            FUZZ_SECONDS=60 bash .ci/sanitize.sh
#
# Needs cmake, g++, libgtest-dev, and for the fuzz targets clang with its runtime libraries
# (Debian packages clang and libclang-rt-N-dev for clang N); as root it installs what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

fuzzer_runtime_present() {
  echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
    clang++ -x c++ -fsanitize=fuzzer,address,undefined -o /dev/null - >/dev/null 2>&1
}

# The package with the runtime libraries of the installed clang: libclang-rt-N-dev for clang
# N, or libclang-common-N-dev, which held them before Debian split them out.
clang_runtime_package() {
  local major package
  major=$(clang++ -dumpversion | cut -d . -f 1)
  for package in "libclang-rt-$major-dev" "libclang-common-$major-dev"; do
    if [ -n "$(apt-cache policy "$package" 2>/dev/null | sed -n 's/^ *Candidate: //p' |
      grep -v '(none)')" ]; then
      echo "$package"
      return 0
    fi
  done
  return 1
}

install_fuzzer_runtime() {
  export DEBIAN_FRONTEND=noninteractive
  command -v clang++ >/dev/null 2>&1 || apt-get install -y clang ||
    { apt-get update && apt-get install -y clang; }
  local package
  package=$(clang_runtime_package) || { apt-get update && package=$(clang_runtime_package); } ||
    { echo "sanitize: no runtime package for clang $(clang++ -dumpversion)" >&2; return 1; }
  echo "sanitize: installing $package for clang $(clang++ -dumpversion)"
  apt-get install -y "$package"
}

if ! command -v clang++ >/dev/null 2>&1 || ! fuzzer_runtime_present; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    install_fuzzer_runtime || true
  fi
  if ! fuzzer_runtime_present; then
    echo "sanitize: clang++ with libFuzzer is needed (packages clang, libclang-rt-N-dev)" >&2
    exit 1
  fi
fi

echo "sanitize: test suite with -DTABULOR_SANITIZE=ON in build-asan/"
cmake -S . -B build-asan -DTABULOR_SANITIZE=ON -DTABULOR_WERROR=ON -DTABULOR_BUILD_TESTS=ON
cmake --build build-asan -j"$(nproc)"
# The live typing tests drive IBus, fcitx5, Rime and hime, whose daemons the sanitizers do not
# see; on a machine this loaded they only wait longer for them, so they run in the plain suite
# alone.
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
  ctest --test-dir build-asan --output-on-failure -j"$(nproc)" -E 'LiveTyping'

echo "sanitize: fuzz targets"
# Four at a time: the targets that run a whole program are bound by memory, and eight at once
# take a quarter off each one's executions a second.
FUZZ_PARALLEL=${FUZZ_PARALLEL:-4} bash fuzz/run.sh "${FUZZ_SECONDS:-20}"
