#!/usr/bin/env python3
"""Writes the program's skins: the 31 built-in skin streams, the default user
skin and the two default skin icons into resources/ZQSKINS/, the skin
fixtures of the tests into tests/ui/skins/data/ (and seeds for the skin fuzz
targets into tests/fuzz/corpus/). Standard library only, and independent of
the C++ writer, so that the reader is tested on bytes it did not write. Run
from the repository root after changing the pictures; the output is
committed and the same run makes it again byte for byte.

Every skin is drawn from a palette made from its hue (SKINS below): light and
dark shades of it for faces, frames, captions and pressed states, and text
colours chosen for contrast against the fills they are drawn on. Every element
is of a kind (buttons, bars, panels, captions, glyphs...) and the state table
gives, for a kind and a state, the palette roles of its fill:

* face: the flat colour of the lower part of the inside of a frame (a
  gradient from "top" runs down to it over the upper part);
* top: where the gradient starts, just under the highlight line;
* edge: the one-pixel outer ring (corners transparent on rounded kinds);
* ink: the colour of the glyph drawn on it.

The palettes, the kinds of the elements and the state table are written to
tests/ui/skins/data/SkinArt.txt, so that tests compute the colours they expect
from the same data the pictures were drawn from.
"""
import os
import struct
import zlib

MARGIN = 2
FRAME = (8, 8)
DEFAULT_BASE = (0x7C, 0x94, 0x78)

CL_NONE = 0x1FFFFFFF
CL_DEFAULT = 0x20000000

# States by ordinal.
ES_NORMAL, ES_HOT, ES_PRESSED, ES_DISABLED, ES_ACTIVE, ES_FOCUSED = 0, 1, 2, 3, 4, 5
ES_ACTIVE_DISABLED = 9
SM_STRETCH, SM_NO_RESIZE = 0, 2

# (resource name, skin name, display name, group, hue, style, accent)
# The style says whether the skin is light (dark text on light faces) or dark
# ("dark-accent": dark with captions in the accent).
SKINS = [
    ("BLACK", "Black", "Black", "Standard Skins", (0x3C, 0x3E, 0x44), "dark", (0x9A, 0xA4, 0xB4)),
    ("BLUE", "Blue", "Blue", "Standard Skins", (0x3A, 0x6E, 0xC8), "light", (0x2A, 0x5C, 0xB8)),
    ("CARAMEL", "Caramel", "Caramel", "Standard Skins", (0xC8, 0x8C, 0x48), "light", (0xA8, 0x68, 0x28)),
    ("COFFEE", "Coffee", "Coffee", "Standard Skins", (0x7A, 0x52, 0x32), "light", (0x6A, 0x42, 0x22)),
    ("DARKROOM", "Darkroom", "Darkroom", "Standard Skins", (0x5A, 0x36, 0x3A), "dark", (0xD8, 0x50, 0x40)),
    ("DARKSIDE", "DarkSide", "Dark Side", "Standard Skins", (0x30, 0x34, 0x3C), "dark", (0x58, 0x88, 0xB8)),
    ("FOGGY", "Foggy", "Foggy", "Standard Skins", (0x90, 0xB0, 0xC8), "light", (0x58, 0x88, 0xA8)),
    ("GLASSOCEANS", "GlassOceans", "Glass Oceans", "Standard Skins", (0x2A, 0x8C, 0xB0), "light", (0x18, 0x70, 0x98)),
    ("IMAGINARY", "iMaginary", "iMaginary", "Standard Skins", (0xB8, 0xC4, 0xDC), "light", (0x6C, 0x88, 0xC0)),
    ("LILIAN", "Lilian", "Lilian", "Standard Skins", (0xB8, 0x90, 0xCC), "light", (0x90, 0x60, 0xB0)),
    ("LIQUIDSKY", "LiquidSky", "Liquid Sky", "Standard Skins", (0x4C, 0x9C, 0xE0), "light", (0x28, 0x7C, 0xC8)),
    ("LONDONLIQUIDSKY", "LondonLiquidSky", "London Liquid Sky", "Standard Skins", (0x50, 0x60, 0x78), "dark",
     (0x60, 0xA0, 0xD8)),
    ("MCSKIN", "McSkin", "McSkin", "Standard Skins", (0x9C, 0xA4, 0xAE), "light", (0x5C, 0x70, 0x88)),
    ("MONEYTWINS", "MoneyTwins", "Money Twins", "Standard Skins", (0x5E, 0x9E, 0x6C), "light", (0x3C, 0x7C, 0x4C)),
    ("OFFICE2007BLACK", "Office2007Black", "Office 2007 Black", "Office Skins", (0x4A, 0x4C, 0x52), "dark",
     (0xF0, 0xB0, 0x40)),
    ("OFFICE2007BLUE", "Office2007Blue", "Office 2007 Blue", "Office Skins", (0x8C, 0xB4, 0xE6), "light",
     (0xF4, 0xB8, 0x48)),
    ("OFFICE2007GREEN", "Office2007Green", "Office 2007 Green", "Office Skins", (0x84, 0xBC, 0x84), "light",
     (0x48, 0x90, 0x48)),
    ("OFFICE2007PINK", "Office2007Pink", "Office 2007 Pink", "Office Skins", (0xE4, 0x9C, 0xBC), "light",
     (0xC8, 0x50, 0x88)),
    ("OFFICE2007SILVER", "Office2007Silver", "Office 2007 Silver", "Office Skins", (0xBC, 0xC2, 0xCC), "light",
     (0xF4, 0xB8, 0x48)),
    ("OFFICE2010BLACK", "Office2010Black", "Office 2010 Black", "Office Skins", (0x2C, 0x4E, 0x54), "dark",
     (0x48, 0xC8, 0xC0)),
    ("OFFICE2010BLUE", "Office2010Blue", "Office 2010 Blue", "Office Skins", (0xAC, 0xC8, 0xEC), "light",
     (0x3C, 0x78, 0xC8)),
    ("OFFICE2010SILVER", "Office2010Silver", "Office 2010 Silver", "Office Skins", (0xCC, 0xD0, 0xD8), "light",
     (0x50, 0x80, 0xC0)),
    ("PUMPKIN", "Pumpkin", "Pumpkin", "Standard Skins", (0x38, 0x30, 0x2C), "dark-accent", (0xF0, 0x80, 0x18)),
    ("SEVEN", "Seven", "Seven", "Standard Skins", (0x7C, 0xAC, 0xDC), "light", (0x38, 0x84, 0xD0)),
    ("SHARP", "Sharp", "Sharp", "Standard Skins", (0x5C, 0x84, 0x8C), "light", (0x10, 0x78, 0x80)),
    ("SILVER", "Silver", "Silver", "Standard Skins", (0xA8, 0xAC, 0xC8), "light", (0x68, 0x60, 0xB8)),
    ("SPRINGTIME", "Springtime", "Springtime", "Standard Skins", (0x90, 0xCC, 0x64), "light", (0x58, 0xA0, 0x30)),
    ("STARDUST", "Stardust", "Stardust", "Standard Skins", (0x5C, 0x50, 0x88), "dark", (0xC0, 0xA8, 0xF0)),
    ("SUMMER2008", "Summer2008", "Summer2008", "Standard Skins", (0xF0, 0xC4, 0x38), "light", (0xE0, 0x88, 0x10)),
    ("VALENTINE", "Valentine", "Valentine", "Standard Skins", (0xE0, 0x70, 0x90), "light", (0xC8, 0x28, 0x50)),
    ("XMAS2008BLUE", "Xmas2008Blue", "Xmas 2008 Blue", "Standard Skins", (0x2C, 0x50, 0x98), "dark",
     (0xD8, 0x30, 0x30)),
]
USER_SKIN = ("defaultuserskindata", DEFAULT_BASE, "light", (0x58, 0x78, 0x50))

# What makes a skin look its own beyond its hue: the corner radius of its
# buttons, their gloss ("soft" gradient, "glass" with a lit upper half ending
# in a hard line, "flat", brushed "metal"), the picture laid over its window
# captions, the radius of the window's top corners, how far its window and
# bars are lightened (light skins) or darkened (dark skins) from the hue and
# how far a light skin's caption is darkened (> 0) or lightened (< 0), and
# the weight of the window frame's outer line in pixels. Every two skins
# differ in two or more of the caption's hue family, the button radius, the
# gloss, the caption picture and the frame weight, and the tones were chosen
# so that no two skins' windows look alike.
DEFAULT_LOOK = {"radius": 1, "gloss": "soft", "texture": "none", "corner": 4, "window": None, "bar": None,
                "caption": None, "frame": 1}
LOOKS = {
    "Black": {"radius": 0, "gloss": "glass"},
    "Blue": {"gloss": "glass", "window": 0.62, "bar": 0.32, "caption": 0.55, "frame": 3},
    "Caramel": {"radius": 2, "window": 0.7, "bar": 0.68, "caption": 0.55},
    "Coffee": {"gloss": "metal", "window": 0.9, "bar": 0.32, "caption": -0.25},
    "Darkroom": {"radius": 0, "gloss": "metal", "corner": 2, "window": 0.18, "frame": 3},
    "DarkSide": {"radius": 3, "window": 0.58, "frame": 2},
    "Foggy": {"texture": "mist", "window": 0.7, "bar": 0.32, "caption": 0.55, "frame": 2},
    "GlassOceans": {"radius": 2, "gloss": "glass", "texture": "waves", "window": 0.97, "bar": 0.2, "caption": 0.1,
                    "frame": 3},
    "iMaginary": {"radius": 3, "gloss": "glass", "texture": "pinstripe", "corner": 6,
        "window": 0.97, "bar": 0.9, "caption": 0.1},
    "Lilian": {"gloss": "flat", "window": 0.97, "bar": 0.2, "caption": 0.35},
    "LiquidSky": {"radius": 2, "window": 0.78, "bar": 0.2, "caption": 0.1, "frame": 3},
    "LondonLiquidSky": {"radius": 2, "gloss": "flat"},
    "McSkin": {"radius": 3, "gloss": "metal", "texture": "brushed", "corner": 6,
        "window": 0.62, "bar": 0.44, "caption": -0.5},
    "MoneyTwins": {"radius": 3, "window": 0.9, "bar": 0.44, "caption": 0.35},
    "Office2007Black": {"radius": 2, "gloss": "glass", "frame": 2},
    "Office2007Blue": {"window": 0.86, "bar": 0.2, "caption": -0.5},
    "Office2007Green": {"radius": 0, "window": 0.62, "bar": 0.32, "caption": 0.1, "frame": 2},
    "Office2007Pink": {"window": 0.97, "bar": 0.2, "caption": -0.25, "frame": 2},
    "Office2007Silver": {"radius": 3, "gloss": "glass", "window": 0.62, "bar": 0.9, "caption": 0.35, "frame": 3},
    "Office2010Black": {"gloss": "flat", "window": 0.12, "frame": 3},
    "Office2010Blue": {"gloss": "flat", "window": 0.97, "bar": 0.9, "caption": 0.55, "frame": 2},
    "Office2010Silver": {"radius": 3, "gloss": "flat", "window": 0.62, "bar": 0.8, "caption": -0.5},
    "Pumpkin": {"radius": 3, "texture": "ribs"},
    "Seven": {"radius": 2, "gloss": "glass", "texture": "streaks", "corner": 6,
        "window": 0.62, "bar": 0.56, "caption": 0.1},
    "Sharp": {"radius": 0, "gloss": "flat", "corner": 0, "window": 0.66, "bar": 0.2, "caption": 0.35, "frame": 2},
    "Silver": {"radius": 2, "gloss": "metal", "window": 0.78, "bar": 0.2, "caption": 0.1},
    "Springtime": {"texture": "leaves", "window": 0.94, "bar": 0.32, "caption": 0.1},
    "Stardust": {"gloss": "glass", "texture": "stars"},
    "Summer2008": {"gloss": "glass", "window": 0.66, "bar": 0.44, "caption": 0.35},
    "Valentine": {"radius": 3, "texture": "hearts", "corner": 6, "window": 0.7, "bar": 0.8, "caption": -0.25},
    "Xmas2008Blue": {"radius": 2, "texture": "snow", "frame": 2},
    "UserSkin": {"gloss": "metal", "frame": 2},
}


def look_of(name):
    look = dict(DEFAULT_LOOK)
    look.update(LOOKS.get(name, {}))
    return look


# ---- palettes -------------------------------------------------------------

WHITE, BLACK = (255, 255, 255), (0, 0, 0)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def grey(c):
    y = (c[0] * 30 + c[1] * 59 + c[2] * 11) // 100
    return (y, y, y)


def luminance(c):
    def lin(v):
        v /= 255.0
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    return 0.2126 * lin(c[0]) + 0.7152 * lin(c[1]) + 0.0722 * lin(c[2])


