"""Types into Rime in a headless IBus (ibus-rime), through IBus's own client library.

    ibus_rime_typing.py --probe              exit 0 when gi.repository.IBus loads, else 77
    ibus_rime_typing.py RESTART STEP...      in a session of its own (see session.sh)

Starts ibus-daemon without panel, XIM or emoji extension and without a registry cache, as a
desktop would before the user's steps. Each `start` step runs RESTART (one shell command, which
restarts IBus as a user does), waits for the restarted daemon's new address, connects, creates
an input context and selects the engine Rime on it. The steps are those of rime_steps.py. The daemon is stopped at the end by its process id.
"""

import subprocess
import sys

import live_support as live
import rime_steps
from ibus_typing import DAEMON, daemon_address
from live_support import Failure

from gi.repository import GLib, IBus

LOG = "ibus-daemon.log"
ENGINE = "rime"
WAIT_SECONDS = 20


class Typist:
    """An input context with Rime selected, and what its signals last showed."""

    def __init__(self, bus):
        self.context = GLib.MainContext.default()
        self.input = bus.create_input_context("tabulor-live-test")
        if self.input is None:
            raise Failure("IBus made no input context")
        self.input.set_capabilities(IBus.Capabilite.PREEDIT_TEXT | IBus.Capabilite.AUXILIARY_TEXT
                                    | IBus.Capabilite.LOOKUP_TABLE | IBus.Capabilite.FOCUS)
        self.input.connect("commit-text", self._on_commit)
        self.input.connect("update-lookup-table", self._on_lookup_table)
        self.input.focus_in()
        self.input.set_engine(ENGINE)

        def selected():
            current = self.input.get_engine()
            return current is not None and current.get_name() == ENGINE

        live.wait_until(f"selecting the engine {ENGINE} (ibus-rime)", selected, WAIT_SECONDS,
                        self.context)
        self.commit = None
        self.clear()

    def clear(self):
        self.candidates = None
        self.has_next = False

    def _on_commit(self, _input, text):
        self.commit = text.get_text()

    def _on_lookup_table(self, _input, table, _visible):
        # ibus-rime puts Rime's page into the table, each comment after its text, with an empty
        # candidate for every one of the earlier pages and one more where a page follows.
        count, size = table.get_number_of_candidates(), table.get_page_size()
        first = table.get_cursor_pos() // size * size
        self.candidates = [table.get_candidate(i).get_text()
                           for i in range(first, min(first + size, count))]
        self.has_next = count > first + size

    def press(self, keyval):
        for state in (0, IBus.ModifierType.RELEASE_MASK):
            self.input.process_key_event(keyval, 0, state)
        live.drain(self.context)


class Ibus:
    """ibus-daemon, restarted by the command RESTART."""

    def __init__(self, restart):
        self.restart = restart
        self.daemon = live.start(DAEMON, live.log_file(LOG))

    def start(self):
        live.wait_until("ibus-daemon writing its address",
                        lambda: (daemon_address() or (None, None))[1] == str(self.daemon.pid),
                        WAIT_SECONDS)
        before = daemon_address()
        done = subprocess.run(self.restart, shell=True, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=WAIT_SECONDS)
        if done.returncode != 0:
            raise Failure(f"{self.restart} failed: {done.stderr.strip()}")
        # A restart runs the daemon again under the same process id, at a new address.
        live.wait_until(f"ibus-daemon restarting after {self.restart}",
                        lambda: daemon_address() not in (None, before), WAIT_SECONDS)
        bus = IBus.Bus()
        live.wait_until("connecting to ibus-daemon", bus.is_connected, WAIT_SECONDS,
                        GLib.MainContext.default())
        return Typist(bus)

    def stop(self):
        live.stop(self.daemon.pid, child=self.daemon)


def main():
    if sys.argv[1:] == ["--probe"]:
        return
    if len(sys.argv) < 3:
        raise Failure("usage: ibus_rime_typing.py --probe | RESTART STEP...")
    ibus = Ibus(sys.argv[1])
    try:
        rime_steps.run_steps(sys.argv[2:], ibus.start)
    finally:
        ibus.stop()


if __name__ == "__main__":
    live.run_main(main)
