#!/bin/bash
# Lint a manual page with groff: any warning fails.
# Usage: man_lint.sh PAGE
# Exit: 0 clean, 1 warnings or bad usage, 77 groff not installed (skip).

if [ $# -ne 1 ] || [ ! -r "$1" ]; then
    echo "usage: man_lint.sh PAGE (a readable file)" >&2
    exit 1
fi

if ! command -v groff > /dev/null 2>&1; then
    echo "groff not found; skipping" >&2
    exit 77
fi

warnings=$(groff -man -ww -z "$1" 2>&1 > /dev/null)
status=$?

if [ $status -ne 0 ] || [ -n "$warnings" ]; then
    printf '%s\n' "$warnings" >&2
    echo "man_lint: $1: groff reported problems (status $status)" >&2
    exit 1
fi
exit 0
