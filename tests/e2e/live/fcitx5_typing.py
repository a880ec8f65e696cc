"""Types codes into a table input method of a headless fcitx5, through its D-Bus interfaces.

    fcitx5_typing.py --probe                       exit 0 when gi.repository.Gio loads, else 77
    fcitx5_typing.py IM START CODE...              in a session of its own (see session.sh)

Runs START (the command that starts or restarts fcitx5, one string) with the addons that a
table needs and no others, so that fcitx5 runs without a display; waits for fcitx5 on the bus,
adds the input method IM to the current group beside what the group holds (fcitx5 switches only
to an input method of the current group), creates an input context that draws its own panel,
switches it to IM and types each CODE followed by the space key. Prints the candidates and the
commits in the lines of live_support.py, and stops fcitx5 by the process id that owns its name.
"""

import shlex
import sys

import live_support as live
from live_support import Failure

try:
    from gi.repository import Gio, GLib
except ImportError as missing:
    live.skip(f"gi.repository.Gio cannot be loaded ({missing}); Debian package python3-gi, "
              "run with /usr/bin/python3")

# Without punctuation and pinyinhelper the table input method is listed and can be selected,
# but offers nothing.
HEADLESS = ["--disable", "all", "--enable",
            "dbus,dbusfrontend,keyboard,table,punctuation,pinyinhelper"]
LOG = "fcitx5.log"
WAIT_SECONDS = 10
SERVICE = "org.fcitx.Fcitx5"
CONTROLLER = ("/controller", "org.fcitx.Fcitx.Controller1")
INPUT_METHOD = ("/org/freedesktop/portal/inputmethod", "org.fcitx.Fcitx.InputMethod1")
INPUT_CONTEXT = "org.fcitx.Fcitx.InputContext1"
# fcitx5's capability flags: Preedit, FormattedPreedit, ClientSideInputPanel.
CAPABILITIES = (1 << 1) | (1 << 4) | (1 << 39)
KEY_SPACE = 0x20


class Bus:
    """Calls on the session bus, each answered within a few seconds."""

    def __init__(self):
        self.connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def call(self, service, path, interface, method, signature=None, *arguments):
        parameters = GLib.Variant(f"({signature})", arguments) if signature else None
        try:
            reply = self.connection.call_sync(service, path, interface, method, parameters, None,
                                              Gio.DBusCallFlags.NONE, 5000, None)
        except GLib.Error as error:
            raise Failure(f"{interface}.{method}: {error.message}")
        return reply.unpack()

    def fcitx(self, where, method, signature=None, *arguments):
        return self.call(SERVICE, where[0], where[1], method, signature, *arguments)

    def owner_pid(self):
        """The process id of fcitx5 once it owns its name on the bus, else None."""
        bus = ("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus")
        if not self.call(*bus, "NameHasOwner", "s", SERVICE)[0]:
            return None
        return self.call(*bus, "GetConnectionUnixProcessID", "s", SERVICE)[0]


def add_to_current_group(bus, im):
    available = [entry[0] for entry in bus.fcitx(CONTROLLER, "AvailableInputMethods")[0]]
    if im not in available:
        raise Failure(f"{im} is not among fcitx5's input methods, which it reads from "
                      "~/.local/share/fcitx5/inputmethod and /usr/share/fcitx5/inputmethod")
    group = bus.fcitx(CONTROLLER, "CurrentInputMethodGroup")[0]
    layout, items = bus.fcitx(CONTROLLER, "InputMethodGroupInfo", "s", group)
    if im not in [item[0] for item in items]:
        bus.fcitx(CONTROLLER, "SetInputMethodGroupInfo", "ssa(ss)", group, layout,
                  items + [(im, "")])


class Typist:
    """An input context switched to the input method, and what its signals last showed."""

    def __init__(self, bus, im):
        self.bus = bus
        self.context = GLib.MainContext.default()
        self.path = bus.fcitx(INPUT_METHOD, "CreateInputContext", "a(ss)",
                              [("program", "tabulor-live-test")])[0]
        bus.connection.signal_subscribe(SERVICE, INPUT_CONTEXT, None, self.path, None,
                                        Gio.DBusSignalFlags.NONE, self._on_signal)
        self._call("SetCapability", "t", CAPABILITIES)
        self._call("FocusIn")
        bus.fcitx(CONTROLLER, "SetCurrentIM", "s", im)
        live.wait_until(f"switching to {im}",
                        lambda: bus.fcitx(CONTROLLER, "CurrentInputMethod")[0] == im,
                        WAIT_SECONDS, self.context)
        self._clear()

    def _call(self, method, signature=None, *arguments):
        return self.bus.fcitx((self.path, INPUT_CONTEXT), method, signature, *arguments)

    def _clear(self):
        self.candidates = None
        self.commit = None

    def _on_signal(self, _connection, _sender, _path, _interface, signal, parameters):
        values = parameters.unpack()
        if signal == "CommitString":
            self.commit = values[0]
        elif signal == "UpdateClientSideUI":
            self.candidates = [text for _label, text in values[4]]

    def _press(self, keyval):
        handled = False
        for release in (False, True):
            handled = self._call("ProcessKeyEvent", "uuubu", keyval, 0, 0, release, 0)[0] or handled
        return handled

    def type_code(self, code):
        live.emit("code", code)
        for key in code:
            self._clear()
            if not self._press(ord(key)):
                raise Failure(f"fcitx5 did not take the key '{key}' of '{code}': the input "
                              "method offers nothing (a dictionary it cannot load, or an addon "
                              "missing)")
        live.wait_until(f"the candidates of '{code}'", lambda: self.candidates is not None,
                        WAIT_SECONDS, self.context)
        for candidate in self.candidates:
            live.emit("candidate", candidate)
        self._clear()
        self._press(KEY_SPACE)
        live.wait_until(f"the commit of '{code}'", lambda: self.commit is not None,
                        WAIT_SECONDS, self.context)
        live.emit("commit", self.commit)


def main():
    if sys.argv[1:] == ["--probe"]:
        return
    if len(sys.argv) < 4:
        raise Failure("usage: fcitx5_typing.py --probe | IM START CODE...")
    im, start, codes = sys.argv[1], shlex.split(sys.argv[2]), sys.argv[3:]
    bus = Bus()
    # With -d the started process hands over to a daemon of its own and ends.
    starter = live.start(start + HEADLESS, live.log_file(LOG))
    pid = None
    try:
        pid = live.wait_until("fcitx5 appearing on the bus", bus.owner_pid, WAIT_SECONDS)
        add_to_current_group(bus, im)
        typist = Typist(bus, im)
        for code in codes:
            typist.type_code(code)
    finally:
        if pid is not None:
            live.stop(pid)
        live.stop(starter.pid, child=starter)


if __name__ == "__main__":
    live.run_main(main)