def ratio(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def text_on(fill, dark, light):
    """The one of the skin's two text colours that reads better on fill, or
    black or white where that one does not reach 4.5:1."""
    best = dark if ratio(dark, fill) >= ratio(light, fill) else light
    if ratio(best, fill) >= 4.5:
        return best
    return BLACK if luminance(best) < luminance(fill) else WHITE


def legible(fill, dark, light):
    """The fill, moved away from its text until the text reads on it."""
    for _ in range(40):
        text = text_on(fill, dark, light)
        if ratio(text, fill) >= 4.6:
            break
        fill = mix(fill, WHITE if luminance(text) < luminance(fill) else BLACK, 0.06)
    return fill


def legible_with(fill, text, least=4.6):
    """The fill, moved away from the given text colour until it reads on it."""
    away = WHITE if luminance(text) < luminance(fill) or luminance(text) < 0.18 else BLACK
    for _ in range(60):
        if ratio(text, fill) >= least:
            break
        fill = mix(fill, away, 0.06)
    return fill


def outlined(colour, around, least, toward):
    """The colour, moved toward `toward` until it stands out from every fill
    of `around` by `least`."""
    for _ in range(80):
        if min(ratio(colour, f) for f in around) >= least:
            break
        colour = mix(colour, toward, 0.05)
    return colour


# How much lighter a check box is at its top than its face.
CHECK_GLOSS = {"light": 0.30, "dark": 0.06}


def check_palette(p, base, style, accent):
    """The roles of check boxes and radio buttons: their boxes stand out from
    the window by their outline, the marks from the boxes; disabled boxes
    sit closer to the window than enabled ones in both light and dark skins."""
    light = style == "light"
    win = p["window"]
    if light:
        p["checkFace"] = p["editor"]
        p["checkFaceHot"] = mix(p["hot"], WHITE, 0.55)
        p["checkFacePressed"] = mix(p["hot"], p["pressed"], 0.25)
        p["checkFaceDisabled"] = mix(win, p["disabled"], 0.5)
        away = BLACK
    else:
        p["checkFace"] = mix(base, WHITE, 0.04)
        p["checkFaceHot"] = mix(base, WHITE, 0.14)
        p["checkFacePressed"] = mix(base, BLACK, 0.12)
        p["checkFaceDisabled"] = mix(mix(grey(base), base, 0.3), BLACK, 0.42)
        away = WHITE
    faces = [p["checkFace"], p["checkFaceHot"], p["checkFacePressed"]]
    faces += [mix(f, WHITE, CHECK_GLOSS[style]) for f in faces]
    disabled = [p["checkFaceDisabled"], mix(p["checkFaceDisabled"], WHITE, CHECK_GLOSS[style])]
    p["checkEdge"] = outlined(mix(base, away, 0.35), [win] + faces, 4.5, away)
    p["checkEdgeHot"] = outlined(mix(p["accent"], base, 0.2), [win] + faces, 4.5, away)
    p["checkEdgePressed"] = outlined(mix(base, away, 0.5), [win] + faces, 4.5, away)
    p["checkEdgeDisabled"] = dimmed_on(win, outlined(p["checkEdge"], [win, p["checkFaceDisabled"]], 3.3, away))
    if ratio(p["checkEdgeDisabled"], p["checkFaceDisabled"]) < 3.0:
        p["checkEdgeDisabled"] = outlined(p["checkEdgeDisabled"], [win, p["checkFaceDisabled"]], 3.1, away)
    p["mark"] = outlined(p["accent"], faces, 3.4, away)
    p["editFrame"] = outlined(p["edge"], [win, p["editor"]], 3.4, away)
    p["markDisabled"] = outlined(dimmed_on(p["checkFaceDisabled"], outlined(p["mark"], disabled, 4.0, away)),
                                 disabled, 3.3, away)


def lab(c):
    """CIE L*a*b* of an sRGB colour (D65)."""
    def lin(v):
        v /= 255.0
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = lin(c[0]), lin(c[1]), lin(c[2])
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883

    def f(t):
        return t ** (1.0 / 3.0) if t > 0.008856 else 7.787 * t + 16.0 / 116.0
    return (116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z)))


def delta_e(a, b):
    """The CIE76 colour difference."""
    la, lb = lab(a), lab(b)
    return sum((la[i] - lb[i]) ** 2 for i in range(3)) ** 0.5


def inverted(c):
    return tuple(255 - v for v in c)


def lit(top, look, style):
    """The lightest pixel a shaded frame draws from its top under a text
    (the highlight line above is clear of the text): the glass's lit half or
    the brushed metal's light lines."""
    shine = 0.40 if style == "light" else 0.14
    if look["gloss"] == "glass":
        return mix(top, WHITE, shine * 0.6)
    if look["gloss"] == "metal":
        return mix(top, WHITE, 0.07)
    return top


def shades(colour, look, style):
    """The colours a shaded frame draws from a face or top under a text: the
    colour itself, the glass's lit half and the metal's light and dark lines."""
    out = [colour, lit(colour, look, style)]
    if look["gloss"] == "metal":
        out.append(mix(colour, BLACK, 0.04))
    return out


def carry(p, text, roles, look, style, least=4.6):
    """Moves the fills (and gradient tops) of the roles away from the text
    until it reads on every pixel of them (a face is the top of a frame that
    has no gradient)."""
    away = BLACK if luminance(text) > 0.18 else WHITE
    for role in roles:
        for _ in range(60):
            if min(ratio(text, c) for c in shades(p[role], look, style)) >= least:
                break
            p[role] = mix(p[role], away, 0.05)


def apart(colour, others, least, toward):
    """The colour, moved toward `toward` until it differs from each of the
    others by ΔE `least`."""
    for _ in range(60):
        if min(delta_e(colour, o) for o in others) >= least:
            break
        colour = mix(colour, toward, 0.05)
    return colour


def saturated(c, k):
    """The colour pushed k times as far from its grey: a stronger tint of it."""
    g = grey(c)
    return tuple(max(0, min(255, int(round(g[i] + (c[i] - g[i]) * k)))) for i in range(3))


def distinct(colour, rests, texts, tints, look, style, lighter=False, others=()):
    """The colour nearest the given one that differs from each of the resting
    faces by ΔE 16 (and from each of the others by ΔE 14) and carries each of
    the texts (on its lit half when a look is given), taken from the shades
    of the tints. A lighter one (a hot face) is lighter than the first
    resting face, and than all of them where one fits; the other (a pressed
    face) darker than the first where one fits, so that hot and pressed never
    read alike."""
    def fits(c):
        under = shades(c, look, style)
        return (min(delta_e(c, r) for r in rests) >= 16 and all(delta_e(c, o) >= 14 for o in others)
                and min(ratio(t, u) for t in texts for u in under) >= 4.6)

    def lit_enough(c, among):
        return luminance(c) > max(luminance(r) for r in among)
    if fits(colour) and (lit_enough(colour, rests[:1]) if lighter else luminance(colour) < luminance(rests[0])):
        return colour
    # the skin's own hues first, greys only where none of them fits
    for tier in (tints, (WHITE, BLACK)):
        candidates = [mix(t, end, k / 40.0) for t in tier for end in (WHITE, BLACK) for k in range(41)]
        candidates += [mix(colour, t, k / 20.0) for t in tier for k in range(21)]
        good = [c for c in candidates if fits(c)]
        if lighter:
            for among in (rests, rests[:1]):
                if any(lit_enough(c, among) for c in good):
                    good = [c for c in good if lit_enough(c, among)]
                    break
        elif any(luminance(c) < luminance(rests[0]) for c in good):
            good = [c for c in good if luminance(c) < luminance(rests[0])]
        if good:
            return min(good, key=lambda c: delta_e(c, colour))
    return colour


def dimmed_on(fill, text):
    """Disabled text: as far toward the fill as keeps 3:1 (with a margin)."""
    best = text
    for step in range(0, 80):
        c = mix(text, fill, step / 100.0)
        if ratio(c, fill) >= 3.3:
            best = c
    return best


def readable_faces(p, base, style, accent, look):
    """Hot faces that look hot, resting tabs that do not look selected, and
    every text on the pixels of every face it is drawn on, the lit halves of
    glass included; a dark skin's button keeps its faces clear of the middle
    grey, where the inverting focus ring would vanish."""
    light = style == "light"
    away = BLACK if light else WHITE
    # a resting tab is the bar's, the selected one the window's
    p["bar"] = apart(p["bar"], [p["window"]], 13, away)
    p["barTop"] = apart(p["barTop"], [p["editor"], p["window"]], 13, away)
    for fill in ("face", "bar"):
        p[fill + "Text"] = text_on(p[fill], p["darkText"], p["lightText"])
    if not light:
        # a dark face leaves room for a lighter hot one under the same white
        # text
        p["face"] = mix(p["face"], BLACK, 0.2)
        p["faceTop"] = mix(p["faceTop"], BLACK, 0.2)
        # clear of the middle grey, where the inverting focus ring vanishes
        for role in ("face", "faceTop"):
            for _ in range(40):
                under = shades(p[role], look, style) + [mix(p[role], p["edge"], 0.18)]
                if min(ratio(c, inverted(c)) for c in under) >= 3.3:
                    break
                p[role] = mix(p[role], BLACK, 0.05)
        if look["gloss"] == "glass":
            # the glass's hard line: the face under the lit half stays well
            # darker than its top
            for _ in range(40):
                if max(abs(a - b) for a, b in zip(p["faceTop"], p["face"])) >= 16:
                    break
                p["face"] = mix(p["face"], BLACK, 0.05)
    carry(p, p["faceText"], ("face", "faceTop"), look, style)
    carry(p, p["barText"], ("bar", "barTop"), look, style)
    texts = (p["faceText"], p["barText"])
    # hot faces look hot (in a tint of the accent where the hue's own shades
    # are too near the resting faces) and pressed ones pressed, and the
    # button's and the header's one text reads on them
    tints = (accent, saturated(accent, 2.5), saturated(accent, 5.0), base, saturated(base, 3.0),
             mix(accent, base, 0.5))
    # (a hot tab is apart from the selected one, which is the window's)
    for role, rests, others in (("hot", ("face", "bar"), ("window",)), ("hotTop", ("faceTop", "barTop"), ("editor",)),
                                ("pressed", ("face", "bar"), ("hot",)), ("pressedTop", ("faceTop", "barTop"), ("hotTop",))):
        p[role] = distinct(p[role], [p[r] for r in rests], texts, tints, look, style, lighter=role.startswith("hot"),
                           others=[p[o] for o in others])
    # a resting tab is the bar's, the selected one the window's
    p["bar"] = apart(p["bar"], [p["window"]], 13, BLACK if light else WHITE)
    p["barTop"] = apart(p["barTop"], [p["editor"], p["window"]], 13, BLACK if light else WHITE)
    for fill in ("hot", "pressed"):
        p[fill + "Text"] = text_on(p[fill], p["darkText"], p["lightText"])
    carry(p, p["hotText"], ("hot", "hotTop"), look, style)
    carry(p, p["captionText"], ("caption", "captionTop"), look, style)
    carry(p, p["captionInactiveText"], ("captionInactive", "captionInactiveTop"), look, style)
    p["selectionTop"] = mix(p["selection"], WHITE, 0.45)
    p["selectionRestTop"] = mix(p["selection"], WHITE, 0.25)
    select_text = max((p["darkText"], p["lightText"], BLACK, WHITE),
                      key=lambda t: min(ratio(t, f) for f in (p["selection"], p["selectionRestTop"],
                                                              p["selectionTop"])))
    carry(p, select_text, ("selection", "selectionTop", "selectionRestTop"), look, style)
    p["selectText"] = select_text
    p["selectionText"] = select_text


