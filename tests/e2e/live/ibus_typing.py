"""Types codes into a table engine of a headless IBus, through IBus's own client library.

    ibus_typing.py --probe                 exit 0 when gi.repository.IBus can be loaded, else 77
    ibus_typing.py ENGINE SETUP CODE...    in a session of its own (see session.sh)

Starts ibus-daemon without panel, XIM or emoji extension and without a registry cache, runs the
shell script SETUP in the current folder (it must restart IBus, as a user does after installing
a table), connects once the restarted daemon has written its new address, selects ENGINE on an
input context and types each CODE followed by the space key. Prints what IBus showed and
committed, in the lines of live_support.py, and stops the daemon by its process id.
"""

import os
import subprocess
import sys

import live_support as live
from live_support import Failure

try:
    import gi

    gi.require_version("IBus", "1.0")
    from gi.repository import GLib, IBus
except (ImportError, ValueError) as missing:
    live.skip(f"gi.repository.IBus cannot be loaded ({missing}); Debian packages python3-gi and "
              "gir1.2-ibus-1.0, run with /usr/bin/python3")

DAEMON = ["ibus-daemon", "--replace", "--panel=disable", "--xim=false",
          "--emoji-extension=disable", "--cache=none"]
LOG = "ibus-daemon.log"
ENGINE_LOG = ".cache/ibus-table/debug.log"  # under HOME
SETUP_SECONDS = 30
WAIT_SECONDS = 10


def daemon_address():
    """The address and process id that the running daemon wrote for its clients, or None."""
    try:
        with open(IBus.get_socket_path()) as socket_file:
            fields = dict(line.strip().split("=", 1) for line in socket_file if "=" in line)
    except OSError:
        return None
    return fields.get("IBUS_ADDRESS"), fields.get("IBUS_DAEMON_PID")


def run_setup(script):
    try:
        done = subprocess.run(["sh", "-e", script], stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=SETUP_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure(f"{script} did not end within {SETUP_SECONDS} s")
    if done.returncode != 0:
        raise Failure(f"{script} failed with status {done.returncode}: {done.stderr.strip()}")


class Typist:
    """An input context with the engine selected, and what its signals last showed."""

    def __init__(self, bus, engine):
        self.context = GLib.MainContext.default()
        self.input = bus.create_input_context("tabulor-live-test")
        if self.input is None:
            raise Failure("IBus made no input context")
        self.input.set_capabilities(IBus.Capabilite.PREEDIT_TEXT | IBus.Capabilite.AUXILIARY_TEXT
                                    | IBus.Capabilite.LOOKUP_TABLE | IBus.Capabilite.FOCUS)
        self.input.connect("commit-text", self._on_commit)
        self.input.connect("update-lookup-table", self._on_lookup_table)
        self.input.connect("update-auxiliary-text", self._on_aux)
        self.input.focus_in()
        self.input.set_engine(engine)

        def selected():
            current = self.input.get_engine()
            return current is not None and current.get_name() == engine

        try:
            live.wait_until(f"selecting {engine}", selected, WAIT_SECONDS, self.context)
        except Failure:
            current = self.input.get_engine()
            name = current.get_name() if current is not None else "none"
            errors = [line for line in live.log_tail(ENGINE_LOG, 40).splitlines() if "ERROR" in line]
            raise Failure(f"IBus gave the input context the engine '{name}' instead of {engine}: "
                          "ibus-table creates the engine from ~/.ibus/byo-tables or "
                          f"/usr/share/ibus-table/tables; its log says: {' '.join(errors[-2:])}")
        self._clear()

    def _clear(self):
        self.candidates = None
        self.aux = None
        self.commit = None

    def _on_commit(self, _input, text):
        self.commit = text.get_text()

    def _on_lookup_table(self, _input, table, _visible):
        self.candidates = [table.get_candidate(i).get_text()
                           for i in range(table.get_number_of_candidates())]

    def _on_aux(self, _input, text, _visible):
        self.aux = text.get_text()

    def _press(self, keyval):
        for state in (0, IBus.ModifierType.RELEASE_MASK):
            self.input.process_key_event(keyval, 0, state)

    def type_code(self, code):
        live.emit("code", code)
        for key in code:
            self._clear()
            self._press(ord(key))
        # The engine shows the lookup table, then the preedit and the auxiliary text.
        live.wait_until(f"the candidates of '{code}'",
                        lambda: self.candidates is not None and self.aux is not None,
                        WAIT_SECONDS, self.context)
        live.emit("aux", self.aux)
        for candidate in self.candidates:
            live.emit("candidate", candidate)
        self._clear()
        self._press(IBus.KEY_space)
        live.wait_until(f"the commit of '{code}'", lambda: self.commit is not None,
                        WAIT_SECONDS, self.context)
        live.emit("commit", self.commit)


def type_codes(engine, setup, codes, daemon):
    live.wait_until("ibus-daemon writing its address",
                    lambda: (daemon_address() or (None, None))[1] == str(daemon.pid),
                    WAIT_SECONDS)
    first_address = daemon_address()[0]
    run_setup(setup)
    # A restart runs the daemon again under the same process id, at a new address.
    live.wait_until(f"ibus-daemon restarting after {setup}",
                    lambda: daemon_address() not in (None, (first_address, str(daemon.pid))),
                    WAIT_SECONDS)
    bus = IBus.Bus()
    live.wait_until("connecting to ibus-daemon", bus.is_connected, WAIT_SECONDS,
                    GLib.MainContext.default())
    names = [description.get_name() for description in bus.list_engines()]
    if engine not in names:
        raise Failure(f"{engine} is not among IBus's engines, which ibus-table lists from "
                      "~/.local/share/ibus-table/byo-tables and /usr/share/ibus-table/tables")
    typist = Typist(bus, engine)
    for code in codes:
        typist.type_code(code)


def main():
    if sys.argv[1:] == ["--probe"]:
        return
    if len(sys.argv) < 4:
        raise Failure("usage: ibus_typing.py --probe | ENGINE SETUP CODE...")
    engine, setup, codes = sys.argv[1], sys.argv[2], sys.argv[3:]
    daemon = live.start(DAEMON, live.log_file(LOG))
    try:
        type_codes(engine, setup, codes, daemon)
    finally:
        live.stop(daemon.pid, child=daemon)


if __name__ == "__main__":
    live.run_main(main)
