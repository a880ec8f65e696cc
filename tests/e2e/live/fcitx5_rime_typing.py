"""Types into Rime in a headless fcitx5 (fcitx5-rime), through fcitx5's D-Bus interfaces.

    fcitx5_rime_typing.py --probe              exit 0 when gi.repository.Gio loads, else 77
    fcitx5_rime_typing.py START STEP...        in a session of its own (see session.sh)

START is the command that starts or restarts fcitx5, one string; it runs with the rime addon and
the few that a headless fcitx5 needs. Each `start` step runs it, waits for the new fcitx5 on
the bus, adds Rime to the current group beside what the group holds (fcitx5 switches only to an
input method of its group, and a fresh profile holds the keyboard layout alone; this is what
fcitx5-configtool does), creates an input context that draws its own panel and switches it to
Rime. The steps are those of rime_steps.py. fcitx5 is stopped at the end by the process id that
owns its name.
"""

import shlex
import sys

import live_support as live
import rime_steps
from fcitx5_typing import CAPABILITIES, CONTROLLER, INPUT_CONTEXT, INPUT_METHOD, SERVICE
from fcitx5_typing import Bus, add_to_current_group
from live_support import Failure

from gi.repository import Gio, GLib

HEADLESS = ["--disable", "all", "--enable", "dbus,dbusfrontend,keyboard,rime"]
LOG = "fcitx5.log"
IM = "rime"
WAIT_SECONDS = 20


class Typist:
    """An input context switched to Rime, and what its signals last showed."""

    def __init__(self, bus):
        self.bus = bus
        self.context = GLib.MainContext.default()
        self.path = bus.fcitx(INPUT_METHOD, "CreateInputContext", "a(ss)",
                              [("program", "tabulor-live-test")])[0]
        self.subscription = bus.connection.signal_subscribe(
            SERVICE, INPUT_CONTEXT, None, self.path, None, Gio.DBusSignalFlags.NONE,
            self._on_signal)
        self._call("SetCapability", "t", CAPABILITIES)
        self._call("FocusIn")
        bus.fcitx(CONTROLLER, "SetCurrentIM", "s", IM)
        live.wait_until(f"switching to {IM}",
                        lambda: bus.fcitx(CONTROLLER, "CurrentInputMethod")[0] == IM,
                        WAIT_SECONDS, self.context)
        self.commit = None
        self.clear()

    def close(self):
        self.bus.connection.signal_unsubscribe(self.subscription)

    def _call(self, method, signature=None, *arguments):
        return self.bus.fcitx((self.path, INPUT_CONTEXT), method, signature, *arguments)

    def clear(self):
        self.candidates = None
        self.has_next = False

    def _on_signal(self, _connection, _sender, _path, _interface, signal, parameters):
        values = parameters.unpack()
        if signal == "CommitString":
            self.commit = values[0]
        elif signal == "UpdateClientSideUI":
            self.candidates = [text for _label, text in values[4]]
            self.has_next = values[8]

    def press(self, keyval):
        for release in (False, True):
            self._call("ProcessKeyEvent", "uuubu", keyval, 0, 0, release, 0)
        live.drain(self.context)


class Fcitx5:
    """fcitx5, started and restarted by the command START."""

    def __init__(self, start):
        self.command = shlex.split(start) + HEADLESS
        self.bus = Bus()
        self.pid = None
        self.starters = []
        self.typist = None

    def start(self):
        if self.typist is not None:
            self.typist.close()
        previous = self.pid
        # With -d the started process hands over to a daemon of its own and ends; with -r it
        # replaces the running one.
        self.starters.append(live.start(self.command, live.log_file(LOG)))
        self.pid = live.wait_until(
            "fcitx5 appearing on the bus",
            lambda: (lambda pid: pid if pid not in (None, previous) else None)(
                self.bus.owner_pid()), WAIT_SECONDS)
        add_to_current_group(self.bus, IM)
        self.typist = Typist(self.bus)
        return self.typist

    def stop(self):
        if self.pid is not None:
            live.stop(self.pid)
        for starter in self.starters:
            live.stop(starter.pid, child=starter)


def main():
    if sys.argv[1:] == ["--probe"]:
        return
    if len(sys.argv) < 3:
        raise Failure("usage: fcitx5_rime_typing.py --probe | START STEP...")
    fcitx5 = Fcitx5(sys.argv[1])
    try:
        rime_steps.run_steps(sys.argv[2:], fcitx5.start)
    finally:
        fcitx5.stop()


if __name__ == "__main__":
    live.run_main(main)
