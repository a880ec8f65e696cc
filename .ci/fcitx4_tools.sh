#!/usr/bin/env bash
# Unpacks fcitx4's mb2txt, the libraries it loads and fcitx4's wubi and cangjie tables into DIR
# (default /opt/tabulor-fcitx4) for the tests that read fcitx4's .mb tables. fcitx-tools
# depends on fcitx-bin, which Debian cannot install beside fcitx5, so nothing here is installed:
# the packages are downloaded and unpacked with dpkg -x only.
set -euo pipefail
dir=${1:-/opt/tabulor-fcitx4}
packages=(fcitx-tools libfcitx-config4 libfcitx-utils0 fcitx-table-wubi fcitx-table-cangjie)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 777 "$scratch"  # apt's download user writes there
(cd "$scratch" && apt-get download "${packages[@]}")
mkdir -p "$dir"
for deb in "$scratch"/*.deb; do dpkg -x "$deb" "$dir"; done
# The unpacked tool must run from there: mb2txt on the wubi table writes its KeyCode= line.
LD_LIBRARY_PATH="$dir/usr/lib/x86_64-linux-gnu" "$dir/usr/bin/mb2txt" \
  "$dir/usr/share/fcitx/table/wbx.mb" >"$scratch/wbx.txt"
grep -q '^KeyCode=' "$scratch/wbx.txt"
echo "fcitx4's mb2txt and tables unpacked into $dir"
