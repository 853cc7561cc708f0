"""What a person would notice at a glance: a blank picture, a shape that is not drawn, an error."""

from png_pixels import decode

WHITE_ENOUGH = 245  # anti-aliased edges of white paper are not ink


def is_ink(pixel):
    return min(pixel) < WHITE_ENOUGH


def ink_summary(png, step=1):
    """(distinct colours, share of pixels that are not white) of a PNG screenshot, sampling every step-th pixel."""
    counts = decode(png).colour_counts(step)
    total = sum(counts.values())
    ink = sum(count for pixel, count in counts.items() if is_ink(pixel))
    return len(counts), ink / total if total else 0.0


def assert_not_blank(png, what, min_colours=8, min_ink=0.01, step=1):
    colours, ink = ink_summary(png, step)
    assert colours >= min_colours and ink >= min_ink, "%s looks blank: %d distinct colours, %.2f%% of it not white" % (
        what,
        colours,
        100 * ink,
    )


def assert_all_drawn(elements, what):
    """elements as Page.drawn_elements gives them: there is at least one, and each one shows."""
    assert elements, "%s: nothing of it is on the page" % what
    hidden = [element for element in elements if not element["visible"]]
    assert not hidden, "%s: %d of %d not drawn, the first: %r" % (what, len(hidden), len(elements), hidden[0])


def assert_svg_file_drawn(browser, path, selector, width=1400, height=900):
    """Opens an .svg file directly, as a person opening it in the browser would: every element of
    selector (the chart's bars, say) shows inside the drawing, the browser reports no error, and a
    screenshot of the drawing is not blank. Returns the page for further looks."""
    page = browser.open(path, width, height)
    assert page.errors() == [], "%s: the browser reported %r" % (path, page.errors())
    [svg] = page.drawn_elements(":root")
    assert svg["tag"] == "svg" and svg["visible"], "%s is not drawn as an SVG document: %r" % (path, svg)
    assert_all_drawn(page.drawn_elements(selector), "%s: %s" % (path, selector))
    clip = {name: svg[name] for name in ("x", "y", "width", "height")}
    # A wide chart has many pixels; every third one in each direction shows whether it is blank.
    assert_not_blank(page.screenshot(clip), path, step=3)
    return page