def palette(base, style, accent, look=None):
    p = {}
    look = look or DEFAULT_LOOK
    accent_captions = style == "dark-accent"
    style = "light" if style == "light" else "dark"
    if style == "light":
        p["window"] = mix(base, WHITE, look["window"] or 0.90)
        p["editor"] = WHITE
        p["bar"] = mix(base, WHITE, look["bar"] or 0.62)
        p["barTop"] = mix(base, WHITE, 0.88)
        p["face"] = mix(base, WHITE, 0.55)
        p["faceTop"] = mix(base, WHITE, 0.90)
        p["hot"] = mix(base, WHITE, 0.74)
        p["hotTop"] = mix(base, WHITE, 0.97)
        p["pressed"] = mix(base, BLACK, 0.08)
        p["pressedTop"] = mix(base, WHITE, 0.30)
        p["disabled"] = mix(grey(base), WHITE, 0.72)
        p["disabledTop"] = mix(grey(base), WHITE, 0.88)
        p["edge"] = mix(base, BLACK, 0.42)
        p["edgeHot"] = mix(base, BLACK, 0.25)
        p["edgePressed"] = mix(base, BLACK, 0.55)
        p["edgeDisabled"] = mix(grey(base), WHITE, 0.35)
        tone = 0.10 if look["caption"] is None else look["caption"]
        p["caption"] = mix(base, BLACK, tone) if tone >= 0 else mix(base, WHITE, -tone)
        p["captionTop"] = mix(p["caption"], WHITE, 0.40)
        p["captionInactive"] = mix(mix(grey(base), base, 0.4), WHITE, 0.45)
        p["captionInactiveTop"] = mix(mix(grey(base), base, 0.4), WHITE, 0.70)
        p["frame"] = mix(p["caption"], WHITE, 0.05)
        p["frameInactive"] = mix(mix(grey(base), base, 0.4), WHITE, 0.40)
        p["frameEdge"] = mix(base, BLACK, 0.50)
        p["ink"] = mix(base, BLACK, 0.72)
        p["groove"] = mix(base, BLACK, 0.20)
        dark_text, light_text = mix(base, BLACK, 0.88), WHITE
    else:
        p["window"] = mix(base, BLACK, look["window"] or 0.35)
        p["editor"] = mix(base, BLACK, 0.55)
        p["bar"] = mix(base, BLACK, look["bar"] or 0.15)
        p["barTop"] = mix(base, WHITE, 0.12)
        p["face"] = mix(base, WHITE, 0.10)
        p["faceTop"] = mix(base, WHITE, 0.32)
        p["hot"] = mix(base, WHITE, 0.24)
        p["hotTop"] = mix(base, WHITE, 0.46)
        p["pressed"] = mix(base, BLACK, 0.45)
        p["pressedTop"] = mix(base, BLACK, 0.25)
        p["disabled"] = mix(grey(base), BLACK, 0.10)
        p["disabledTop"] = mix(grey(base), WHITE, 0.06)
        p["edge"] = mix(base, BLACK, 0.65)
        if ratio(p["edge"], p["window"]) < 1.12:
            # a window as dark as the edge: frames and panes are outlined in
            # a lighter shade instead
            p["edge"] = outlined(mix(base, WHITE, 0.05), [p["window"]], 1.6, WHITE)
        p["edgeHot"] = mix(accent, base, 0.35)
        p["edgePressed"] = mix(base, BLACK, 0.80)
        p["edgeDisabled"] = mix(grey(base), BLACK, 0.35)
        p["caption"] = mix(base, BLACK, 0.30)
        p["captionTop"] = mix(base, WHITE, 0.14)
        p["captionInactive"] = mix(grey(base), BLACK, 0.05)
        p["captionInactiveTop"] = mix(grey(base), WHITE, 0.12)
        p["frame"] = mix(base, BLACK, 0.30)
        p["frameInactive"] = mix(grey(base), BLACK, 0.05)
        p["frameEdge"] = mix(base, BLACK, 0.75)
        p["ink"] = mix(base, WHITE, 0.88)
        p["groove"] = mix(base, BLACK, 0.60)
        dark_text, light_text = mix(base, BLACK, 0.88), mix(base, WHITE, 0.94)
    p["accent"] = accent
    p["accentTop"] = mix(accent, WHITE, 0.45)
    # Progress: the hue itself on light skins, the accent on dark ones.
    p["chunk"] = mix(base, BLACK, 0.05) if style == "light" else accent
    p["chunkTop"] = mix(p["chunk"], WHITE, 0.50)
    if accent_captions:
        # An accent that names the skin (Pumpkin's orange) colours its captions.
        p["caption"] = mix(accent, BLACK, 0.15)
        p["captionTop"] = mix(accent, WHITE, 0.35)
        p["frame"] = mix(accent, BLACK, 0.25)
    p["selection"] = mix(accent, WHITE, 0.25) if style == "light" else accent
    p["selectionTop"] = mix(p["selection"], WHITE, 0.45)
    p["line"] = mix(p["window"], p["edge"], 0.45)
    p["close"] = (0xD0, 0x3C, 0x30)
    p["closeTop"] = (0xF0, 0x8C, 0x80)
    p["closePressed"] = (0x98, 0x20, 0x18)
    p["closeInk"] = WHITE
    p["transparent"] = None
    p["darkText"], p["lightText"] = dark_text, light_text
    for fill in ("window", "editor", "bar", "face", "hot", "pressed", "disabled", "caption", "captionInactive",
                 "selection", "accent", "chunk", "groove", "frame"):
        p[fill] = legible(p[fill], dark_text, light_text)
        p[fill + "Text"] = text_on(p[fill], dark_text, light_text)
    # A button or a header keeps one text colour through its states, so its
    # hot and pressed faces are kept where that colour reads on them too.
    for fill in ("hot", "pressed"):
        for text in ("faceText", "barText"):
            p[fill] = legible_with(p[fill], p[text])
        p[fill + "Text"] = text_on(p[fill], dark_text, light_text)
    # frames of group boxes, pages and troughs stand out from the window
    p["edge"] = outlined(p["edge"], [p["window"]], 3.1, BLACK if style == "light" else WHITE)
    readable_faces(p, base, style, accent, look)
    # Glyphs on buttons (arrows, marks) stand out from every face they sit on.
    p["ink"] = outlined(p["ink"], [p["face"], p["hot"], p["pressed"]], 3.4, BLACK if style == "light" else WHITE)
    p["inkDisabled"] = dimmed_on(p["disabled"], p["disabledText"])
    check_palette(p, base, style, accent)
    for fill in ("window", "editor", "bar", "face", "disabled", "captionInactive"):
        p[fill + "TextDisabled"] = dimmed_on(p[fill], p[fill + "Text"])
    # A disabled button's caption reads on its lit half too.
    disabled_lit = lit(p["disabledTop"], look, style)
    p["disabledTextDisabled"] = outlined(p["disabledTextDisabled"], [p["disabled"], disabled_lit], 3.3,
                                         BLACK if luminance(p["disabledText"]) < luminance(p["disabled"]) else WHITE)
    # A disabled toolbar caption reads on the bar's lit half too.
    bar_lit = lit(p["barTop"], look, style)
    darker = luminance(p["barTextDisabled"]) < luminance(p["bar"])
    p["barTextDisabled"] = dimmed_on(min((p["bar"], bar_lit), key=lambda c: ratio(c, p["barText"])), p["barText"])
    p["barTextDisabled"] = outlined(p["barTextDisabled"], [p["bar"], bar_lit], 3.3, BLACK if darker else WHITE)
    p["captionInk"] = p["captionText"]
    p["captionInkInactive"] = dimmed_on(p["captionInactive"], p["captionInactiveText"])
    p["_look"] = look
    return p


# ---- elements -------------------------------------------------------------

SKIN_COLOR_NAMES = [
    "ContainerBorderColor", "ContainerHighlightBorderColor", "ContentColor", "ContentEvenColor",
    "ContentOddColor", "ContentTextColor", "DockControlHiddenBarTextColor", "DockControlHiddenBarTextHotColor",
    "HeaderBackgroundColor", "HeaderBackgroundTextColor", "LayoutControlColor", "SelectionColor",
    "SelectionTextColor",
]

GROUPS = {
    "Bars": [
        "Bar", "BarCustomize", "BarCustomizeVertical", "BarDragGrip", "BarDragGripVertical", "MDIButtonClose",
        "MDIButtonMinimize", "MDIButtonRestore", "BarSeparator", "BarVertical", "BarSeparatorVertical", "Dock",
        "FloatBar", "ItemSeparator", "LinkStatic", "LinkSelected", "MainMenu", "MainMenuCustomize",
        "MainMenuDrag", "MainMenuLinkSelected", "MainMenuVertical", "PopupMenu", "PopupMenuCheck",
        "PopupMenuExpandButton", "PopupMenuLinkSelected", "PopupMenuSeparator", "PopupMenuSideStrip",
        "PopupMenuSideStripNonRecent", "PopupMenuDropDownButtonLabel", "PopupMenuDropDownButtonArrow",
        "ScreenTipWindow", "ScreenTipSeparator", "StatusBar",
    ],
    "Common": [
        "Button", "GroupPanelNoBorder", "GroupExpandButton", "Header", "HeaderSpecial", "SizeGrip", "Splitter",
        "SplitterHorz", "GroupPanelTop", "GroupPanelBottom", "GroupPanelLeft", "GroupPanelRight", "GroupPanel",
        "GroupPanelCaptionTop", "GroupPanelCaptionBottom", "GroupPanelCaptionLeft", "GroupPanelCaptionRight",
        "ScrollButton", "ScrollThumbVert", "ScrollContentVert", "ScrollThumbHorz", "ScrollContentHorz",
    ],
    "Docking": [
        "TabHeaderAutoHideBar", "TabButtonHorz", "TabButtonVert", "TabHeader", "TabHeaderBackground",
        "TabHeaderCloseButton", "TabHeaderLine", "DockWindowButton", "DockWindowButtonGlyphs", "AutoHideBar",
        "AutoHideBarLeft", "AutoHideBarRight", "AutoHideBarBottom", "DockWindowCaption", "DockWindowBorder",
    ],
    "Editors": [
        "Checkbox", "Navigator", "NavigatorVert", "RadioButton", "ClockFace", "ClockGlass", "EditorButton",
        "CloseButton", "ComboButtonGlyph", "SpinUpGlyph", "SpinDownGlyph", "SpinLeftGlyph", "SpinRightGlyph",
        "LabelLine", "LabelLineVert", "ProgressBorder", "ProgressBorderVert", "ProgressChunk", "ProgressChunkVert",
        "TrackBarTrackVert", "TrackBarTrack", "TrackBarThumbVertUp", "TrackBarThumbVert", "TrackBarThumbVertBoth",
        "TrackBarThumbUp", "TrackBarThumb", "TrackBarThumbBoth",
    ],
    "Form": [
        "FormContent", "FormFrameLeft", "SmallFormCaption", "FormFrameRight", "FormFrameBottom", "FormCaption",
        "SmallFormButtonClose", "FormButtonHelp", "FormButtonMinimize", "FormButtonMaximize",
        "FormButtonRestore", "FormButtonClose",
    ],
    "Grid": [
        "PlusMinus", "GridFilterPanel", "FooterCell", "FooterPanel", "GridFixedLine", "CardSeparator",
        "GridGroupPanel", "GroupRow", "GridLine", "IndicatorImages", "LayoutViewItem",
        "LayoutViewRecordExpandButton", "FilterButton", "FilterButtonActive", "LayoutViewRecordTop",
        "LayoutViewRecordBottom", "LayoutViewRecordLeft", "LayoutViewRecordRight", "LayoutViewRecord",
        "LayoutViewRecordCaptionTop", "LayoutViewRecordCaptionBottom", "LayoutViewRecordCaptionLeft",
        "LayoutViewRecordCaptionRight",
    ],
    "NavBar": ["Background", "GroupClient", "Item", "GroupHeader", "GroupOpenButton", "GroupCloseButton"],
    "NavPane": [
        "CollapseButton", "CollapsedGroupClient", "ExpandButton", "PopupBorder", "PopupSizeGrip", "Caption",
        "Splitter", "OverflowPanel", "OverflowPanelItem", "OverflowPanelExpandItem", "GroupClient", "Item",
        "ItemSelected", "GroupButton", "GroupButtonSelected", "ScrollUpButton", "ScrollDownButton",
    ],
    "PageControl": ["TabHeader", "TabButtonHorz", "TabButtonVert", "TabHeaderCloseButton", "TabPane"],
    "PrintingSystem": ["PageBorder", "PreviewBackground"],
    "Ribbon": [
        "AppMenuBackground", "FormAppButton", "FormAppButton2010", "AppMenuBackgroundBottom",
        "AppMenuBackgroundTop", "AppMenuExtraPanePinButtonGlyph", "AppMenuExtraPaneButton",
        "BackstageViewBackground", "BackstageViewImage", "BackstageViewMenuBackground", "BackstageViewMenuButton",
        "BackstageViewTabHeader", "BackstageViewTabHeaderArrow", "TabGroupCollapsed", "TabGroupCollapsedBox",
        "FormCaption", "FormCaptionRibbonHidden", "MinimizeButtonGlyph", "Tab", "TabPanel", "TabGroupButton",
        "TabSeparatorLine", "TabGroup", "TabGroupCaption", "TabGroupItemsSeparator", "DropDownGalleryBackground",
        "InRibbonGalleryButtonDown", "InRibbonGalleryButtonDropDown", "InRibbonGalleryButtonUp",
        "DropDownGalleryGroupHeader", "InRibbonGalleryPane", "DropDownGallerySizePanel", "DropDownGallerySizeGrip",
        "TabBackground", "TabBackgroundOnGlass", "Button", "SplitButtonLeft", "SplitButtonRight", "KeyTip",
        "LargeButton", "LargeSplitButtonTop", "LargeSplitButtonBottom", "ButtonArrow", "ButtonGroup",
        "StatusBarBackground", "StatusBarButton", "StatusBarSeparator", "QATBelowBackground", "QATButtonGlyph",
        "QATOverflow", "QATCustomizeButton", "ButtonGroupButton", "ButtonGroupSeparator", "ContextualTabLabel",
        "ContextualTabLabelOnGlass", "ContextualTabSeparator", "ContextualTabHeader", "ContextualTabPanel",
        "FormFrameBottom", "DialogFrameBottom", "FormFrameLeft", "DialogFrameLeft", "FormFrameRight",
        "DialogFrameRight", "TabGroupRightScrollButton", "TabGroupLeftScrollButton", "QATAboveBackground",
        "QATInRibbonBackground",
    ],
    "Scheduler": [
        "DefaultTimeLine", "Ruler", "MoreButton", "CurrentTimeIndicator", "AppointmentMask",
        "TimeGridCurrentTimeIndicator", "AllDayArea", "AllDayAreaSelected", "AppointmentRightBorder",
        "Appointment", "AppointmentBottomShadow", "AppointmentRightShadow", "NavButtonPrev", "NavButtonNext",
        "NavButtonPrevArrow", "NavButtonNextArrow", "TimeGridHeader", "TimeGridHeaderSelected",
    ],
    "VerticalGrid": ["Category", "RowHeader", "GridLine", "BandBorder"],
}

