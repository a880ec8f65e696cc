#!/bin/bash
# Install a build into a fresh prefix and check what lands there: bin/tabulor, bin/tabulor-check,
# bin/tabulor-fcitx5, bin/tabulor-rime, bin/tabulor-cin and bin/tabulor-source, which run, and
# their pages under share/man/man1, the same as those in man/, and nothing else; that man finds the pages once the prefix's bin is on
# PATH; and that an install from a build of the converter alone stops before it installs anything.
# Usage: install_test.sh BUILD_DIR [CMAKE]
# Exit: 0 as expected, 1 a fault or bad usage, 77 the cmake command not found (skip).

if [ $# -lt 1 ] || [ $# -gt 2 ] || [ ! -f "$1/cmake_install.cmake" ]; then
    echo "usage: install_test.sh BUILD_DIR [CMAKE] (a configured build folder)" >&2
    exit 1
fi
build=$1
cmake=${2:-cmake}
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
man_dir=$source_dir/man

if ! command -v "$cmake" > /dev/null 2>&1; then
    echo "$cmake not found; skipping" >&2
    exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tabulor-install-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
faults=0
fault() {
    echo "install_test: $*" >&2
    faults=$((faults + 1))
}

if ! "$cmake" --install "$build" --prefix "$prefix" > "$work/log" 2>&1; then
    cat "$work/log" >&2
    fault "cmake --install failed"
fi

for program in tabulor tabulor-check tabulor-fcitx5 tabulor-rime tabulor-cin tabulor-source; do
    [ -f "$prefix/bin/$program" ] && [ -x "$prefix/bin/$program" ] ||
        fault "no executable bin/$program"
    cmp -s "$man_dir/$program.1" "$prefix/share/man/man1/$program.1" ||
        fault "share/man/man1/$program.1 missing or not the same as man/$program.1"
done

installed=$(cd "$prefix" 2> /dev/null && find . ! -type d | LC_ALL=C sort)
expected=$(printf '%s\n' ./bin/tabulor ./bin/tabulor-check ./bin/tabulor-fcitx5 ./bin/tabulor-rime \
    ./bin/tabulor-cin ./bin/tabulor-source ./share/man/man1/tabulor.1 \
    ./share/man/man1/tabulor-check.1 ./share/man/man1/tabulor-fcitx5.1 \
    ./share/man/man1/tabulor-rime.1 ./share/man/man1/tabulor-cin.1 \
    ./share/man/man1/tabulor-source.1 | LC_ALL=C sort)
[ "$installed" = "$expected" ] || fault "installed files differ from the expected twelve:
$installed"

# The installed program starts: without pv.txt it prints the banner and stops with status 1.
if [ -x "$prefix/bin/tabulor" ]; then
    mkdir "$work/run"
    first=$(cd "$work/run" && "$prefix/bin/tabulor" < /dev/null 2>&1 | head -n 1)
    (cd "$work/run" && "$prefix/bin/tabulor" < /dev/null > /dev/null 2>&1)
    status=$?
    [ "$first" = "TABULOR ver. 20050402" ] && [ $status -eq 1 ] ||
        fault "installed bin/tabulor: first line '$first', exit status $status"
fi

# The installed checker answers --version.
if [ -x "$prefix/bin/tabulor-check" ]; then
    version=$("$prefix/bin/tabulor-check" --version 2>&1)
    [ "${version%% *}" = "tabulor-check" ] || fault "installed bin/tabulor-check --version gives '$version'"
fi

# The installed converter for fcitx5 starts and answers --version.
if [ -x "$prefix/bin/tabulor-fcitx5" ]; then
    version=$("$prefix/bin/tabulor-fcitx5" --version < /dev/null 2>&1)
    status=$?
    [ "$version" = "tabulor-fcitx5 1.0" ] && [ $status -eq 0 ] ||
        fault "installed bin/tabulor-fcitx5 --version: '$version', exit status $status"
fi

# The installed converter for Rime starts and answers --version.
if [ -x "$prefix/bin/tabulor-rime" ]; then
    version=$("$prefix/bin/tabulor-rime" --version < /dev/null 2>&1)
    status=$?
    [ "$version" = "tabulor-rime 1.0" ] && [ $status -eq 0 ] ||
        fault "installed bin/tabulor-rime --version: '$version', exit status $status"
fi

# The installed source writer starts and answers --version.
if [ -x "$prefix/bin/tabulor-source" ]; then
    version=$("$prefix/bin/tabulor-source" --version < /dev/null 2>&1)
    status=$?
    [ "$version" = "tabulor-source 1.0" ] && [ $status -eq 0 ] ||
        fault "installed bin/tabulor-source --version: '$version', exit status $status"
fi

# man finds the page under the prefix.
if command -v man > /dev/null 2>&1; then
    found=$(MANPATH= man -M "$prefix/share/man" -w tabulor 2> /dev/null)
    [ "$found" = "$prefix/share/man/man1/tabulor.1" ] ||
        fault "man -M PREFIX/share/man -w tabulor gives '$found'"
fi

# man-db finds the pages of PREFIX/share/man through PREFIX/bin on PATH, and only so.
if command -v man > /dev/null 2>&1; then
    found=$(env -u MANPATH PATH="$prefix/bin:/usr/bin:/bin" man -w tabulor-fcitx5 2> /dev/null)
    [ "$found" = "$prefix/share/man/man1/tabulor-fcitx5.1" ] ||
        fault "with PREFIX/bin on PATH, man -w tabulor-fcitx5 gives '$found'"
    found=$(env -u MANPATH PATH=/usr/bin:/bin man -w tabulor-fcitx5 2> /dev/null)
    case $found in
        "$prefix"/*) fault "man found the page without PREFIX/bin on PATH: '$found'" ;;
    esac
fi

# A build of the converter alone (cmake --build DIR --target tabulor): a fresh build folder
# holding only bin/tabulor, the program of the build above. Its install must fail and leave the
# prefix empty.
partial=$work/partial
if "$cmake" -S "$source_dir" -B "$partial" > "$work/partial.log" 2>&1 &&
    cp "$build/tabulor" "$partial/tabulor"; then
    if "$cmake" --install "$partial" --prefix "$work/partial-prefix" > "$work/log" 2>&1; then
        fault "an install from a build of tabulor alone succeeded"
    fi
    grep -q "not built: .*tabulor-check" "$work/log" ||
        fault "the failed install does not name what is not built: $(cat "$work/log")"
    if [ -e "$work/partial-prefix" ]; then
        fault "an install from a build of tabulor alone left: $(cd "$work/partial-prefix" && find . ! -type d)"
    fi
else
    cat "$work/partial.log" >&2
    fault "configuring a fresh build folder failed"
fi

[ $faults -eq 0 ] || exit 1
exit 0
