#!/bin/bash
# Runs a command in a desktop session of its own: HOME and the XDG folders in a scratch folder,
# no display, a private D-Bus session bus (dbus-run-session), and a time limit, so that input
# method daemons started inside it touch nothing of the caller's and never outlive it.
# Usage: session.sh HOME SECONDS COMMAND [ARGUMENT...]
# The command's standard output and error come out after it ends (daemons that it starts may
# keep theirs open); the bus's own messages go to HOME/session-bus.log.
# Exit: the command's status; 124 when the time limit ended it; 77 when a tool is missing.

if [ $# -lt 3 ] || [ ! -d "$1" ]; then
    echo "usage: session.sh HOME SECONDS COMMAND [ARGUMENT...] (HOME an existing folder)" >&2
    exit 2
fi
home=$(cd "$1" && pwd) || exit 2
seconds=$2
shift 2

for tool in dbus-run-session timeout; do
    if ! command -v "$tool" > /dev/null 2>&1; then
        echo "$tool not found (Debian packages dbus-daemon, coreutils)" >&2
        exit 77
    fi
done

export HOME=$home
export XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share
export XDG_CACHE_HOME=$home/.cache XDG_STATE_HOME=$home/.local/state
export XDG_RUNTIME_DIR=$home/.runtime
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS IBUS_ADDRESS XDG_SESSION_TYPE
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" || exit 2
mkdir -p -m 700 "$XDG_RUNTIME_DIR" || exit 2

out=$home/session.out
err=$home/session.err
# The command's output goes to files: the bus, and whatever the daemons leave behind, may hold
# a standard stream open after the command has ended.
timeout -k 5 "$seconds" dbus-run-session -- \
    sh -c 'out=$1 err=$2; shift 2; exec "$@" > "$out" 2> "$err"' sh "$out" "$err" "$@" \
    < /dev/null > "$home/session-bus.log" 2>&1
status=$?
[ -f "$out" ] && cat "$out"
[ -f "$err" ] && cat "$err" >&2
if [ $status -eq 124 ]; then
    echo "session.sh: the session did not end within $seconds s" >&2
fi
exit $status