# The skins that carry the optional ribbon element "FormCaptionRibbonHidden".
WITH_RIBBON_HIDDEN = {"Office2010Black", "Office2010Blue", "Office2010Silver"}
# The skins without the optional bar elements "MainMenuCustomize" and "MainMenuDrag".
WITHOUT_MAIN_MENU_GRIPS = {"Caramel", "Coffee", "Darkroom", "Foggy", "GlassOceans", "iMaginary", "Lilian",
                           "McSkin", "Sharp", "Stardust"}

# Images per texture, where more than one.
IMAGE_COUNTS = {
    "ScrollButton": 4, "Checkbox": 3, "RadioButton": 2, "PlusMinus": 2, "GroupExpandButton": 2,
    "IndicatorImages": 9, "TrackBarTrack": 4, "TrackBarTrackVert": 4, "LayoutViewRecordExpandButton": 2,
    "Navigator": 12, "NavigatorVert": 4, "DockWindowButtonGlyphs": 4,
}

FORM_FRAMES = {"FormFrameLeft", "FormFrameRight", "FormFrameBottom", "FormCaption", "SmallFormCaption",
               "DialogFrameLeft", "DialogFrameRight", "DialogFrameBottom", "FormCaptionRibbonHidden"}
FORM_ICONS = {"SmallFormButtonClose", "FormButtonHelp", "FormButtonMinimize", "FormButtonMaximize",
              "FormButtonRestore", "FormButtonClose"}
GLYPH_ELEMENTS = FORM_ICONS | {"ComboButtonGlyph", "SpinUpGlyph", "SpinDownGlyph", "SpinLeftGlyph",
                               "SpinRightGlyph", "CloseButton", "DockWindowButtonGlyphs", "Navigator",
                               "NavigatorVert", "MinimizeButtonGlyph", "QATButtonGlyph",
                               "AppMenuExtraPanePinButtonGlyph", "NavButtonPrevArrow", "NavButtonNextArrow"}
NO_IMAGE = {"GridLine", "GridFixedLine", "CardSeparator", "BandBorder", "TabHeaderLine", "FormContent",
            "LabelLine", "LabelLineVert"}
BUTTON_WORDS = ("Button", "Tab", "Header", "Thumb", "Scroll", "Item", "Link", "Check", "Radio", "Plus",
                "Grip", "Splitter", "Filter", "Caption", "Glyph", "Navigator", "Spin")


def element_states(name):
    if name in FORM_FRAMES:
        return [ES_ACTIVE, ES_ACTIVE_DISABLED]
    if name in FORM_ICONS:
        return [ES_HOT, ES_PRESSED, ES_ACTIVE, ES_ACTIVE_DISABLED]
    if any(w in name for w in BUTTON_WORDS) or name in ("Checkbox", "RadioButton"):
        return [ES_NORMAL, ES_HOT, ES_PRESSED, ES_DISABLED]
    return [ES_NORMAL]


EXACT_KINDS = {
    "Checkbox": "check", "RadioButton": "radio", "PlusMinus": "expand", "LayoutViewRecordExpandButton": "expand",
    "GroupExpandButton": "chevron", "SizeGrip": "grip", "PopupSizeGrip": "grip", "DropDownGallerySizeGrip": "grip",
    "BarDragGrip": "grip", "BarDragGripVertical": "grip", "MainMenuDrag": "grip", "IndicatorImages": "indicator",
    "ScrollButton": "scrollbutton", "ScrollContentVert": "track", "ScrollContentHorz": "track",
    "TrackBarTrack": "groove", "TrackBarTrackVert": "groove", "ProgressChunk": "chunk", "ProgressChunkVert": "chunk",
    "ProgressBorder": "field", "ProgressBorderVert": "field", "ClockFace": "field", "ClockGlass": "field",
    "BarCustomize": "customize", "BarCustomizeVertical": "customize", "MainMenuCustomize": "customize",
    "Bar": "bar", "BarVertical": "bar", "Dock": "bar", "MainMenu": "bar", "MainMenuVertical": "bar",
    "FloatBar": "bar", "StatusBar": "bar", "TabHeaderBackground": "bar", "AutoHideBar": "bar",
    "AutoHideBarLeft": "bar", "AutoHideBarRight": "bar", "AutoHideBarBottom": "bar", "TabBackground": "bar",
    "TabBackgroundOnGlass": "bar", "StatusBarBackground": "bar", "QATBelowBackground": "bar",
    "QATAboveBackground": "bar", "QATInRibbonBackground": "bar", "GridFilterPanel": "bar", "FooterPanel": "bar",
    "GridGroupPanel": "bar", "Background": "bar", "Ruler": "bar", "DefaultTimeLine": "bar", "TabPanel": "bar",
    "ContextualTabPanel": "bar", "TabGroup": "bar", "OverflowPanel": "bar", "DropDownGallerySizePanel": "bar",
    "PopupMenuSideStrip": "strip", "PopupMenuSideStripNonRecent": "strip",
    "LinkStatic": "sunken", "PopupMenu": "menu", "ScreenTipWindow": "menu",
    "LinkSelected": "select", "MainMenuLinkSelected": "select", "PopupMenuLinkSelected": "select",
    "ItemSelected": "select", "AllDayAreaSelected": "select", "GroupButtonSelected": "select",
    "TimeGridHeaderSelected": "select", "PopupMenuCheck": "select",
    "BarSeparator": "separator", "BarSeparatorVertical": "separator", "ItemSeparator": "separator",
    "PopupMenuSeparator": "separator", "ScreenTipSeparator": "separator", "TabSeparatorLine": "separator",
    "TabGroupItemsSeparator": "separator", "ButtonGroupSeparator": "separator", "StatusBarSeparator": "separator",
    "ContextualTabSeparator": "separator",
    "MDIButtonClose": "mdibutton", "MDIButtonMinimize": "mdibutton", "MDIButtonRestore": "mdibutton",
    "TabHeaderCloseButton": "mdibutton",
    "PopupMenuExpandButton": "customize", "PopupMenuDropDownButtonArrow": "customize",
    "QATCustomizeButton": "customize", "QATOverflow": "customize",
    "Header": "header", "HeaderSpecial": "header", "FooterCell": "header", "GroupRow": "header",
    "RowHeader": "header", "Category": "header", "TimeGridHeader": "header", "GroupHeader": "header",
    "DockWindowCaption": "header", "Caption": "header", "TabGroupCaption": "header",
    "DropDownGalleryGroupHeader": "header", "GroupPanelCaptionTop": "groupcaption",
    "GroupPanelCaptionBottom": "groupcaption", "GroupPanelCaptionLeft": "groupcaption",
    "GroupPanelCaptionRight": "groupcaption", "LayoutViewRecordCaptionTop": "header",
    "LayoutViewRecordCaptionBottom": "header", "LayoutViewRecordCaptionLeft": "header",
    "LayoutViewRecordCaptionRight": "header", "ContextualTabHeader": "header",
    "TrackBarThumbVertUp": "smallbutton", "TrackBarThumbVert": "smallbutton", "TrackBarThumbVertBoth": "smallbutton",
    "TrackBarThumbUp": "smallbutton", "TrackBarThumb": "smallbutton", "TrackBarThumbBoth": "smallbutton",
    "ScrollThumbVert": "smallbutton", "ScrollThumbHorz": "smallbutton", "Splitter": "smallbutton",
    "SplitterHorz": "smallbutton", "FilterButton": "smallbutton", "FilterButtonActive": "smallbutton",
    "TabPane": "panel", "TabHeader": "bar", "TabHeaderAutoHideBar": "bar", "Appointment": "field", "AppointmentMask": "field", "PageBorder": "field", "KeyTip": "menu",
}


def element_kind(group, name):
    if name in NO_IMAGE:
        return "flat"
    if name in FORM_FRAMES:
        return "caption" if "Caption" in name else "frame"
    if name in FORM_ICONS:
        return "closebutton" if "Close" in name else "captionbutton"
    if name in GLYPH_ELEMENTS:
        return "glyph"
    if name in EXACT_KINDS:
        return EXACT_KINDS[name]
    if name in ("TabButtonHorz", "TabButtonVert", "Tab", "BackstageViewTabHeader", "NavButtonPrev",
                "NavButtonNext"):
        return "tab"
    if any(w in name for w in BUTTON_WORDS):
        return "button"
    return "panel"


# Per kind and state: the palette roles of (face, top, edge, ink). A kind
# lists the states its elements may carry; "transparent" leaves the pixels
# clear.
BUTTON_STATES = {
    ES_NORMAL: ("face", "faceTop", "edge", "ink"),
    ES_HOT: ("hot", "hotTop", "edgeHot", "ink"),
    ES_PRESSED: ("pressed", "pressedTop", "edgePressed", "pressedText"),
    ES_DISABLED: ("disabled", "disabledTop", "edgeDisabled", "inkDisabled"),
}
CHECK_STATES = {
    ES_NORMAL: ("checkFace", "checkFace", "checkEdge", "mark"),
    ES_HOT: ("checkFaceHot", "checkFaceHot", "checkEdgeHot", "mark"),
    ES_PRESSED: ("checkFacePressed", "checkFacePressed", "checkEdgePressed", "mark"),
    ES_DISABLED: ("checkFaceDisabled", "checkFaceDisabled", "checkEdgeDisabled", "markDisabled"),
}
ONE_FILL = lambda face, top, edge, ink: {s: (face, top, edge, ink) for s in BUTTON_STATES}
STATE_TABLE = {
    "button": BUTTON_STATES,
    "smallbutton": BUTTON_STATES,
    "scrollbutton": BUTTON_STATES,
    "mdibutton": BUTTON_STATES,
    "tab": {ES_NORMAL: ("bar", "barTop", "edge", "ink"), ES_HOT: BUTTON_STATES[ES_HOT],
            ES_PRESSED: ("window", "editor", "edge", "ink"), ES_DISABLED: BUTTON_STATES[ES_DISABLED]},
    "header": {ES_NORMAL: ("bar", "barTop", "edge", "ink"), ES_HOT: BUTTON_STATES[ES_HOT],
               ES_PRESSED: BUTTON_STATES[ES_PRESSED], ES_DISABLED: BUTTON_STATES[ES_DISABLED]},
    # a selected entry has one text colour for all its states: every face is
    # the selection's, with a lighter gloss at rest and none pressed
    "select": {ES_NORMAL: ("selection", "selectionRestTop", "edgeHot", "ink"),
               ES_HOT: ("selection", "selectionTop", "edgeHot", "ink"),
               ES_PRESSED: ("selection", "selection", "edgePressed", "ink"), ES_DISABLED: BUTTON_STATES[ES_DISABLED]},
    "check": CHECK_STATES,
    "radio": CHECK_STATES,
    "expand": ONE_FILL("editor", "editor", "edge", "ink"),
    "chevron": ONE_FILL("transparent", "transparent", "transparent", "ink"),
    "grip": ONE_FILL("transparent", "transparent", "transparent", "edge"),
    "indicator": ONE_FILL("transparent", "transparent", "transparent", "ink"),
    "glyph": {ES_NORMAL: ("transparent", "transparent", "transparent", "ink"),
              ES_HOT: ("transparent", "transparent", "transparent", "ink"),
              ES_PRESSED: ("transparent", "transparent", "transparent", "ink"),
              ES_DISABLED: ("transparent", "transparent", "transparent", "inkDisabled")},
    "captionbutton": {ES_HOT: ("hot", "hotTop", "edgeHot", "hotText"),
                      ES_PRESSED: ("pressed", "pressedTop", "edgePressed", "pressedText"),
                      ES_ACTIVE: ("transparent", "transparent", "transparent", "captionInk"),
                      ES_ACTIVE_DISABLED: ("transparent", "transparent", "transparent", "captionInkInactive")},
    "closebutton": {ES_HOT: ("close", "closeTop", "closePressed", "closeInk"),
                    ES_PRESSED: ("closePressed", "closeTop", "closePressed", "closeInk"),
                    ES_ACTIVE: ("transparent", "transparent", "transparent", "captionInk"),
                    ES_ACTIVE_DISABLED: ("transparent", "transparent", "transparent", "captionInkInactive")},
    "caption": {ES_ACTIVE: ("caption", "captionTop", "frameEdge", "captionText"),
                ES_ACTIVE_DISABLED: ("captionInactive", "captionInactiveTop", "frameEdge", "captionInactiveText")},
    "frame": {ES_ACTIVE: ("frame", "captionTop", "frameEdge", "captionText"),
              ES_ACTIVE_DISABLED: ("frameInactive", "captionInactiveTop", "frameEdge", "captionInactiveText")},
    "bar": ONE_FILL("bar", "barTop", "edge", "ink"),
    "groupcaption": ONE_FILL("bar", "barTop", "edge", "ink"),
    "customize": {ES_NORMAL: ("transparent", "transparent", "transparent", "ink"), ES_HOT: BUTTON_STATES[ES_HOT],
                  ES_PRESSED: BUTTON_STATES[ES_PRESSED],
                  ES_DISABLED: ("transparent", "transparent", "transparent", "inkDisabled")},
    "strip": ONE_FILL("bar", "bar", "edge", "ink"),
    "sunken": ONE_FILL("bar", "bar", "edge", "ink"),
    "menu": ONE_FILL("window", "window", "edge", "ink"),
    "panel": ONE_FILL("window", "window", "edge", "ink"),
    "field": ONE_FILL("editor", "editor", "edge", "ink"),
    "track": {ES_NORMAL: ("bar", "bar", "bar", "ink"), ES_HOT: ("hot", "hot", "hot", "ink"),
              ES_PRESSED: ("pressedTop", "pressedTop", "pressedTop", "ink"), ES_DISABLED: ("bar", "bar", "bar", "ink")},
    "groove": ONE_FILL("groove", "groove", "edge", "ink"),
    "chunk": ONE_FILL("chunk", "chunkTop", "edge", "chunkText"),
    "separator": ONE_FILL("transparent", "transparent", "transparent", "edge"),
    "flat": ONE_FILL("window", "window", "window", "ink"),
}
# The colour of elements without a texture, by name.
FLAT_ROLES = {"FormContent": "window", "TabHeaderLine": "edge", "LabelLine": "line", "LabelLineVert": "line"}


