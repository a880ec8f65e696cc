"""What the typing helpers share: the lines they print, bounded waits, and stopping a daemon.

Each helper prints one line per fact, its kind first and then its fields, all separated by tabs:

    code      CODE              the keys about to be typed
    aux       TEXT              the auxiliary text shown after the last key (IBus)
    candidate TEXT              one candidate shown after the last key, in order
    commit    TEXT              what the space key committed
    error     MESSAGE           why the helper stopped (exit status 1)
    skip      REASON            a module the helper needs is missing (exit status 77)
"""

import os
import signal
import subprocess
import sys
import time

EXIT_FAILED = 1
EXIT_SKIPPED = 77


class Failure(Exception):
    """A step that did not happen; the message says which, and what usually causes it."""


def emit(kind, *fields):
    print("\t".join((kind,) + tuple(fields)), flush=True)


def skip(reason):
    emit("skip", reason)
    sys.exit(EXIT_SKIPPED)


def drain(context):
    """Dispatches every event that has already arrived."""
    while context.pending():
        context.iteration(False)


def wait_until(what, condition, seconds, context=None, step=0.02):
    """Polls `condition` until it gives a true value, which it returns, for at most `seconds`;
    events of the GLib main context are dispatched between polls."""
    deadline = time.monotonic() + seconds
    while True:
        if context is not None:
            drain(context)
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Failure(f"{what}: not within {seconds} s")
        time.sleep(step)


def log_file(name):
    """A file in HOME for a daemon's standard output and error, which must not be ours."""
    return open(os.path.join(os.environ["HOME"], name), "wb")


def log_tail(name, lines=15):
    try:
        with open(os.path.join(os.environ["HOME"], name), errors="replace") as log:
            return "".join(log.readlines()[-lines:])
    except OSError:
        return ""


def start(command, log):
    return subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log, stderr=log)


def running(pid):
    """True while the process exists and has not ended (a zombie has)."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            state = stat.read().rsplit(")", 1)[1].split()[0]
    except (OSError, IndexError):
        return False
    return state not in ("Z", "X")


def stop(pid, child=None, seconds=5):
    """Stops the process `pid`: SIGTERM, then SIGKILL after `seconds`. `child` is its
    subprocess.Popen when it is ours, so that it is also reaped."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.kill(pid, sig)
        except ProcessLookupError:
            break
        deadline = time.monotonic() + seconds
        while running(pid) and time.monotonic() < deadline:
            if child is not None and child.poll() is not None:
                break
            time.sleep(0.02)
        if not running(pid):
            break
    if child is not None:
        try:
            child.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            pass


def run_main(main):
    """Runs `main`, printing a Failure as an error line with exit status 1."""
    try:
        main()
    except Failure as failure:
        emit("error", str(failure).replace("\n", " "))
        sys.exit(EXIT_FAILED)
