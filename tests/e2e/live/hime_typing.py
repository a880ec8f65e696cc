"""Types codes into a table of hime, in a GTK entry on a virtual X display, with xdotool.

    hime_typing.py --probe                     exit 0 when every piece is there, else 77
    hime_typing.py SELKEYS CODE=COUNT...       in a session of its own (see session.sh)

HOME must hold hime's user folder with the table listed and chosen (.config/hime/gtab.list and
hime.conf). Starts Xvfb on a free display (it picks the number itself), hime on it with its
socket in a fresh TMPDIR, then a GTK 3 entry with hime's GTK input module. For each CODE, and
each POSITION from 0 to COUNT - 1: empties the entry, types the code's keys, then the space key
and, where the code has more than one candidate, the POSITION-th of SELKEYS (hime commits a
code's only candidate at the space key); at POSITION 0 it looks at the entry after the code's
keys too. Prints

    code      CODE
    commit    POSITION  TEXT  ALONE

TEXT what the entry held after the keys, ALONE what it held after the code's keys alone at
POSITION 0 (hime commits nothing there; the entry was empty before, so that TEXT shows a commit
of the code's keys at any POSITION too), in the lines of live_support.py; then stops hime and Xvfb.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import live_support as live
from live_support import Failure

IM_MODULE = "/usr/lib/x86_64-linux-gnu/gtk-3.0/3.0.0/immodules/im-hime.so"
PROGRAMS = ["Xvfb", "hime", "xdotool"]
WAIT_SECONDS = 10
KEY_SECONDS = 3
# hime keeps the paths of its socket and its tables in buffers of 128 bytes.
LONGEST_PATH = 100
# The X key names of the characters that are not their own name.
KEY_NAMES = {" ": "space", "!": "exclam", "@": "at", "$": "dollar", "^": "asciicircum",
             "&": "ampersand", "*": "asterisk", "(": "parenleft", ")": "parenright",
             "-": "minus", "=": "equal", "[": "bracketleft", "]": "bracketright",
             ";": "semicolon", "'": "apostrophe", ",": "comma", ".": "period", "/": "slash",
             "<": "less", ">": "greater", "?": "question", ":": "colon", '"': "quotedbl",
             "{": "braceleft", "}": "braceright", "|": "bar", "\\": "backslash",
             "`": "grave", "~": "asciitilde", "_": "underscore", "+": "plus", "#": "numbersign",
             "%": "percent"}


def missing_piece(load_gtk):
    """Why the helper cannot run, or None. GTK reads DISPLAY once, when it is first loaded: the
    run loads it after starting the display."""
    for program in PROGRAMS:
        if shutil.which(program) is None:
            return f"{program} is not installed (Debian packages xvfb, hime, xdotool)"
    if not os.path.exists(IM_MODULE):
        return f"{IM_MODULE} is not installed (Debian package hime-gtk3-immodule)"
    if not load_gtk:
        return None
    try:
        import gi

        gi.require_version("Gtk", "3.0")
        from gi.repository import Gtk  # noqa: F401
    except (ImportError, ValueError) as missing:
        return (f"Gtk 3 cannot be loaded through gi ({missing}); Debian packages python3-gi and "
                "gir1.2-gtk-3.0, run with /usr/bin/python3")
    return None


def key_names(text):
    return [KEY_NAMES.get(c, c) for c in text]


class Display:
    """Xvfb on the first free display, which it writes to a pipe once it accepts clients."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-screen", "0",
             "640x480x24"], stdin=subprocess.DEVNULL, stdout=live.log_file("xvfb.log"),
            stderr=subprocess.STDOUT, pass_fds=(write_end,))
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + WAIT_SECONDS
        try:
            while not number.endswith(b"\n") and time.monotonic() < deadline:
                chunk = os.read(read_end, 16)
                if not chunk:
                    break
                number += chunk
        finally:
            os.close(read_end)
        if not number.strip().isdigit():
            raise Failure(f"Xvfb gave no display: {live.log_tail('xvfb.log')}")
        self.name = ":" + number.strip().decode()

    def stop(self):
        live.stop(self.process.pid, self.process)


class Hime:
    """hime on the display, with its socket in `tmpdir`."""

    def __init__(self, tmpdir):
        self.process = live.start(["hime"], live.log_file("hime.log"))

        def listening():
            if self.process.poll() is not None:
                raise Failure(f"hime ended with status {self.process.returncode}: "
                              f"{live.log_tail('hime.log')}")
            for folder in os.listdir(tmpdir):
                path = os.path.join(tmpdir, folder)
                if folder.startswith(".hime-") and os.path.isdir(path):
                    if any(name.startswith("socket-") for name in os.listdir(path)):
                        return True
            return False

        live.wait_until("hime's socket", listening, WAIT_SECONDS)

    def stop(self):
        live.stop(self.process.pid, self.process)