def states_of(kind, name):
    states = element_states(name)
    return states


def is_vertical(name):
    return name.endswith("Vert") or "Vertical" in name or name.endswith("Left") or name.endswith("Right") or \
        name in ("TrackBarThumbVertUp", "TrackBarThumbVertBoth", "PopupMenuSideStrip", "PopupMenuSideStripNonRecent",
                 "ProgressChunkVert", "ProgressBorderVert")


def frame_size(kind, name):
    if kind in ("captionbutton", "closebutton"):
        return (16, 16)
    if kind in ("check", "radio"):
        return (13, 13)
    if name == "FormCaption" or name == "FormCaptionRibbonHidden":
        return (CAPTION_TILE + 2 * CAPTION_MARGIN, 26)
    if name == "SmallFormCaption":
        return (CAPTION_TILE + 2 * CAPTION_MARGIN, 20)
    if kind in ("scrollbutton",):
        return (17, 17)
    if kind == "mdibutton":
        return (16, 16)
    if kind == "expand":
        return (9, 9)
    if name == "SizeGrip":
        return (12, 12)
    if kind == "customize":
        return (24, 8) if is_vertical(name) else (8, 24)
    if kind in ("button", "tab", "header", "select", "bar", "mdibutton", "chunk", "groupcaption"):
        return (16, 8) if is_vertical(name) else (8, 16)
    return FRAME


def image_margins(kind, name, look=DEFAULT_LOOK):
    if kind == "caption":
        # the rounded corners keep their size; the picture between repeats
        return (CAPTION_MARGIN, CAPTION_MARGIN, CAPTION_MARGIN, MARGIN)
    if kind in ("button", "smallbutton", "tab", "select", "mdibutton", "customize"):
        return max(MARGIN, look["radius"])
    if kind == "scrollbutton":
        return max(3, look["radius"])
    if kind == "expand":
        return 1
    if kind == "frame":
        # the frame's heavier lines keep their weight where it stretches
        return max(MARGIN, look["frame"])
    return MARGIN


def stretch_mode(kind):
    return SM_NO_RESIZE if kind in ("glyph", "captionbutton", "closebutton", "check", "radio", "expand", "chevron", "grip",
                                    "indicator") else SM_STRETCH


# ---- drawing ----------------------------------------------------------------

CLEAR = (0, 0, 0, 0)


def canvas(w, h, fill=None):
    c = CLEAR if fill is None else tuple(fill) + (255,)
    return [[c for _ in range(w)] for _ in range(h)]


def put(img, x, y, rgb, alpha=255):
    if 0 <= y < len(img) and 0 <= x < len(img[0]) and rgb is not None:
        if alpha >= 255 or img[y][x][3] == 0:
            img[y][x] = tuple(rgb) + (alpha,)
        else:
            under = img[y][x][:3]
            img[y][x] = mix(under, rgb, alpha / 255.0) + (img[y][x][3],)


def transpose(img):
    return [list(col) for col in zip(*img)]


def mirror(img):
    return [list(reversed(row)) for row in img]


def flip(img):
    return list(reversed(img))


