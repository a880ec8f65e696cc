"""The steps that the Rime typing helpers take, the same on every front end.

Each step is one argument:

    run:FILE        runs the shell script FILE with sh -e (a user's commands)
    start           starts or restarts the front end and opens an input context on Rime
    current         prints the schema Rime is in (the first item of its schema menu)
    switch:NAME     switches to the schema NAME through Rime's schema menu, as a user does:
                    F4, Page Down until NAME shows, then its number
    type:CODE:N     types CODE and prints its candidates, at least N+1 where there are that
                    many (paging on), then clears the input with Escape: nothing is committed,
                    so Rime learns nothing
    pick:CODE:I     types CODE and commits its candidate I (1 to 9) with that digit

Besides the lines of live_support.py, `current` prints `schema NAME`. A front end gives a
Typist with `press(keyval)`, `clear()` and what its signals last showed: `candidates` (the page,
None until shown), `has_next` and `commit`.
"""

import subprocess

import live_support as live
from live_support import Failure

KEY_F4 = 0xFFC1
KEY_ESCAPE = 0xFF1B
KEY_PAGE_DOWN = 0xFF56
SCRIPT_SECONDS = 120
# Rime takes no keys while it deploys; the first deploy compiles every schema of the list.
DEPLOY_SECONDS = 120
WAIT_SECONDS = 20


def run_script(script):
    try:
        done = subprocess.run(["sh", "-e", script], stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=SCRIPT_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure(f"{script} did not end within {SCRIPT_SECONDS} s")
    if done.returncode != 0:
        raise Failure(f"{script} failed with status {done.returncode}: "
                      f"{done.stdout.strip()} {done.stderr.strip()}")


def shown(typist, what, seconds=WAIT_SECONDS):
    """The candidates of the page once shown, which may be none."""
    live.wait_until(what, lambda: typist.candidates is not None, seconds, typist.context)
    return typist.candidates


def press_for_page(typist, keyval, what, seconds=WAIT_SECONDS):
    typist.clear()
    typist.press(keyval)
    return shown(typist, what, seconds)


def open_menu(typist):
    """Opens the schema menu; while Rime deploys it takes no keys, so F4 is pressed again."""
    def opened():
        typist.clear()
        typist.press(KEY_F4)
        try:
            return live.wait_until("the schema menu", lambda: typist.candidates, 1,
                                   typist.context)
        except Failure:
            return None

    return live.wait_until("Rime's schema menu (F4) after its deploy", opened, DEPLOY_SECONDS,
                           typist.context, step=0.2)


def close_menu(typist):
    typist.clear()
    typist.press(KEY_ESCAPE)
    live.drain(typist.context)


def current(typist):
    page = open_menu(typist)
    close_menu(typist)
    return page[0]


def switch(typist, name):
    page = open_menu(typist)
    for _ in range(20):
        if name in page:
            typist.clear()
            typist.press(ord("1") + page.index(name))
            live.drain(typist.context)
            break
        if not typist.has_next:
            raise Failure(f"no schema {name} in Rime's menu: the schema list does not name it, or "
                          f"the deploy left it out; the last page: {page}")
        page = press_for_page(typist, KEY_PAGE_DOWN, "the next page of the schema menu")
    now = live.wait_until(f"Rime switching to {name}", lambda: current(typist) == name,
                          WAIT_SECONDS, typist.context)
    return now


def type_keys(typist, code):
    typist.clear()
    for key in code:
        typist.clear()
        typist.press(ord(key))
    return shown(typist, f"the candidates of '{code}'")


def type_code(typist, code, wanted):
    live.emit("code", code)
    candidates = list(type_keys(typist, code))
    while len(candidates) <= wanted and typist.has_next:
        candidates += press_for_page(typist, KEY_PAGE_DOWN, f"the next page of '{code}'")
    for candidate in candidates:
        live.emit("candidate", candidate)
    typist.clear()
    typist.press(KEY_ESCAPE)
    live.drain(typist.context)


def commit(typist, code, keyval):
    typist.clear()
    typist.commit = None
    typist.press(keyval)
    live.wait_until(f"the commit of '{code}'", lambda: typist.commit is not None,
                    WAIT_SECONDS, typist.context)
    live.emit("commit", typist.commit)


def pick(typist, code, index):
    live.emit("code", code)
    type_keys(typist, code)
    commit(typist, code, ord("0") + index)


def run_steps(steps, start):
    """Takes the steps in order; `start()` (re)starts the front end and gives a Typist."""
    typist = None
    for step in steps:
        kind, _, argument = step.partition(":")
        if kind == "run":
            run_script(argument)
        elif kind == "start":
            typist = start()
        elif typist is None:
            raise Failure(f"the step {step} comes before a start")
        elif kind == "current":
            live.emit("schema", current(typist))
        elif kind == "switch":
            switch(typist, argument)
        elif kind == "type":
            code, _, wanted = argument.rpartition(":")
            type_code(typist, code, int(wanted))
        elif kind == "pick":
            code, _, index = argument.rpartition(":")
            pick(typist, code, int(index))
        else:
            raise Failure(f"unknown step {step}")