class Entry:
    """A GTK 3 window with one entry, focused."""

    def __init__(self):
        import gi

        gi.require_version("Gtk", "3.0")
        from gi.repository import GLib, Gtk

        if not Gtk.init_check(sys.argv)[0]:
            raise Failure("GTK cannot open the display")
        self.context = GLib.MainContext.default()
        self.window = Gtk.Window(title="tabulor-live-test")
        self.entry = Gtk.Entry()
        self.window.add(self.entry)
        self.window.show_all()
        live.wait_until("the window shown", lambda: self.window.get_window() is not None
                        and self.window.get_window().is_viewable(), WAIT_SECONDS, self.context)
        self.xid = str(self.window.get_window().get_xid())
        self.run(["xdotool", "windowfocus", "--sync", self.xid])
        live.wait_until("the entry focused", self.entry.has_focus, WAIT_SECONDS, self.context)

    def run(self, command):
        """Runs a command while the entry's events are dispatched."""
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE)
        try:
            live.wait_until(" ".join(command), lambda: process.poll() is not None,
                            WAIT_SECONDS, self.context, step=0.002)
        finally:
            if process.poll() is None:
                process.kill()
            error = process.communicate()[1]
        if process.returncode != 0:
            raise Failure(f"{' '.join(command)} failed: {error.decode(errors='replace')}")

    def keys(self, names):
        self.run(["xdotool", "key", "--delay", "4", "--clearmodifiers", "--window", self.xid]
                 + names)

    def settle(self, seconds=0.05):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            live.drain(self.context)
            time.sleep(0.005)

    def text(self):
        live.drain(self.context)
        return self.entry.get_text()

    def clear(self):
        self.entry.set_text("")
        self.settle(0.01)

    def type_candidate(self, code, selection, look_between):
        """The entry's text after the code's keys, the space and `selection`, and where
        `look_between`, after the code's keys alone ("" otherwise)."""
        self.clear()
        alone = ""
        keys = key_names(code)
        if look_between:
            self.keys(keys)
            self.settle()
            alone = self.text()
            keys = []
        self.keys(keys + ["space"] + key_names(selection))
        try:
            live.wait_until(f"a commit after {code}", lambda: self.text() != alone,
                            KEY_SECONDS, self.context, step=0.002)
        except Failure:
            pass  # the caller sees what the entry holds
        self.settle(0.02)
        return self.text(), alone


def fresh_tmpdir():
    """A new folder for hime's socket, so that no socket of an earlier run is taken for this
    one's: in HOME where the path is short enough, else in /tmp."""
    home = os.environ["HOME"]
    return tempfile.mkdtemp(prefix="hime-", dir=home if len(home) <= LONGEST_PATH // 2 else "/tmp")


def parse_codes(arguments):
    codes = []
    for argument in arguments:
        code, _, count = argument.rpartition("=")
        if not code or not count.isdigit():
            raise Failure(f"not CODE=COUNT: {argument}")
        codes.append((code, int(count)))
    return codes


def main():
    if len(sys.argv) == 2 and sys.argv[1] == "--probe":
        reason = missing_piece(True)
        if reason:
            live.skip(reason)
        return
    if len(sys.argv) < 2:
        raise Failure("usage: hime_typing.py SELKEYS CODE=COUNT...")
    reason = missing_piece(False)
    if reason:
        live.skip(reason)
    selkeys = sys.argv[1]
    codes = parse_codes(sys.argv[2:])
    tables = os.path.join(os.environ["HOME"], ".config/hime")
    if len(tables) + 32 > LONGEST_PATH:
        raise Failure(f"HOME is too long for hime's buffers: {tables}")
    tmpdir = fresh_tmpdir()
    os.environ["TMPDIR"] = tmpdir
    os.environ["XMODIFIERS"] = "@im=hime"
    os.environ["GTK_IM_MODULE"] = "hime"
    display = hime = None
    try:
        display = Display()
        os.environ["DISPLAY"] = display.name
        hime = Hime(tmpdir)
        entry = Entry()
        for code, count in codes:
            live.emit("code", code)
            for position in range(count):
                selection = selkeys[position] if count > 1 else ""
                text, alone = entry.type_candidate(code, selection, position == 0)
                live.emit("commit", str(position), text, alone)
    finally:
        if hime is not None:
            hime.stop()
        if display is not None:
            display.stop()
        shutil.rmtree(tmpdir, ignore_errors=True)


if __name__ == "__main__":
    live.run_main(main)