def shaded(w, h, face, top, edge, style, rounded=True, sides=True, bottom_edge=True, look=None):
    """A frame w x h, lit from above: the highlight line, the skin's gloss
    (see LOOKS) over the face, a shadow line and the edge ring. Rounded frames
    have anti-aliased corners of the skin's radius."""
    look = look or DEFAULT_LOOK
    gloss = look["gloss"]
    img = canvas(w, h)
    shine = 0.40 if style == "light" else 0.14
    grad_end = max(2, int(h * 0.45))
    mid = max(2, h // 2)
    for y in range(h):
        if y == 0:
            row = edge if sides else mix(top, WHITE, shine)
        elif y == h - 1:
            row = edge if bottom_edge else face
        elif y == 1:
            row = mix(top, WHITE, shine * (0.4 if gloss == "flat" else 1.0))
        elif gloss == "flat":
            row = face
        elif gloss == "glass" and y < mid:
            # a lit upper half that ends in a hard line on the face, as on
            # glass
            row = mix(mix(top, WHITE, shine * 0.6), top, (y - 1) / float(max(1, mid - 2)))
        elif gloss == "glass" and y < h - 2:
            row = face
        elif y < grad_end:
            row = mix(top, face, (y - 1) / float(grad_end - 1))
        elif y == h - 2 and h >= 8:
            row = mix(face, edge, 0.18)
        else:
            row = face
        if gloss == "metal" and 1 < y < grad_end:
            # brushed: fine alternating lines
            row = mix(row, WHITE, 0.07) if y % 2 == 0 else mix(row, BLACK, 0.04)
        for x in range(w):
            c = row
            if sides and (x == 0 or x == w - 1) and 0 < y < h - 1:
                c = edge
            elif sides and x == 1 and 1 < y < h - 2:
                c = mix(row, WHITE, shine / 2)
            elif sides and x == w - 2 and 1 < y < h - 2:
                c = mix(row, edge, 0.12)
            put(img, x, y, c)
    if rounded and sides:
        round_corners(img, edge, look["radius"])
    return img


def round_corners(img, edge, radius, corners=("tl", "tr", "bl", "br")):
    """Clears the corners of a framed picture outside a circle of the radius
    and lays the edge along the arc, anti-aliased."""
    if radius <= 0:
        return
    h, w = len(img), len(img[0])
    r = float(radius)
    for corner in corners:
        for j in range(radius):
            for i in range(radius):
                a_out = coverage(i, j, r, r, r)
                a_in = coverage(i, j, r, r, r - 1.0)
                x = i if corner[1] == "l" else w - 1 - i
                y = j if corner[0] == "t" else h - 1 - j
                under = img[y][x]
                if a_out == 0 or under[3] == 0:
                    img[y][x] = CLEAR
                    continue
                img[y][x] = mix(edge, under[:3], a_in) + (int(round(under[3] * a_out)),)


CAPTION_TILE = 32
# The fixed sides of a caption, wide enough for the roundest window corner.
CAPTION_MARGIN = 7


def caption_picture(texture, x, y, h):
    """How much a caption's picture lightens (> 0) or darkens (< 0) the
    pixel (x, y) of a tile CAPTION_TILE wide and h high."""
    if texture == "snow":
        # six-armed flakes of two sizes drifting down the caption
        big = ["#.#.#", ".###.", "#####", ".###.", "#.#.#"]
        small = [".#.", "###", ".#."]
        for (fx, fy, mark) in ((3, 3, big), (17, 12, big), (11, 17, small), (26, 5, small), (25, 17, small)):
            j, i = y - fy, x - fx
            if 0 <= j < len(mark) and 0 <= i < len(mark[0]) and mark[j][i] == "#":
                return 0.70
        return 0.0
    if texture == "stars":
        # four-pointed twinkles with long thin rays, and a few lone points
        star = ["...+...", "...#...", "..+#+..", "+#####+", "..+#+..", "...#...", "...+..."]
        for (sx, sy) in ((3, 4), (18, 12)):
            j, i = y - sy, x - sx
            if 0 <= j < 7 and 0 <= i < 7 and star[j][i] != ".":
                return 0.85 if star[j][i] == "#" else 0.35
        if (x, y) in ((13, 4), (27, 7), (28, 19), (10, 20)):
            return 0.85
        return 0.0
    if texture == "leaves":
        # little leaves on a stem, leaning to the right
        leaf = ["..##", ".###", "###.", "##..", "#..."]
        for (lx, ly) in ((4, 6), (20, 13)):
            j, i = y - ly, x - lx
            if 0 <= j < 5 and 0 <= i < 4 and leaf[j][i] == "#":
                return 0.45
        return 0.0
    if texture == "mist":
        # soft bands of fog drifting across
        d = (y * 4 + x // 4) % 12
        return 0.10 if d < 4 else (0.05 if d < 6 else 0.0)
    if texture == "hearts":
        heart = [".#.#.", "#####", "#####", ".###.", "..#.."]
        for (hx, hy) in ((3, 4), (19, 13)):
            j, i = y - hy, x - hx
            if 0 <= j < 5 and 0 <= i < 5 and heart[j][i] == "#":
                return 0.32
        return 0.0
    if texture == "ribs":
        # the bulging segments of a pumpkin, 16 pixels each
        t = (x % 16) / 15.0
        return -0.30 * (2 * t - 1) ** 2 + 0.08
    if texture == "brushed":
        v = (x * 7 + y * 13 + (x * y) % 5) % 9
        return (v - 4) * 0.016 + (0.05 if y % 3 == 0 else 0.0)
    if texture == "pinstripe":
        # a dark hairline every third row with a lit one under it
        return -0.25 if y % 3 == 0 else (0.15 if y % 3 == 1 else 0.0)
    if texture == "waves":
        # a triangle wave that drifts with the row (whole-number steps only,
        # so that every machine draws the same bytes)
        t = (x + 2 * (y // 3)) % CAPTION_TILE
        return 0.14 * (1 - 4 * abs(t - CAPTION_TILE // 2) / float(CAPTION_TILE)) if 2 < y < h - 2 else 0.0
    if texture == "streaks":
        d = (x + y) % CAPTION_TILE
        return 0.22 if d < 5 else (0.12 if d < 8 else 0.0)
    return 0.0


def caption_frame(w, h, face, top, edge, text, style, look):
    """A window caption: the shaded band with the skin's picture over it (as
    faint as keeps the caption's text readable on every pixel) and top
    corners of the skin's window radius."""
    img = shaded(w, h, face, top, edge, style, rounded=False, bottom_edge=False, look=look)
    # the window frame's weight along the top and down the sides
    for i in range(1, look["frame"]):
        for x in range(w):
            put(img, x, i, edge)
        for y in range(h):
            put(img, i, y, edge)
            put(img, w - 1 - i, y, edge)
    texture = look["texture"]
    if texture != "none":
        for y in range(1 + look["frame"], h - 1):
            for x in range(look["frame"], w - look["frame"]):
                t = caption_picture(texture, (x - CAPTION_MARGIN) % CAPTION_TILE, y, h)
                under = img[y][x][:3]
                while t:
                    c = mix(under, WHITE if t > 0 else BLACK, abs(t))
                    if ratio(c, text) >= 4.6 or ratio(c, text) >= ratio(under, text):
                        img[y][x] = c + (255,)
                        break
                    t = int(t * 70) / 100.0
    round_corners(img, edge, look["corner"], ("tl", "tr"))
    return img


def boxed(w, h, face, edge, inset=None):
    """A flat face in a one-pixel edge, with an inset shadow line inside the top."""
    img = canvas(w, h, face)
    for x in range(w):
        put(img, x, 0, edge)
        put(img, x, h - 1, edge)
    for y in range(h):
        put(img, 0, y, edge)
        put(img, w - 1, y, edge)
    if inset is not None and h > 3:
        for x in range(1, w - 1):
            put(img, x, 1, inset)
    return img


# Masks for glyphs: '#' full ink, '+' half ink.
MASKS = {
    "close16": ["#+....+#", "+#+..+#+", ".+#++#+.", "..+##+..", "..+##+..", ".+#++#+.", "+#+..+#+", "#+....+#"],
    "close8": ["#+..+#", "+#++#+", ".+##+.", ".+##+.", "+#++#+", "#+..+#"],
    "minimize16": ["########", "########"],
    "maximize16": ["########", "########", "#......#", "#......#", "#......#", "#......#", "#......#", "########"],
    "restore16": ["..######", "..######", "..#....#", "######.#", "######.#", "#....###", "#....#..",
                  "#....#..", "######.."],
    "help16": [".####.", "##..##", "....##", "...##.", "..##..", "..##..", "......", "..##..", "..##.."],
    "check": ["......#", ".....##", "#...##.", "##.##..", ".###...", "..#...."],
    "pin": [".####.", ".#..#.", ".#..#.", "######", "..##..", "..##.."],
    "funnel": ["######", ".####.", "..##..", "..##..", "..##.."],
    "asterisk": ["+.#.+", ".###.", "#####", ".###.", "+.#.+"],
    "ibeam": ["###", ".#.", ".#.", ".#.", ".#.", "###"],
    "dot": [".##.", "####", "####", ".##."],
    "plus": ["..#..", "..#..", "#####", "..#..", "..#.."],
    "minus": ["#####"],
    "refresh": [".###.", "#...#", "#....", "#...#", ".###."],
}


def triangle(direction, size):
    """An arrow of `size` rows: widths 2, 4, ... so that it sits centred on an
    even frame."""
    rows = ["." * (size - 1 - i) + "#" * (2 * i + 2) + "." * (size - 1 - i) for i in range(size)]
    if direction == "down":
        rows = list(reversed(rows))
    if direction in ("left", "right"):
        rows = ["".join(r[i] for r in rows) for i in range(len(rows[0]))]
        if direction == "right":
            rows = [r[::-1] for r in rows]
    return rows


def stamp(img, mask, ink, cx=None, cy=None, ox=None, oy=None):
    mh, mw = len(mask), len(mask[0])
    h, w = len(img), len(img[0])
    x0 = ox if ox is not None else (w - mw) // 2 if cx is None else cx - mw // 2
    y0 = oy if oy is not None else (h - mh) // 2 if cy is None else cy - mh // 2
    for y, row in enumerate(mask):
        for x, ch in enumerate(row):
            if ch == "#":
                put(img, x0 + x, y0 + y, ink)
            elif ch == "+":
                put(img, x0 + x, y0 + y, ink, 110)
    return img


def caption_glyph(name):
    return {"FormButtonClose": "close16", "SmallFormButtonClose": "close16", "FormButtonMinimize": "minimize16",
            "FormButtonMaximize": "maximize16", "FormButtonRestore": "restore16", "FormButtonHelp": "help16"}[name]


def glyph_mask(name, index):
    if name == "ComboButtonGlyph" or name == "SpinDownGlyph" or name == "QATButtonGlyph":
        return triangle("down", 3)
    if name == "SpinUpGlyph" or name == "MinimizeButtonGlyph":
        return triangle("up", 3)
    if name == "SpinLeftGlyph" or name == "NavButtonPrevArrow":
        return triangle("left", 3)
    if name == "SpinRightGlyph" or name == "NavButtonNextArrow":
        return triangle("right", 3)
    if name == "CloseButton":
        return MASKS["close8"]
    if name == "AppMenuExtraPanePinButtonGlyph":
        return MASKS["pin"]
    if name == "DockWindowButtonGlyphs":
        return [MASKS["close8"], MASKS["pin"], ["######", "######", "#....#", "#....#", "######"],
                triangle("down", 3)][index]
    if name in ("Navigator", "NavigatorVert"):
        left, right = triangle("left", 3), triangle("right", 3)
        bar = ["#"] * 6
        table = [
            [b + "." + l for b, l in zip(bar, left)],
            [l + l for l in left],
            left,
            right,
            [r + r for r in right],
            [r + "." + b for r, b in zip(right, bar)],
            MASKS["plus"],
            MASKS["minus"],
            triangle("up", 3),
            MASKS["check"],
            MASKS["close8"],
            MASKS["refresh"],
        ]
        if name == "NavigatorVert":
            table = [triangle("up", 3), triangle("down", 3), MASKS["plus"], MASKS["minus"]]
        return table[index]
    return MASKS["dot"]


def indicator_mask(index):
    arrow = triangle("right", 3)
    return [arrow, MASKS["ibeam"], MASKS["asterisk"], MASKS["dot"], [a + "." + d for a, d in zip(arrow, [
        "....", ".##.", "####", "####", ".##.", "...."])], MASKS["funnel"], triangle("right", 2),
        triangle("down", 3), triangle("up", 3)][index]


def round_box(w, h, face, top, edge, style):
    return shaded(w, h, face, top, edge, style, True)


def coverage(x, y, cx, cy, radius, n=4):
    """The share of pixel (x, y) inside the circle, sampled n x n."""
    inside = 0
    for j in range(n):
        for i in range(n):
            px, py = x + (i + 0.5) / n, y + (j + 0.5) / n
            if (px - cx) ** 2 + (py - cy) ** 2 <= radius * radius:
                inside += 1
    return inside / float(n * n)


def radio(size, face, top, edge, ink, checked):
    """A round box with an anti-aliased outline of 1.2 pixels and, checked,
    a dot of the mark's colour."""
    img = canvas(size, size)
    c = size / 2.0
    outer, inner, dot = c - 0.1, c - 1.35, 2.6
    for y in range(size):
        for x in range(size):
            a_out = coverage(x, y, c, c, outer)
            if a_out == 0:
                continue
            a_in = coverage(x, y, c, c, inner)
            fill = mix(top, face, min(1.0, y / float(size - 1) * 1.6))
            colour = mix(edge, fill, a_in)
            if checked:
                colour = mix(colour, ink, coverage(x, y, c, c, dot))
            img[y][x] = colour + (int(round(255 * a_out)),)
    return img


def check_box(w, h, face, top, edge):
    """A square box with softened corners, a one-pixel outline and a quiet
    gradient of its own face (no highlight band, so that a hot box in a dark
    skin stays a box)."""
    img = canvas(w, h, face)
    for y in range(1, h - 1):
        row = mix(top, face, min(1.0, (y - 1) / float(max(1, (h - 3) // 2))))
        for x in range(1, w - 1):
            img[y][x] = row + (255,)
    for i in range(w):
        img[0][i] = edge + (255,)
        img[h - 1][i] = edge + (255,)
    for j in range(h):
        img[j][0] = edge + (255,)
        img[j][w - 1] = edge + (255,)
    for (x, y) in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
        img[y][x] = edge + (110,)
    return img


def dots(w, h, ink, light, positions):
    img = canvas(w, h)
    for (x, y) in positions:
        put(img, x + 1, y + 1, light)
        put(img, x, y, ink)
        put(img, x + 1, y, ink, 160)
        put(img, x, y + 1, ink, 160)
    return img


def draw_frame(pal, style, kind, name, state, index, size):
    """One frame of an element: image `index` in `state`."""
    face_r, top_r, edge_r, ink_r = STATE_TABLE[kind][state]
    face, top, edge, ink = pal[face_r], pal[top_r], pal[edge_r], pal[ink_r]
    w, h = size
    vertical = is_vertical(name)
    look = pal["_look"]
    if kind == "tab" and state == ES_PRESSED:
        # The selected tab opens into its page: its sides run down over the
        # page's edge and its face meets the page's without a seam.
        ww, hh = (h, w) if vertical else (w, h)
        img = shaded(ww, hh, face, top, edge, style, rounded=False, bottom_edge=False, look=look)
        for y in (hh - 2, hh - 1):
            for x in range(1, ww - 1):
                put(img, x, y, face)
            put(img, 0, y, edge)
            put(img, ww - 1, y, edge)
        round_corners(img, edge, look["radius"], ("tl", "tr"))
        return transpose(img) if vertical else img
    if kind == "groupcaption":
        # a closed box that the frame's top line runs into
        ww, hh = (h, w) if vertical else (w, h)
        img = shaded(ww, hh, face, top, edge, style, rounded=True, look=look)
        return transpose(img) if vertical else img
    if kind in ("button", "smallbutton", "tab", "select", "mdibutton", "scrollbutton", "chunk"):
        ww, hh = (h, w) if vertical else (w, h)
        img = shaded(ww, hh, face, top, edge, style, rounded=kind != "chunk" and name != "EditorButton", look=look,
                     bottom_edge=not (kind == "tab" and state == ES_PRESSED))
        if vertical:
            img = transpose(img)
        if kind == "scrollbutton":
            stamp(img, triangle(("up", "down", "left", "right")[index], 4), ink)
        elif kind == "mdibutton":
            stamp(img, MASKS[{"MDIButtonClose": "close8", "TabHeaderCloseButton": "close8",
                              "MDIButtonMinimize": "minus", "MDIButtonRestore": "pin"}[name]], ink)
        return img
    if kind in ("bar", "header", "customize"):
        ww, hh = (h, w) if vertical else (w, h)
        if face is None:
            img = canvas(ww, hh)
        elif kind == "customize":
            img = shaded(ww, hh, face, top, edge, style, rounded=True, look=look)
        else:
            img = shaded(ww, hh, face, top, edge, style, rounded=False, sides=False, look=look)
        if kind == "header":
            for y in range(2, hh - 2):
                put(img, ww - 1, y, edge)
        if kind == "customize":
            mark = ["######", "......"] + triangle("down", 3)
            stamp(img, mark, ink, oy=hh - CUSTOMIZE_FOOT + 1)
        if vertical:
            img = transpose(mirror(img)) if kind == "customize" else transpose(img)
        return img
    if kind == "caption":
        return caption_frame(w, h, face, top, edge, ink, style, look)
    if kind == "frame":
        shine = mix(face, WHITE, 0.25 if style == "light" else 0.10)
        img = canvas(w, h, face)
        weight = look["frame"]
        if name.endswith("Bottom"):
            # the bottom edge turns up into the side edges, round at the corners
            for x in range(w):
                for i in range(weight):
                    put(img, x, h - 1 - i, edge)
                if weight == 1:
                    put(img, x, h - 2, mix(face, edge, 0.25))
            for y in range(h - weight):
                for i in range(weight):
                    put(img, i, y, edge)
                    put(img, w - 1 - i, y, edge)
                put(img, weight, y, shine)
            round_corners(img, edge, min(2, look["corner"]), ("bl", "br"))
        else:
            for y in range(h):
                for i in range(weight):
                    put(img, i, y, edge)
                put(img, weight, y, shine)
            if name.endswith("Right"):
                img = mirror(img)
        return img
    if kind in ("sunken", "menu", "panel", "field", "groove"):
        inset = mix(face, edge, 0.30) if kind in ("sunken", "field", "groove") else None
        return boxed(w, h, face, edge, inset)
    if kind == "strip":
        img = canvas(w, h, face)
        for y in range(h):
            put(img, w - 1, y, mix(face, edge, 0.5))
        return img
    if kind == "track":
        img = canvas(w, h, face)
        for i in range(max(w, h)):
            if vertical:
                put(img, 0, i, mix(face, pal["edge"], 0.2))
                put(img, w - 1, i, mix(face, pal["edge"], 0.2))
            else:
                put(img, i, 0, mix(face, pal["edge"], 0.2))
                put(img, i, h - 1, mix(face, pal["edge"], 0.2))
        return img
    if kind == "separator":
        img = canvas(w, h)
        light = mix(pal["window"], WHITE, 0.6)
        horizontal = "Vertical" in name or "Popup" in name or "ScreenTip" in name
        for i in range(max(w, h)):
            if horizontal:
                put(img, i, h // 2 - 1, ink)
                put(img, i, h // 2, light)
            else:
                put(img, w // 2 - 1, i, ink)
                put(img, w // 2, i, light)
        return img
    if kind == "grip":
        light = mix(pal["window"], WHITE, 0.7)
        if name == "SizeGrip" or "Size" in name:
            pos = [(1 + 3 * i, 1 + 3 * j) for i in range(4) for j in range(4) if i + j >= 3]
            return dots(w, h, ink, light, pos)
        img = dots(w, h, ink, light, [(3, 1), (3, 5)])
        return transpose(img) if vertical else img
    if kind == "check":
        img = check_box(w, h, face, mix(face, WHITE, CHECK_GLOSS["light" if style == "light" else "dark"]), edge)
        if index == 1:
            stamp(img, MASKS["check"], ink, ox=3, oy=3)
        elif index == 2:
            for y in range(4, 9):
                for x in range(4, 9):
                    put(img, x, y, ink)
        return img
    if kind == "expand":
        img = shaded(w, h, face, top, edge, style, rounded=True)
        stamp(img, MASKS["plus" if index == 0 else "minus"], ink)
        return img
    if kind == "radio":
        return radio(w, face, top, edge, ink, index == 1)
    if kind == "chevron":
        img = canvas(w, h)
        rows = [".#....#.", "..#..#..", "...##..."] if index == 1 else ["...##...", "..#..#..", ".#....#."]
        rows = [r.replace("#", "#") for r in rows]
        stamp(img, rows, ink, oy=1)
        stamp(img, rows, ink, oy=4)
        return img
    if kind == "indicator":
        return stamp(canvas(w, h), indicator_mask(index), ink)
    if kind == "glyph":
        return stamp(canvas(w, h), glyph_mask(name, index), ink)
    if kind in ("captionbutton", "closebutton"):
        if state in (ES_HOT, ES_PRESSED):
            img = shaded(w, h, face, top, edge, style, rounded=True, look=look)
        else:
            img = canvas(w, h)
        return stamp(img, MASKS[caption_glyph(name)], ink)
    raise ValueError(kind)


def texture(pal, style, kind, name, size, states, count):
    w, h = size
    rows = [[] for _ in range(h)]
    for index in range(count):
        for state in states:
            frame = draw_frame(pal, style, kind, name, state, index, size)
            for y in range(h):
                rows[y].extend(frame[y])
    return png(w * len(states) * count, h, rows)


def icon(pal, style, size):
    """The skin's icon: a little window in the skin's caption and face colours."""
    img = canvas(size, size)
    band = 5 if size == 16 else 13
    body = shaded(size, size, pal["window"], pal["window"], pal["frameEdge"], style, rounded=True)
    cap = shaded(size, band + 1, pal["caption"], pal["captionTop"], pal["frameEdge"], style, rounded=True)
    for y in range(size):
        for x in range(size):
            img[y][x] = body[y][x]
    for y in range(band):
        for x in range(size):
            img[y][x] = cap[y][x]
    b = 3 if size == 16 else 8
    inner = shaded(size - 2 * b, size - band - b - 2, pal["face"], pal["faceTop"], pal["edge"], style)
    for y, row in enumerate(inner):
        for x, p in enumerate(row):
            if p[3]:
                img[band + 1 + y][b + x] = p
    return png(size, size, img)


# ---- PNG ----------------------------------------------------------------

def png(width, height, pixels):
    """pixels: rows of (r, g, b, a). Opaque pictures are written as RGB, the
    others as RGBA."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    opaque = all(p[3] == 255 for row in pixels for p in row)
    lines = [b"".join(bytes(p[:3] if opaque else p) for p in row) for row in pixels]
    raw = b"".join(b"\0" + line for line in lines)
    kind = 2 if opaque else 6
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, kind, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# ---- stream writer ------------------------------------------------------

def i32(v):
    return struct.pack("<i", v if v < 0x80000000 else v - 0x100000000)


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def astr(s):
    b = s.encode("utf-8")
    return i32(len(b)) + b


def wstr(s):
    b = s.encode("utf-16-le")
    return i32(len(b) // 2) + b


def pngblock(data):
    return i32(len(data)) + data


def header(version):
    return i32(0) + b"zqSkin" + struct.pack("<d", version)


def prop(kind, name, value):
    body = {
        "TzqSkinIntegerProperty": lambda v: i32(v),
        "TzqSkinBooleanProperty": lambda v: bytes([1 if v else 0]),
        "TzqSkinColor": lambda v: u32(v),
        "TzqSkinRectProperty": lambda v: b"".join(i32(x) for x in v),
        "TzqSkinSizeProperty": lambda v: b"".join(i32(x) for x in v),
        "TzqSkinStringProperty": lambda v: astr(v),
        "TzqSkinWideStringProperty": lambda v: wstr(v),
    }[kind](value)
    return astr(kind) + astr(name) + body


def props(items):
    return i32(len(items)) + b"".join(prop(*p) for p in items)


def gdi(rgb):
    return rgb[0] | (rgb[1] << 8) | (rgb[2] << 16)


def image_record(version, tex, states, margins=MARGIN, gradient=(CL_NONE, CL_NONE, 0), stretch=SM_STRETCH):
    bits = 0
    for s in states:
        bits |= 1 << s
    sides = margins if isinstance(margins, tuple) else (margins,) * 4
    out = b"".join(i32(m) for m in sides) + bytes([0]) + struct.pack("<H", bits) + bytes([stretch])
    if version >= 1.02:
        out += u32(gradient[0]) + u32(gradient[1]) + bytes([gradient[2]])
    return out + pngblock(tex)


# The fixed end of a customize button: the mark and the space between it and
# the bar's edge.
CUSTOMIZE_FOOT = 11


def customize_margins(name):
    # The mark keeps its size at the end of the bar; the rest stretches.
    return (MARGIN, 1, CUSTOMIZE_FOOT, 1) if is_vertical(name) else (1, MARGIN, 1, CUSTOMIZE_FOOT)


def element_text(pal, kind, name):
    states = element_states(name)
    face = pal[STATE_TABLE[kind][states[0]][0]] if kind != "flat" else None
    if face is None:
        return pal["windowText"]
    if kind == "select":
        # the text that reads on the darkest and the lightest of its faces
        return pal["selectText"]
    return text_on(face, pal["darkText"], pal["lightText"])


def element(version, pal, style, group, name, element_props=()):
    kind = element_kind(group, name)
    size = frame_size(kind, name)
    states = element_states(name)
    count = IMAGE_COUNTS.get(name, 1)
    glyph_tex = b""
    image_tex = b""
    color = CL_DEFAULT
    if kind == "flat":
        color = gdi(pal[FLAT_ROLES.get(name, "line")])
    elif kind in ("glyph", "captionbutton", "closebutton"):
        glyph_tex = texture(pal, style, kind, name, size, states, count)
    else:
        image_tex = texture(pal, style, kind, name, size, states, count)
    margins = customize_margins(name) if kind == "customize" else image_margins(kind, name, pal["_look"])
    if kind == "grip" and name != "SizeGrip" and "Size" not in name:
        margins, stretch = 0, 1
    elif kind == "caption":
        stretch = 1
    else:
        stretch = stretch_mode(kind)
    min_size = FRAME_SIZES_OLD.get(name, FRAME)
    out = astr(name) + u32(color) + bytes([255]) + i32(count) + b"".join(i32(MARGIN) for _ in range(4))
    out += image_record(version, glyph_tex, states if glyph_tex else [], margins if glyph_tex else 0,
                        stretch=stretch if glyph_tex else SM_STRETCH)
    out += image_record(version, image_tex, states if image_tex else [], margins if image_tex else 0,
                        stretch=stretch if image_tex else SM_STRETCH)
    for side in ("Left", "Top", "Right", "Bottom"):
        out += astr("TzqSkinBorder") + astr(side) + u32(CL_NONE) + i32(1)
    out += u32(gdi(element_text(pal, kind, name))) + i32(min_size[0]) + i32(min_size[1])
    return out + props(list(element_props))


# The minimum sizes the layouts were made for: caption icons and check marks
# icon-sized, the rest the smallest frame.
FRAME_SIZES_OLD = {name: (16, 16) for name in FORM_ICONS}
FRAME_SIZES_OLD.update({"Checkbox": (13, 13), "RadioButton": (13, 13), "FormCaption": (8, 26),
                        "SmallFormCaption": (8, 20)})


def best_text(pal, fill, *roles):
    return max((pal[r] for r in roles), key=lambda c: ratio(c, fill))


def colour_values(pal):
    """The named colours of a skin (GDI colours)."""
    return {
        "ContainerBorderColor": gdi(pal["editFrame"]),
        "ContainerHighlightBorderColor": gdi(pal["edgeHot"]),
        "ContentColor": gdi(pal["editor"]),
        "ContentEvenColor": gdi(pal["editor"]),
        "ContentOddColor": gdi(mix(pal["editor"], pal["window"], 0.5)),
        "ContentTextColor": gdi(pal["editorText"]),
        "DockControlHiddenBarTextColor": gdi(pal["barText"]),
        "DockControlHiddenBarTextHotColor": gdi(pal["hotText"]),
        "HeaderBackgroundColor": gdi(pal["bar"]),
        "HeaderBackgroundTextColor": gdi(pal["barText"]),
        "LayoutControlColor": gdi(pal["window"]),
        "SelectionColor": gdi(pal["selection"]),
        "SelectionTextColor": gdi(pal["selectionText"]),
    }


def readable(pal, colour, fill, fallback):
    return colour if ratio(colour, pal[fill]) >= 4.5 else pal[fallback]


def group_properties(group, pal):
    c = colour_values(pal)
    col = "TzqSkinColor"
    if group == "Bars":
        return [(col, "DisabledTextColor", gdi(pal["barTextDisabled"]))]
    if group == "Docking":
        return [("TzqSkinIntegerProperty", "ActiveTabHeaderDownGrow", 1),
                ("TzqSkinIntegerProperty", "ActiveTabHeaderHGrow", 2),
                ("TzqSkinIntegerProperty", "ActiveTabHeaderUpGrow", 2),
                (col, "TabHeaderTextColor", gdi(pal["barText"])), (col, "TabHeaderTextColorActive", gdi(pal["windowText"]))]
    if group == "Editors":
        names = ["CalcEditEditingOperationTextColor", "CalcEditMemoryOperationTextColor", "CalcEditDigitTextColor",
                 "CalcEditArithmeticOperationTextColor", "CalcEditScientificOperationTextColor",
                 "CalendarDayTextColor", "CalendarHolidayTextColor", "CalendarInactiveDayTextColor",
                 "CalendarSelectedDayTextColor", "CalendarSelectedDayColor", "CalendarSeparatorColor",
                 "CalendarTodayFrameColor", "CalendarTodayTextColor", "HyperLinkTextColor", "BackgroundColor",
                 "BackgroundDisabledColor", "BackgroundInactiveColor", "BackgroundReadOnlyColor", "TextColor",
                 "TextDisabledColor", "TextInactiveColor", "TextReadOnlyColor", "ProgressBarEmptyTextColor",
                 "ProgressBarFilledTextColor"]
        text = gdi(pal["editorText"])
        values = {"CalendarSelectedDayColor": c["SelectionColor"], "CalendarSeparatorColor": c["ContainerBorderColor"],
                  "CalendarTodayFrameColor": c["ContainerBorderColor"],
                  "HyperLinkTextColor": gdi(readable(pal, pal["accent"], "editor", "editorText")),
                  "BackgroundColor": gdi(pal["editor"]), "BackgroundDisabledColor": gdi(pal["window"]),
                  "BackgroundInactiveColor": CL_DEFAULT, "BackgroundReadOnlyColor": gdi(pal["window"]),
                  "TextDisabledColor": gdi(pal["windowTextDisabled"]), "TextReadOnlyColor": gdi(pal["windowText"]),
                  "CalendarInactiveDayTextColor": gdi(pal["editorTextDisabled"]),
                  "CalendarHolidayTextColor": gdi(readable(pal, (0xC0, 0x10, 0x10), "editor", "editorText")),
                  "CalendarSelectedDayTextColor": c["SelectionTextColor"],
                  "ProgressBarEmptyTextColor": gdi(pal["editorText"]),
                  "ProgressBarFilledTextColor": gdi(pal["chunkText"])}
        return [(col, n, values.get(n, text)) for n in names]
    if group == "Form":
        return [(col, "TextColorInactive", gdi(pal["captionInactiveText"])),
                (col, "TextShadowColor", gdi(pal["frameEdge"]))]
    if group == "Grid":
        out = []
        for kind in ("Padding", "Spacing"):
            for i, n in enumerate(("Group", "GroupWithoutBorders", "TabbedGroup", "RootGroup",
                                   "RootGroupWithoutBorders", "Item")):
                v = 2 + i if kind == "Padding" else 1 + i
                out.append(("TzqSkinRectProperty", "LayoutView%s%s" % (n, kind), (v, v, v, v)))
        return out
    if group == "NavPane":
        return [("TzqSkinBooleanProperty", "OverlapGroupBorders", True)]
    if group == "PageControl":
        names = ["RowIndentFar", "RowIndentNear", "SelectedHeaderDownGrow", "SelectedHeaderHGrow",
                 "SelectedHeaderUpGrow", "HeaderDownGrow", "HeaderDownGrowBottomRight",
                 "SelectedHeaderDownGrowBottomRight"]
        return [("TzqSkinIntegerProperty", n, i % 3) for i, n in enumerate(names)]
    if group == "Ribbon":
        return [(col, "EditorBackground", gdi(pal["editor"])), (col, "AppMenuExtraPaneColor", gdi(pal["window"])),
                (col, "AppMenuExtraPaneHeaderSeparator", c["ContainerBorderColor"]),
                (col, "ButtonDisabled", gdi(pal["barTextDisabled"])), ("TzqSkinIntegerProperty", "SpaceBetweenTabGroups", 2),
                ("TzqSkinIntegerProperty", "TabHeaderDownGrow", 1), ("TzqSkinBooleanProperty", "TabAeroSupport", False)]
    if group == "Scheduler":
        return [(col, "NavigatorColor", gdi(pal["window"]))]
    return []


def element_properties(group, name, pal):
    col = "TzqSkinColor"
    g = lambda role: gdi(pal[role])
    if name == "Button" and group == "Common":
        return [(col, "DisabledText", g("disabledTextDisabled"))]
    if name == "ScreenTipWindow":
        return [(col, "ScreenTipItem", g("windowText")), (col, "ScreenTipTitleItem", g("windowText"))]
    if name == "FormCaption":
        return [("TzqSkinIntegerProperty", "FontDelta", 2)] + (
            [(col, "TextColorInactive", g("captionInactiveText")), (col, "DocumentNameTextColor", g("captionText"))]
            if group == "Ribbon" else [])
    if name == "DockWindowCaption":
        return [(col, "InactiveCaptionTextColor", g("barTextDisabled"))]
    if name == "EditorButton":
        return [("TzqSkinBooleanProperty", "MergeBorders", False)]
    if name == "GroupRow":
        return [(col, "Office11ContentColor", g("editor")), (col, "Office11SeparatorColor", g("edge")),
                (col, "Office11TextColor", g("editorText"))]
    if name == "TabHeader" and group == "PageControl":
        return [(col, "TextColor", g("barText")), (col, "TextColorSelected", g("windowText")),
                (col, "TextColorDisabled", g("disabledTextDisabled")), (col, "TextColorHot", g("hotText"))]
    if name == "Caption" and group == "NavPane":
        return [("TzqSkinIntegerProperty", "Height", 24), ("TzqSkinIntegerProperty", "FontSize", 12)]
    if name == "Appointment":
        return [("TzqSkinIntegerProperty", "BorderSize", 1), (col, "SeparatorColor", g("edge"))]
    if name == "ContextualTabLabel":
        return [(col, "TextShadowColor", g("frameEdge"))]
    if name in ("QATAboveBackground", "QATInRibbonBackground"):
        return [("TzqSkinBooleanProperty", "DisplayCustomizeButtonOutsideQAT", name == "QATAboveBackground"),
                ("TzqSkinIntegerProperty", "IndentBeforeCustomizeButton", 3)]
    if name in ("Tab", "ContextualTabHeader"):
        return [(col, "TextColorSelected", g("windowText")), (col, "TextColorHot", g("hotText"))]
    if name == "StatusBarButton":
        return [(col, "TextColorSelected", g("barText"))]
    if name in ("NavButtonPrev", "NavButtonNext"):
        return [(col, "TextColorHot", g("hotText")), (col, "TextColorDisabled", g("disabledTextDisabled"))]
    return []


def skin_elements(skin_name, group):
    names = list(GROUPS[group])
    if group == "Ribbon" and skin_name not in WITH_RIBBON_HIDDEN:
        names.remove("FormCaptionRibbonHidden")
    if group == "Bars" and skin_name in WITHOUT_MAIN_MENU_GRIPS:
        names.remove("MainMenuCustomize")
        names.remove("MainMenuDrag")
    return names


def skin_body(version, pal, style, skin_name):
    colours = colour_values(pal)
    out = i32(len(SKIN_COLOR_NAMES)) + b"".join(
        astr("TzqSkinColor") + astr(n) + u32(colours[n]) for n in SKIN_COLOR_NAMES)
    out += props([])
    out += i32(len(GROUPS))
    for group in GROUPS:
        names = skin_elements(skin_name, group)
        out += astr(group) + i32(len(names))
        for name in names:
            out += element(version, pal, style, group, name, element_properties(group, name, pal))
        out += props(group_properties(group, pal))
    return out


def skin_stream(skin_name, display, group, pal, style, icons=True):
    details = astr(skin_name) + astr(display) + astr(group) + wstr("")
    details += pngblock(icon(pal, style, 16) if icons else b"") + pngblock(icon(pal, style, 48) if icons else b"")
    return header(1.04) + details + skin_body(1.04, pal, style, skin_name)


def package(streams):
    out = header(1.04) + i32(len(streams))
    for s in streams:
        out += i32(len(s)) + s
    return out


# ---- the data the tests read ------------------------------------------------

STATE_NAMES = {0: "Normal", 1: "Hot", 2: "Pressed", 3: "Disabled", 4: "Active", 9: "ActiveDisabled"}


def art_table(palettes):
    """Palettes, the state table and the kinds of the elements, as text."""
    lines = ["# Written by tools/make-skins.py: what the skin artwork was drawn from.",
             "# palette <skin> <role>=<RRGGBB>...; state <kind> <state> <face> <top> <edge> <ink> (palette roles);",
             "# element <group>/<name> <kind> <width> <height> (the frame size);",
             "# look <skin> radius=<button corners> gloss=<kind> texture=<caption picture> corner=<window corners>",
             "#   frame=<weight of the window frame's outer line>"]
    for name, (pal, style) in palettes:
        roles = " ".join("%s=%02X%02X%02X" % ((r,) + pal[r]) for r in sorted(pal)
                         if pal[r] is not None and not r.startswith("_"))
        lines.append("palette %s %s style=%s" % (name, roles, style))
        look = pal["_look"]
        lines.append("look %s radius=%d gloss=%s texture=%s corner=%d frame=%d" % (
            name, look["radius"], look["gloss"], look["texture"], look["corner"], look["frame"]))
    for kind in sorted(STATE_TABLE):
        for state in sorted(STATE_TABLE[kind]):
            lines.append("state %s %s %s" % (kind, STATE_NAMES[state], " ".join(STATE_TABLE[kind][state])))
    for group in GROUPS:
        for name in GROUPS[group]:
            kind = element_kind(group, name)
            lines.append("element %s/%s %s %d %d" % ((group, name, kind) + frame_size(kind, name)))
    return ("\n".join(lines) + "\n").encode("ascii")


# ---- test fixtures ------------------------------------------------------
#
# The small streams of the format tests keep a simpler rule: a frame of image
# index i for state s has the face ((r + 20 s) % 256, (g + 20 i) % 256, b) of
# the tint (r, g, b) inside a ring of MARGIN pixels of half that face.

LEGACY_TINT = (0x20, 0x90, 0x60)


def tint_face(tint, state, index):
    return ((tint[0] + 20 * state) % 256, (tint[1] + 20 * index) % 256, tint[2])


def tint_frame(tint, state, index, size, ring):
    w, h = size
    f = tint_face(tint, state, index) + (255,)
    e = tuple(c // 2 for c in tint_face(tint, state, index)) + (255,)
    return [[f if ring <= x < w - ring and ring <= y < h - ring else e for x in range(w)] for y in range(h)]


def tint_texture(tint, size, states, count):
    w, h = size
    rows = [[] for _ in range(h)]
    for index in range(count):
        for state in states:
            frame = tint_frame(tint, state, index, size, MARGIN)
            for y in range(h):
                rows[y].extend(frame[y])
    return png(w * len(states) * count, h, rows)


def tint_icon(tint, size):
    ring = 1 if size == 16 else 3
    return png(size, size, tint_frame(tint, 0, 0, (size, size), ring))


def tint_element(name, tint, states, element_props, textured=True):
    size = FRAME
    image_tex = tint_texture(tint, size, states, 1) if textured else b""
    color = CL_DEFAULT if textured else gdi(tint_face(tint, 0, 0))
    out = astr(name) + u32(color) + bytes([255]) + i32(1) + b"".join(i32(MARGIN) for _ in range(4))
    out += image_record(1.04, b"", [], 0)
    out += image_record(1.04, image_tex, states if textured else [], MARGIN if textured else 0)
    for side in ("Left", "Top", "Right", "Bottom"):
        out += astr("TzqSkinBorder") + astr(side) + u32(CL_NONE) + i32(1)
    out += u32(0xFFFFFF) + i32(size[0]) + i32(size[1])
    return out + props(list(element_props))


def legacy_stream(version):
    """A small skin of an old version: one "Common" group with a button and
    the icon elements the old format carried, and (1.02) the display name and
    group as skin properties, one of them a wide string."""
    name = "Legacy%03d" % round(version * 100)
    out = header(version) + astr(name)
    out += i32(2) + astr("TzqSkinColor") + astr("ContentColor") + u32(0xF0F0F0) + astr("TzqSkinColor") + astr(
        "SelectionColor") + u32(gdi(LEGACY_TINT))
    if version >= 1.02:
        out += props([("TzqSkinStringProperty", "DisplayName", "Legacy Two"),
                      ("TzqSkinWideStringProperty", "SkinGroupName", "Old Skins")])
    else:
        out += props([("TzqSkinIntegerProperty", "Level", 7)])
    icon_elements = ["SkinIcon"] if version >= 1.02 else ["SkinIcon", "SkinIconLarge"]
    out += i32(1) + astr("Common") + i32(1 + len(icon_elements))
    gradient = (0x00FF00, 0x0000FF, 1)
    out += legacy_element(version, "Button", tint_texture(LEGACY_TINT, FRAME, [0, 1], 1), gradient)
    for n in icon_elements:
        out += legacy_element(version, n, tint_icon(LEGACY_TINT, 16 if n == "SkinIcon" else 48), (CL_NONE, CL_NONE, 0))
    out += props([])
    return out


def legacy_element(version, name, tex, gradient):
    states = [0, 1] if name == "Button" else [0]
    out = astr(name) + u32(CL_DEFAULT) + bytes([200]) + i32(1) + b"".join(i32(1) for _ in range(4))
    out += image_record(version, b"", [], 0)
    out += image_record(version, tex, states, MARGIN, gradient)
    for side in ("Left", "Top", "Right", "Bottom"):
        out += astr("TzqSkinBorder") + astr(side) + u32(0x0000FF if side == "Left" else CL_NONE) + i32(1)
    return out + u32(0x102030) + i32(4) + i32(5) + props([("TzqSkinIntegerProperty", "Level", 3)])


def mini_stream():
    """A 1.04 skin of one group and two elements, a seed for the fuzzers."""
    tint = (0x40, 0x70, 0xC0)
    out = header(1.04) + astr("Mini") + astr("Mini Skin") + astr("Tests") + wstr("notes")
    out += pngblock(tint_icon(tint, 16)) + pngblock(b"")
    out += i32(1) + astr("TzqSkinColor") + astr("ContentColor") + u32(0xFFFFFF)
    out += props([("TzqSkinSizeProperty", "Size", (3, 4))])
    out += i32(1) + astr("Common") + i32(2)
    out += tint_element("Button", tint, [ES_NORMAL, ES_HOT, ES_PRESSED, ES_DISABLED],
                        [("TzqSkinColor", "DisabledText", 0x808080)])
    out += tint_element("GridLine", tint, [ES_NORMAL], [], textured=False)
    return out + props([("TzqSkinWideStringProperty", "Note", "\u00e9t\u00e9")])


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    res = os.path.join("resources", "ZQSKINS")
    streams = {}
    palettes = []
    for resname, name, display, group, base, style, accent in SKINS:
        pal = palette(base, style, accent, look_of(name))
        palettes.append((name, (pal, style)))
        streams[name] = skin_stream(name, display, group, pal, style)
        write(os.path.join(res, resname + ".bin"), streams[name])
    user_name, user_base, user_style, user_accent = USER_SKIN
    user_pal = palette(user_base, user_style, user_accent, look_of("UserSkin"))
    palettes.append(("UserSkin", (user_pal, user_style)))
    user = header(1.04) + astr(user_name) + astr("UserSkin") + astr("") + wstr("") + pngblock(
        b"") + pngblock(b"") + skin_body(1.04, user_pal, user_style, user_name)
    write(os.path.join(res, "DefaultUserSkinData.bin"), user)
    write(os.path.join(res, "DEFAULTSKINICONSMALL.png"), icon(user_pal, user_style, 16))
    write(os.path.join(res, "DEFAULTSKINICONLARGE.png"), icon(user_pal, user_style, 48))

    data = os.path.join("tests", "ui", "skins", "data")
    write(os.path.join(data, "SkinArt.txt"), art_table(palettes))
    write(os.path.join(data, "BlueBlack.skinpkg"), package([streams["Blue"], streams["Black"]]))
    write(os.path.join(data, "Legacy101.skin"), legacy_stream(1.01))
    write(os.path.join(data, "Legacy102.skin"), legacy_stream(1.02))
    write(os.path.join(data, "Mini104.skin"), mini_stream())

    corpus = os.path.join("tests", "fuzz", "corpus")
    for target in ("skin_stream", "skin_package"):
        write(os.path.join(corpus, target, "legacy101.skin"), legacy_stream(1.01))
        write(os.path.join(corpus, target, "legacy102.skin"), legacy_stream(1.02))
        write(os.path.join(corpus, target, "mini104.skin"), mini_stream())
    write(os.path.join(corpus, "skin_package", "mini.skinpkg"), package([mini_stream(), legacy_stream(1.01)]))


if __name__ == "__main__":
    main()
