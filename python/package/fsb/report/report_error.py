"""The one exception a user's mistake raises: its text is the whole message shown."""


class ReportError(Exception):
    pass
