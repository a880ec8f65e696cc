#!/usr/bin/env bash
# Fails when a C++ file (*.h, *.cc) under src, tests, fuzz or bench is not as clang-format makes
# it with the repository's .clang-format; names the files and the lines that differ.
#
#   bash .ci/format_check.sh
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null 2>&1; then
  echo "format_check: clang-format is needed (package clang-format)" >&2
  exit 1
fi
if ! find src tests fuzz bench \( -name '*.h' -o -name '*.cc' \) -print0 | sort -z |
    xargs -0 clang-format --dry-run -Werror; then
  echo "format_check: files differ from .clang-format (clang-format -i FILE mends one)" >&2
  exit 1
fi
echo "format_check: every file is formatted"
