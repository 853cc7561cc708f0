import pytest

from headless_browser import HeadlessChromium


@pytest.fixture(scope="session")
def browser():
    """One headless Chromium for the session; without one the tests fail (they only run when asked for)."""
    with HeadlessChromium() as chromium:
        yield chromium
