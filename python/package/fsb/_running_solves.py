"""The solves running in any thread of the process, so that an interrupt and
the interpreter's exit reach every one of them, not only the main thread's.
Signals and the exit belong to the process: this one table is the package's
only state."""

from __future__ import annotations

import atexit
import signal
import threading
from typing import Dict, Set

from . import _fsb


class RunningSolves:
    """Every running solve's cancellation and the event its end sets."""

    def __init__(self) -> None:
        # Re-entrant: the interrupt handler runs in the main thread between
        # two bytecodes, possibly while that thread holds the lock.
        self._lock = threading.RLock()
        self._solves: Dict[_fsb._Cancellation, threading.Event] = {}
        self._interrupted: Set[_fsb._Cancellation] = set()

    def start(self) -> _fsb._Cancellation:
        cancellation = _fsb._Cancellation()
        with self._lock:
            self._solves[cancellation] = threading.Event()
        return cancellation

    def finish(self, cancellation: _fsb._Cancellation) -> bool:
        """Forgets a solve; True when an interrupt cancelled it."""
        with self._lock:
            self._solves.pop(cancellation).set()
            interrupted = cancellation in self._interrupted
            self._interrupted.discard(cancellation)
        return interrupted

    def interrupt_all(self) -> None:
        """Cancels every running solve; each raises KeyboardInterrupt."""
        with self._lock:
            for cancellation in self._solves:
                self._interrupted.add(cancellation)
                cancellation.cancel()

    def interrupt(self, signum: int, frame: object) -> None:
        """The SIGINT handler: cancels every solve, then raises
        KeyboardInterrupt in the main thread as Python's own handler does."""
        self.interrupt_all()
        signal.default_int_handler(signum, frame)

    def end_at_exit(self) -> None:
        """Cancels every solve and waits until each has returned, so that none
        is left inside the module while the interpreter shuts down."""
        with self._lock:
            waiting = list(self._solves.items())
        for cancellation, _ in waiting:
            cancellation.cancel()
        for _, finished in waiting:
            finished.wait()


RUNNING = RunningSolves()
atexit.register(RUNNING.end_at_exit)
# Only the main thread may set a handler, and one the program set is its own.
if (
    threading.current_thread() is threading.main_thread()
    and signal.getsignal(signal.SIGINT) is signal.default_int_handler
):
    signal.signal(signal.SIGINT, RUNNING.interrupt)
