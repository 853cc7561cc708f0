"""The progress of a run: the units done of all as a tqdm bar on stderr, in a
terminal and in a notebook alike (tqdm.auto), ended with a line break."""

from __future__ import annotations

from typing import Any, Optional


class RunProgress:
    """Told (done, total) whenever a unit of a run finishes, draws the bar;
    close ends it. Drawn only when shown, and only once told: a run with
    nothing to do draws nothing.

    Parameters
    ----------
    shown : bool
        False draws nothing at all.
    description : str
        The bar's label, e.g. "fsb.run".
    unit : str
        What is counted, e.g. "replication".

    Examples
    --------
    >>> import sys
    >>> from fsb._progress import RunProgress
    >>> with RunProgress(False, "fsb.run", "replication") as progress:
    ...     progress(1, 2)
    ...     progress(2, 2)
    """

    def __init__(self, shown: bool, description: str, unit: str) -> None:
        self._bar_type: Optional[type] = None
        if shown:
            # Imported before the run, not when its first unit ends: an interrupt
            # then seldom finds the bar half made. A pip install brings tqdm; the
            # build tree may lack it.
            try:
                from tqdm.auto import tqdm
            except ImportError:
                raise ImportError(
                    f"{description}'s progress bar needs tqdm (Debian's python3-tqdm); progress=False runs without it"
                ) from None
            self._bar_type = tqdm
        self._description = description
        self._unit = unit
        self._bar: Optional[Any] = None

    def __call__(self, done: int, total: int) -> None:
        if self._bar_type is None:
            return
        if self._bar is None:
            self._bar = self._bar_type(total=total, desc=self._description, unit=self._unit, dynamic_ncols=True)
        self._bar.total = total
        self._bar.update(done - self._bar.n)

    def close(self) -> None:
        """Ends the bar as it stands, with a line break; nothing when none is drawn."""
        if self._bar is not None:
            self._bar.close()
            self._bar = None

    def __enter__(self) -> RunProgress:
        return self

    def __exit__(self, *exception: object) -> None:
        self.close()
