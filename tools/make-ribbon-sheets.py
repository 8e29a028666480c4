#!/usr/bin/env python3
"""Draws the ribbon skins' sprite sheets into resources/RCDATA/ and writes
the cell table ui/ribbon/skins/zqRibbonSkinCells.inc that the cutting code
includes, so that the sheets and the cuts come from one list. Standard
library only. Run from the repository root after changing the layout; the
output is committed and the same run makes it again byte for byte.

    make-ribbon-sheets.py [--flat] [OUTPUT-FOLDER]

OUTPUT-FOLDER (default: the repository root) receives resources/RCDATA/*.png,
ui/ribbon/skins/zqRibbonSkinCells.inc and the glyphs' inks that the tests
measure, tests/ui/ribbon/data/RibbonGlyphInks.txt, and the hot and disabled
faces that a hot tab is told apart by, tests/ui/ribbon/data/RibbonTabFaces.txt.
With --flat every cell is one colour of its own (cell_colour below) instead
of the artwork, for tests.

A family is a row of cells, one per state handled: the first cell, the
step (down or right), the states (empty = all nine), the cell numbers per
handled state (empty = 0, 1, 2, ...), the fixed margins (all 0 = stretched
whole), the ID of state 0 and the interpolation mode. The artwork: a glassy
face of the scheme's tint (a light gradient over the upper part, the tint
below), lighter for hot and pressed states and grey for disabled ones, in a
one-pixel edge of a darker shade with a highlight line inside it and clear
corners where the margins leave room; glyphs are dark marks, those on a form
sheet's caption take the caption's colour, dark or light, whichever stands
out from every face they lie on.
"""
import os
import struct
import sys
import zlib

SHEETS = {
    # name: (kind, width, height, tint)
    "RIBBONCOMMON": ("Common2007", 121, 394, (0xC8, 0xC8, 0xC8)),
    "RIBBONCOMMON2010": ("Common2010", 128, 400, (0xD0, 0xD0, 0xD0)),
    "RIBBONBLUE": ("Scheme2007", 93, 554, (0xA4, 0xC3, 0xEB)),
    "RIBBONBLACK": ("Scheme2007", 93, 554, (0x53, 0x53, 0x53)),
    "RIBBONSILVER": ("Scheme2007", 93, 554, (0xD0, 0xD4, 0xDD)),
    "RIBBONBLUE2010": ("Scheme2010", 257, 465, (0xB7, 0xCC, 0xE4)),
    "RIBBONBLACK2010": ("Scheme2010", 257, 465, (0x8B, 0x8B, 0x8B)),
    "RIBBONSILVER2010": ("Scheme2010", 257, 465, (0xE9, 0xED, 0xF1)),
    "FORMBLUE": ("Form2007", 50, 292, (0xA4, 0xC3, 0xEB)),
    "FORMBLACK": ("Form2007", 50, 292, (0x69, 0x69, 0x69)),
    "FORMSILVER": ("Form2007", 50, 292, (0xAA, 0xAE, 0xB5)),
    "FORMBLUE2010": ("Form2010", 124, 118, (0xB7, 0xCC, 0xE4)),
    "FORMBLACK2010": ("Form2010", 124, 118, (0x8B, 0x8B, 0x8B)),
    "FORMSILVER2010": ("Form2010", 124, 118, (0xE9, 0xED, 0xF1)),
}

ALL = ()

# Tints that differ from the sheet's own, per sheet and family (a tint, or
# states to tints with None for the rest): the black skins' text colours
# are dark over the groups and the active tab and light over the status bar,
# so those faces are light or dark to match.
SILVER_FACE = (0xC4, 0xC8, 0xCE)
DARK_BAR = (0x3C, 0x3C, 0x3E)
_LIGHT_BODIES = ("FToolbar", "FTabGroupsArea", "FContextTabGroupsArea", "FCollapsedToolbars",
                 "FCollapsedToolbarGlyphBackgrounds", "FApplicationMenuButton", "FApplicationMenuContentHeader",
                 "FApplicationMenuContentFooter", "FQATAtBottom", "FQATPopup", "FGroupScrollButtonsLeft",
                 "FGroupScrollButtonsRight", "FButtonGroup", "FEditButtons", "FGalleryFilterBand",
                 "FGalleryGroupHeader")
_DARK_BARS = ("FStatusBar", "FStatusBarPanelRaised", "FStatusBarPanelSeparator", "FStatusBarGripBackground",
              "FStatusBarToolbarSeparator", "FFormStatusBarLeftParts0", "FFormStatusBarLeftParts1",
              "FFormStatusBarRightParts0", "FFormStatusBarRightParts1")
_CAPTIONS = ("FCaption", "FCaptionZoomed", "FCaptionLeftBorder", "FCaptionRightBorder")
_CAPTION_QATS = ("FQATAtTopLeftWithButton", "FQATAtTopLeftWithoutButton", "FQATAtTopRight", "FQATAtTopLeft2010",
                 "FQATAtTopRight2010")
CAPTION_QAT = (0xDC, 0xDE, 0xE2)
HOT_TAB = (0xF0, 0xCC, 0x84)
# the black captions' buttons light up a shade when hot, dark enough for
# their light glyphs (the hot inactive state is drawn 30 lighter)
DARK_BUTTON = {0: (0x5A, 0x5C, 0x62), 1: (0x5A, 0x5C, 0x62), 2: (0x3C, 0x3E, 0x44)}
FAMILY_TINTS = {
    "RIBBONBLACK": dict([(f, SILVER_FACE) for f in _LIGHT_BODIES] + [(f, DARK_BAR) for f in _DARK_BARS] +
                        [("FTabIndex", {1: (0x10, 0x11, 0x14), 2: SILVER_FACE, 3: SILVER_FACE,
                                       None: (0x53, 0x53, 0x53)})]),
    # the 2007 blue group captions are a mid blue: their band is pale
    "RIBBONBLUE": {"FToolbarHeader": (0xF0, 0xF6, 0xFF), "FTabIndex": {1: HOT_TAB, 2: (0xE4, 0xEE, 0xFB)}},
    # a hot tab on the light skins glows amber, apart from the row and the
    # selected tab alike
    "RIBBONSILVER": {"FTabIndex": {1: HOT_TAB}},
    "RIBBONBLUE2010": {"FTabIndex": {1: HOT_TAB}},
    "RIBBONSILVER2010": {"FTabIndex": {1: HOT_TAB, 2: (0xA8, 0xC0, 0xE0)}},
    # the toolbar's band in the caption is pale, so coloured command glyphs
    # read on it
    "FORMBLUE": dict((f, (0xD4, 0xE3, 0xF6)) for f in _CAPTION_QATS),
    "FORMSILVER": dict((f, (0xE0, 0xE2, 0xE6)) for f in _CAPTION_QATS),
    "FORMBLUE2010": dict((f, (0xDC, 0xE8, 0xF6)) for f in _CAPTION_QATS),
    # the black skins' caption titles are light: the caption is dark under them
    # the toolbar on the black captions is a light band, so the commands'
    # glyphs read on it as they do on the groups
    "FORMBLACK": dict([(f, (0x3A, 0x3A, 0x3C)) for f in _CAPTIONS] + [(f, CAPTION_QAT) for f in _CAPTION_QATS] +
                      [(f, DARK_BUTTON) for f in ("FBorderIcons", "FCloseButton")]),
    "FORMBLACK2010": dict([(f, (0x40, 0x40, 0x42)) for f in _CAPTIONS] + [(f, CAPTION_QAT) for f in _CAPTION_QATS] +
                      [(f, DARK_BUTTON) for f in ("FBorderIcons", "FCloseButton")]),
    "RIBBONBLACK2010": dict([(f, (0xB4, 0xB6, 0xBA)) for f in _LIGHT_BODIES + ("FToolbarHeader",)] +
                            [(f, DARK_BAR) for f in _DARK_BARS] +
                            [("FTabIndex", {1: (0x1A, 0x1B, 0x1E), 2: (0xB4, 0xB6, 0xBA), 3: (0xB4, 0xB6, 0xBA),
                                             None: (0x6C, 0x6C, 0x6C)})]),
}


# The families whose states are a tab's (normal, hot, active, active and
# hot, focused): their state 1 is hot, not disabled.
TABS = ("FTabIndex", "FContextTabIndex", "FContextTabMaskIndex")


def tint_of(sheet, family, state, tint):
    if family == "FContextTabIndex" and state == 1:
        # a context tab under the mouse glows as any tab does
        family = "FTabIndex"
    t = FAMILY_TINTS.get(sheet, {}).get(family, tint)
    if isinstance(t, dict):
        t = t.get(state, t.get(None, tint))
    return t


def fam(kinds, name, rect, vertical, states, indexes, margins, first_id, interpolation=0):
    return dict(kinds=kinds, name=name, rect=rect, vertical=vertical, states=tuple(states), indexes=tuple(indexes),
                margins=margins, first_id=first_id, interpolation=interpolation)


COMMON = ("Common2007", "Common2010")
SCHEME = ("Scheme2007", "Scheme2010")
NO_MARGINS = (0, 0, 0, 0)
M2 = (2, 2, 2, 2)
M3 = (3, 3, 3, 3)

# The families the base drawing interface cuts, in cutting order.
FAMILIES = [
    # 2007 form sheets: the toolbar above the tabs, active over inactive (the
    # 2010 skins have one cap and one body of their own)
    fam(("Form2007",), "FQATAtTopLeftWithButton", (0, 40, 16, 66), True, (0, 1), (), NO_MARGINS, None, 7),
    fam(("Form2007",), "FQATAtTopLeftWithoutButton", (16, 40, 20, 66), True, (0, 1), (), NO_MARGINS, None, 7),
    fam(("Form2007",), "FQATAtTopRight", (20, 40, 38, 66), True, (0, 1), (), (2, 2, 6, 2), None, 7),
    # common sheets: the toolbar on glass, help button, pin glyphs, menus
    fam(COMMON, "FQATGlassAtTopLeftWithButton", (0, 353, 16, 379), False, (0,), (), NO_MARGINS, 10055, 7),
    fam(COMMON, "FQATGlassAtTopRight", (16, 353, 34, 379), False, (0,), (), (2, 2, 6, 2), 10057, 7),
    fam(COMMON, "FQATGlassAtTopLeftWithoutButton", (34, 353, 38, 379), False, (0,), (), NO_MARGINS, 10056, 7),
    fam(COMMON, "FHelpButton", (40, 353, 56, 369), False, (0,), (), NO_MARGINS, None, 0),
    fam(COMMON, "FPinButtonGlyphs", (60, 353, 76, 369), False, (0, 1), (), NO_MARGINS, None, 0),
    fam(COMMON, "FMenuContent", (0, 0, 30, 20), False, (0,), (), M2, None, 0),
    fam(COMMON, "FMenuGlyph", (30, 0, 54, 20), False, (0,), (), M2, None, 0),
    fam(COMMON, "FMenuMark", (54, 0, 70, 16), False, (0,), (), NO_MARGINS, None, 0),
    fam(COMMON, "FMenuSeparatorHorz", (70, 0, 90, 4), False, (0,), (), (2, 1, 2, 1), None, 0),
    fam(COMMON, "FMenuSeparatorVert", (90, 0, 94, 20), False, (0,), (), (1, 2, 1, 2), None, 0),
    fam(COMMON, "FDropDownBorder", (50, 24, 70, 44), False, (0,), (), M3, None, 0),
    # colour-scheme sheets
    fam(("Scheme2007",), "FTabSeparator", (24, 0, 28, 22), False, (0,), (), NO_MARGINS, None, 0),
    fam(SCHEME, "FButtonGroup", (30, 0, 42, 22), True, (0, 1, 2, 3, 4, 5, 6, 7, 8), (), M2, None, 0),
    fam(SCHEME, "FEditButtons", (0, 116, 12, 136), True, (0, 1, 2, 3, 4, 5, 8), (0, 1, 2, 3, 4, 5, 1), M2, 10281, 0),
    fam(SCHEME, "FApplicationMenuBorder", (44, 0, 74, 30), False, (0,), (), M3, None, 0),
    fam(SCHEME, "FApplicationMenuButton", (44, 30, 74, 52), False, (0,), (), M3, None, 0),
    fam(SCHEME, "FApplicationMenuContentHeader", (44, 52, 74, 62), False, (0,), (), (3, 2, 3, 2), None, 0),
    fam(SCHEME, "FApplicationMenuContentFooter", (44, 62, 74, 80), False, (0,), (), (3, 2, 3, 2), None, 0),
    fam(SCHEME, "FScrollArrow", (44, 80, 52, 86), False, (0,), (), NO_MARGINS, None, 0),
    fam(SCHEME, "FScreenTip", (44, 90, 74, 120), False, (0,), (), M3, None, 0),
    fam(SCHEME, "FQATAtBottom", (44, 120, 74, 146), False, (0,), (), (3, 3, 3, 3), None, 0),
    fam(SCHEME, "FQATGroupButtonActive", (24, 220, 46, 242), True, (0, 2, 4), (), M3, None, 0),
    fam(SCHEME, "FQATGroupButtonInactive", (46, 220, 68, 242), True, (0, 2, 4), (), M3, None, 0),
    fam(SCHEME, "FMarkTruncated", (24, 290, 36, 302), True, (0, 2, 4), (), NO_MARGINS, None, 0),
    fam(SCHEME, "FLaunchButtonDefaultGlyphs", (40, 290, 50, 300), True, (0, 1), (), NO_MARGINS, None, 0),
    fam(SCHEME, "FProgressSubstrate", (52, 290, 72, 300), False, (0,), (), M2, None, 0),
    # the size grips of drop-down galleries: squares, and the 18 x 7 vertical grip
    fam(SCHEME, "FDropDownGalleryTopSizeGrip", (44, 150, 52, 158), False, (0,), (), NO_MARGINS, None, 0),
    fam(SCHEME, "FDropDownGalleryBottomSizeGrip", (54, 150, 62, 158), False, (0,), (), NO_MARGINS, None, 0),
    fam(SCHEME, "FDropDownGalleryVerticalSizeGrip", (44, 160, 62, 167), False, (0,), (), NO_MARGINS, None, 0),
    # fixed places
    fam(("Scheme2007",), "FTabIndex", (0, 0, 24, 23), True, (0, 1, 2, 3, 4), (), (4, 4, 4, 4), 10043, 0),
    fam(("Scheme2007",), "FContextTabIndex", (0, 439, 24, 462), True, (0, 1, 2, 3, 4), (), (5, 3, 5, 1), 10143, 0),
    fam(SCHEME, "FInRibbonGalleryScrollBarLineUpButton", (78, 0, 93, 20), True, (0, 1, 2, 4), (0, 3, 1, 2), M2,
        10461, 0),
    fam(SCHEME, "FInRibbonGalleryScrollBarLineDownButton", (78, 80, 93, 100), True, (0, 1, 2, 4), (0, 3, 1, 2), M2,
        10479, 0),
    fam(SCHEME, "FInRibbonGalleryScrollBarDropDownButton", (78, 160, 93, 180), True, (0, 1, 2, 4), (0, 3, 1, 2), M2,
        10497, 0),
    fam(("Form2007",), "FApplicationButton", (0, 166, 42, 208), True, (0, 1, 2), (), NO_MARGINS, 10067, 7),
    fam(("Form2010",), "FApplicationButton", (32, 0, 88, 24), True, (0, 1, 2), (), (4, 4, 4, 4), 10067, 0),
]
for icon in range(5):
    FAMILIES.append(fam(("Form2007",), "FBorderIconGlyph%d" % icon, (10 * icon, 0, 10 * icon + 9, 9), True,
                        (0, 1, 2, 3), (), M2, 10023 + 4 * icon, 5))
    FAMILIES.append(fam(("Form2010",), "FBorderIconGlyph%d" % icon, (14 * icon, 73, 14 * icon + 13, 84), True,
                        (0, 1, 2, 3), (), M2, 10023 + 4 * icon, 5))


# The textured skins' families. A size (w, h) in place of a rectangle lets
# place_families() find the row a spot on the sheet, down the sheet.
S7, S10, C7, C10, F7, F10 = ("Scheme2007",), ("Scheme2010",), ("Common2007",), ("Common2010",), ("Form2007",), \
    ("Form2010",)
FORM = ("Form2007", "Form2010")
ALL9 = tuple(range(9))
TEXTURED = [
    # common sheets: buttons, menus, progress bands
    fam(COMMON, "FSmallButtons", (16, 22), True, ALL9, (), M3, 10290),
    fam(COMMON, "FSmallButtonGlyphBackgrounds", (16, 22), True, ALL9, (), M3, 10299),
    fam(COMMON, "FSmallButtonDropButtons", (12, 22), True, ALL9, (), M3, 10308),
    fam(COMMON, "FLargeButtons", (20, 34), True, ALL9, (0, 1, 2, 3, 4, 5, 6, 7, 1), M3, 10317),
    fam(COMMON, "FLargeButtonGlyphBackgrounds", (20, 24), True, ALL9, (0, 1, 2, 3, 4, 5, 6, 7, 1), M3, 10326),
    fam(COMMON, "FLargeButtonDropButtons", (20, 18), True, ALL9, (0, 1, 2, 3, 4, 5, 6, 7, 1), M3, 10335),
    fam(COMMON, "FLaunchButtonBackgrounds", (12, 12), True, (2, 3, 4), (), M2, 10407),
    fam(COMMON, "FMenuDetachCaption", (20, 6), True, ALL9, (), (2, 1, 2, 1), 10227),
    fam(COMMON, "FMenuCheck", (12, 12), True, ALL9, (), M2, 10236),
    fam(COMMON, "FMenuCheckMark", (12, 12), True, ALL9, (), NO_MARGINS, 10245),
    fam(COMMON, "FMenuScrollArea", (20, 8), True, (2, 4), (), M2, 10254),
    fam(COMMON, "FQATDefaultGlyph", (16, 16), True, (0,), (), NO_MARGINS, 10052),
    fam(COMMON, "FProgressSolidBand", (10, 8), True, (0,), (), (2, 2, 2, 2), 10081),
    fam(COMMON, "FProgressDiscreteBand", (10, 8), True, (0,), (), (2, 2, 2, 2), 10082),
    fam(COMMON, "FContextBackgroundGlass", (12, 20), True, (0,), (), (2, 4, 2, 2), 10153),
    fam(C10, "FBackstageViewFrame", (20, 4), True, (0,), (), (2, 1, 2, 1), 10546),
    # colour-scheme sheets
    fam(SCHEME, "FArrowsDown", (7, 4), True, ALL9, (), NO_MARGINS, 10218),
    fam(SCHEME, "FMenuArrowDown", (7, 4), True, (0,), (), NO_MARGINS, 10079),
    fam(SCHEME, "FMenuArrowRight", (4, 7), True, (0,), (), NO_MARGINS, 10080),
    fam(SCHEME, "FButtonGroupBorderLeft", (3, 22), True, (0,), (), (1, 3, 1, 3), 10084),
    fam(SCHEME, "FButtonGroupBorderRight", (3, 22), True, (0,), (), (1, 3, 1, 3), 10085),
    fam(SCHEME, "FButtonGroupBorderMiddle", (2, 22), True, ALL9, (), (0, 3, 0, 3), 10353),
    fam(SCHEME, "FButtonGroupSplitButtonSeparator", (2, 22), True, ALL9, (), (0, 3, 0, 3), 10362),
    fam(SCHEME, "FMenuScrollArea", (20, 8), True, (0,), (), M2, 10254),
    fam(SCHEME, "FInRibbonGalleryScrollBarLineUpButtonGlyph", (7, 4), True, (0, 1, 2, 4), (), NO_MARGINS, 10470),
    fam(SCHEME, "FInRibbonGalleryScrollBarLineDownButtonGlyph", (7, 4), True, (0, 1, 2, 4), (), NO_MARGINS, 10488),
    fam(SCHEME, "FInRibbonGalleryScrollBarDropDownButtonGlyph", (7, 6), True, (0, 1, 2, 4), (), NO_MARGINS, 10506),
    fam(SCHEME, "FGalleryFilterBand", (12, 12), True, (0,), (), M2, 10125),
    fam(SCHEME, "FGalleryGroupHeader", (12, 12), True, (0,), (), M2, 10126),
    fam(SCHEME, "FDropDownGalleryTopSizingBand", (12, 10), True, (0,), (), M2, 10120),
    fam(SCHEME, "FDropDownGalleryBottomSizingBand", (12, 10), True, (0,), (), M2, 10121),
    fam(SCHEME, "FQATPopup", (16, 16), True, (0,), (), M3, 10058),
    fam(SCHEME, "FCollapsedToolbars", (16, 30), True, (0, 2, 3, 4), (), M3, 10263),
    fam(SCHEME, "FCollapsedToolbarGlyphBackgrounds", (16, 16), True, (0, 2, 3, 4), (), M3, 10272),
    fam(SCHEME, "FGroupScrollButtonsRight", (7, 16), True, (0, 1, 2), (), M2, 10452),
    fam(SCHEME, "FGroupScrollButtonsLeft", (7, 16), True, (0, 1, 2), (), M2, 10443),
    fam(SCHEME, "FTabScrollButtonsRight", (7, 16), True, (0, 1, 2), (), M2, 10434),
    fam(SCHEME, "FTabScrollButtonsLeft", (7, 16), True, (0, 1, 2), (), M2, 10425),
    fam(SCHEME, "FContextBackground", (12, 20), True, (0,), (), (2, 4, 2, 2), 10152),
    fam(SCHEME, "FContextTabGroupsArea", (14, 20), True, (0, 1), (), M3, 10148),
    fam(SCHEME, "FContextTabSeparator", (2, 20), True, (0, 1), (), (0, 2, 0, 2), 10150),
    fam(SCHEME, "FTabGroupsArea", (14, 20), True, (0, 1, 2), (), M3, 10048),
    fam(SCHEME, "FToolbar", (14, 24), True, (0, 2), (), M3, 10371),
    fam(SCHEME, "FToolbarHeader", (14, 10), True, (0, 2), (), (3, 2, 3, 2), 10380),
    fam(SCHEME, "FMarkArrow", (7, 5), True, (0, 2, 4), (), NO_MARGINS, 10389),
    fam(SCHEME, "FStatusBar", (10, 22), True, (0,), (), (1, 2, 1, 2), 10090),
    fam(SCHEME, "FStatusBarPanelRaised", (10, 22), True, (0,), (), (1, 2, 1, 2), 10093),
    fam(SCHEME, "FStatusBarPanelSeparator", (3, 22), True, (0,), (), (1, 2, 1, 2), 10094),
    fam(SCHEME, "FStatusBarGripBackground", (10, 22), True, (0,), (), (1, 2, 1, 2), 10095),
    fam(SCHEME, "FStatusBarToolbarSeparator", (3, 22), True, (0,), (), (1, 2, 1, 2), 10096),
    fam(SCHEME, "FFormStatusBarLeftParts0", (4, 22), True, (0, 1, 2, 3), (), (1, 2, 1, 2), 10100),
    fam(SCHEME, "FFormStatusBarLeftParts1", (4, 22), True, (0, 1, 2, 3), (), (1, 2, 1, 2), 10108),
    fam(SCHEME, "FFormStatusBarRightParts0", (4, 22), True, (0, 1, 2, 3), (), (1, 2, 1, 2), 10104),
    fam(SCHEME, "FFormStatusBarRightParts1", (4, 22), True, (0, 1, 2, 3), (), (1, 2, 1, 2), 10112),
    fam(S10, "FTabIndex", (24, 23), True, (0, 1, 2, 3, 4), (), (4, 4, 4, 4), 10043),
    fam(S10, "FContextTabIndex", (24, 23), True, (0, 1, 2, 3, 4), (), (5, 3, 5, 1), 10143),
    fam(S10, "FContextTabMaskIndex", (24, 23), True, (0, 1, 2, 3, 4), (), (5, 3, 5, 1), 10540),
    fam(S10, "FContextBackgroundMask", (12, 20), True, (0,), (), (2, 4, 2, 2), 10539),
    fam(S10, "FTabSeparator2010", (2, 22), True, (0,), (), NO_MARGINS, None),
    fam(S10, "FTabsAreaOnGlass", (12, 24), True, (0,), (), (3, 3, 3, 3), 10538),
    fam(S10, "FItemsSeparatorHorizontal", (12, 2), True, (0,), (), (2, 0, 2, 0), 10524),
    fam(S10, "FItemsSeparatorVertical", (2, 12), True, (0,), (), (0, 2, 0, 2), 10525),
    fam(S10, "FBackstageViewMenuBackground", (16, 20), True, (0,), (), M3, 10547),
    fam(S10, "FBackstageViewMenuButton", (20, 20), True, (0, 1), (), M3, 10548),
    fam(S10, "FBackstageViewTabs", (24, 24), True, (0, 1, 2, 3), (), (4, 4, 8, 4), 10551),
    fam(S10, "FBackstageViewTabArrow", (6, 12), True, (0,), (), NO_MARGINS, 10556),
    # form sheets: caption, frame, system buttons
    fam(FORM, "FCaption", (6, 26), True, (0, 1), (), (0, 4, 0, 4), 10000),
    fam(FORM, "FCaptionZoomed", (6, 26), True, (0, 1), (), (0, 4, 0, 4), 10002),
    fam(FORM, "FCaptionLeftBorder", (4, 26), True, (0, 1), (), (0, 4, 0, 4), 10004),
    fam(FORM, "FCaptionRightBorder", (4, 26), True, (0, 1), (), (0, 4, 0, 4), 10006),
    fam(FORM, "FLeftBorder", (4, 8), True, (0, 1), (), (0, 2, 0, 2), 10008),
    fam(FORM, "FRightBorder", (4, 8), True, (0, 1), (), (0, 2, 0, 2), 10010),
    fam(FORM, "FBottomBorderThin", (8, 4), True, (0, 1), (), (2, 0, 2, 0), 10012),
    fam(FORM, "FBottomBorderThick", (12, 8), True, (0, 1, 2, 3), (), (4, 2, 4, 2), 10014),
    fam(FORM, "FBorderIcons", (14, 12), True, (0, 1, 2), (), M2, 10020),
    fam(FORM, "FRibbonTopArea", (8, 10), True, (0,), (), (2, 2, 2, 2), 10054),
    # the quick access toolbar's customize arrow where it lies on the caption
    fam(FORM, "FCaptionMarkArrow", (7, 5), True, (0, 2, 4), (), NO_MARGINS, None),
    fam(F10, "FQATAtTopLeft2010", (8, 26), True, (0,), (), NO_MARGINS, 10059, 7),
    fam(F10, "FQATAtTopRight2010", (18, 26), True, (0,), (), (2, 2, 6, 2), 10063, 7),
    fam(F10, "FCloseButton", (14, 12), True, (0, 1, 2), (), M2, 10515),
    fam(F10, "FMinimizeRibbonButtonGlyph0", (9, 9), True, (0, 1), (), NO_MARGINS, 10518),
    fam(F10, "FMinimizeRibbonButtonGlyph1", (9, 9), True, (0, 1), (), NO_MARGINS, 10520),
    fam(F10, "FMinimizeRibbonButtonGlyph2", (9, 9), True, (0, 1), (), NO_MARGINS, 10522),
    fam(F10, "FMDIButtonGlyphs0", (9, 9), True, (0, 1, 2, 3), (), NO_MARGINS, 10526),
    fam(F10, "FMDIButtonGlyphs1", (9, 9), True, (0, 1, 2, 3), (), NO_MARGINS, 10530),
    fam(F10, "FMDIButtonGlyphs2", (9, 9), True, (0, 1, 2, 3), (), NO_MARGINS, 10534),
]
FAMILIES.extend(TEXTURED)


def _cell_count(family):
    states = family["states"] or tuple(range(9))
    return (max(family["indexes"]) if family["indexes"] else len(states) - 1) + 1


def place_families():
    """Gives each family whose first cell is a size a spot on each sheet of
    its kinds: the highest, then leftmost, place at a right or bottom edge of
    the cells placed so far where its row fits without overlapping another."""
    for kind in {k for f in FAMILIES for k in f["kinds"]}:
        width, height = next((w, h) for (k, w, h, _t) in SHEETS.values() if k == kind)
        taken = []
        for f in FAMILIES:
            if kind in f["kinds"] and len(f["rect"]) == 4:
                taken.extend(r for _s, r, _c in cells(f))
        for f in FAMILIES:
            if kind not in f["kinds"] or len(f["rect"]) == 4:
                continue
            w, h = f["rect"]
            h *= _cell_count(f)
            xs = {0} | {r[2] for r in taken} | {r[0] for r in taken}
            ys = {0} | {r[3] for r in taken} | {r[1] for r in taken}
            corners = sorted(((x, y) for x in xs for y in ys), key=lambda p: (p[1], p[0]))
            for x, y in corners:
                box = (x, y, x + w, y + h)
                if box[2] <= width and box[3] <= height and not any(
                        box[0] < r[2] and r[0] < box[2] and box[1] < r[3] and r[1] < box[3] for r in taken):
                    break
            else:
                raise SystemExit("no room for %s on the %s sheets" % (f["name"], kind))
            f.setdefault("places", {})[kind] = (x, y, x + f["rect"][0], y + f["rect"][1])
            taken.extend(r for _s, r, _c in cells(dict(f, rect=f["places"][kind])))

# The IDs the layout leaves open follow the fixed ones, past every ID that
# the textured skins use.
_next_id = 10600
for _family in FAMILIES:
    if _family["first_id"] is None:
        _family["first_id"] = _next_id
        _next_id += max(_family["states"] or (8,)) + 1


def rect_on(family, kind):
    """The family's first cell on the sheets of that kind."""
    return family["places"][kind] if len(family["rect"]) == 2 else family["rect"]


def cells(family):
    """(state, cell rectangle, cell number) per handled state."""
    left, top, right, bottom = family["rect"]
    w, h = right - left, bottom - top
    states = family["states"] or tuple(range(9))
    out = []
    for j, s in enumerate(states):
        idx = family["indexes"]
        c = j if not idx else (idx[j] if j < len(idx) else 0)
        dx, dy = (0, c * h) if family["vertical"] else (c * w, 0)
        out.append((s, (left + dx, top + dy, right + dx, bottom + dy), c))
    return out


def cell_colour(family_number, cell_number):
    """The flat mode's colour of a cell: opaque and unique per sheet. The
    family number counts the families of the sheet's kind in table order, the
    cell number is the cell's place in its row."""
    n = family_number * 16 + cell_number + 1
    return ((n * 37) % 256, (n * 101) % 256, (n * 53 + family_number) % 256, 255)


def shade(tint, state, t):
    """The face of a cell at height t (0 at the top, 1 at the bottom): a
    glassy gradient, light over the upper part and the tint below, rising a
    little toward the bottom; lighter for hot states, a shade darker for
    pressed ones (no darker, or their text fades), grey for disabled ones."""
    if state in (1, 8):
        grey = sum(tint) // 3
        base = (grey, grey, grey)
    else:
        lift = {2: 30, 3: 20, 4: -8, 5: -4, 6: -6, 7: 10}.get(state, 0)
        base = tuple(max(0, min(255, c + lift)) for c in tint)
    # dark faces carry light text: a gentler gloss keeps the text readable
    dark = sum(base) < 3 * 0x70
    light = tuple(c + (255 - c) // 5 if dark else c + (255 - c) * 3 // 4 for c in base)
    if t < 0.45:
        k = t / 0.45
        c = tuple(int(light[i] + (base[i] * 1.04 - light[i]) * k) for i in range(3))
    else:
        k = (t - 0.45) / 0.55
        c = tuple(int(base[i] * (0.94 + 0.12 * k)) for i in range(3))
    return tuple(max(0, min(255, v)) for v in c) + (255,)


def edge_of(face):
    return tuple(int(c * 0.55) for c in face[:3]) + (255,)


def glyph_shape(name, w, h):
    """The pixels of a glyph cell, or None for a framed face. Glyphs are
    dark marks on a transparent ground."""
    def tri(direction):
        out = set()
        if direction in ("down", "up"):
            rows = min(h, (w + 1) // 2)
            for i in range(rows):
                y = (h - rows) // 2 + (i if direction == "down" else rows - 1 - i)
                out |= {(x, y) for x in range(i, w - i)}
        else:
            cols = min(w, (h + 1) // 2)
            for i in range(cols):
                x = (w - cols) // 2 + (i if direction == "right" else cols - 1 - i)
                out |= {(x, y) for y in range(i, h - i)}
        return out

    def box(x0, y0, x1, y1):
        return {(x, y) for x in range(x0, x1) for y in range(y0, y1)
                if x in (x0, x1 - 1) or y in (y0, y0 + 1, y1 - 1)}

    def cross():
        n = min(w, h)
        return {(i + (w - n) // 2, i + (h - n) // 2) for i in range(n)} | \
            {(n - 1 - i + (w - n) // 2, i + (h - n) // 2) for i in range(n)}

    def bar():
        return {(x, y) for x in range(1, w - 1) for y in range(h - 3, h - 1)}

    icon = name[-1]
    if name.startswith("FBorderIconGlyph") or name.startswith("FMDIButtonGlyphs"):
        kind = {"0": "min", "1": "max", "2": "restore", "3": "close", "4": "help"}[
            icon if name.startswith("FBorderIconGlyph") else "023"[int(icon)]]
        if kind == "min":
            return bar()
        if kind == "max":
            return box(0, 0, w, h)
        if kind == "restore":
            return box(2, 0, w, h - 2) | box(0, 3, w - 2, h)
        if kind == "close":
            return cross()
        return box(w // 2 - 2, 0, w // 2 + 2, h // 2) | {(w // 2, y) for y in range(h // 2, h - 2)} | \
            {(w // 2, h - 1)}
    if name.startswith("FMinimizeRibbonButtonGlyph"):
        return tri("up") if icon == "0" else tri("down") if icon == "1" else box(2, 0, w - 2, h - 3) | \
            {(w // 2, y) for y in range(h - 3, h)}
    if name in ("FMenuArrowRight",):
        return tri("right")
    if name == "FBackstageViewTabArrow":
        return tri("left")
    if name == "FInRibbonGalleryScrollBarLineUpButtonGlyph":
        return tri("up")
    if name == "FInRibbonGalleryScrollBarDropDownButtonGlyph":
        return {(x, 0) for x in range(w)} | {(x, y + 2) for (x, y) in tri("down") if y + 2 < h}
    if "Arrow" in name and name not in ("FScrollArrow",) or name.endswith("ButtonGlyph"):
        return tri("down")
    if name == "FMenuCheckMark":
        def line(x0, y0, x1, y1):
            n = max(abs(x1 - x0), abs(y1 - y0), 1)
            return {(x0 + (x1 - x0) * i // n, y0 + (y1 - y0) * i // n) for i in range(n + 1)}
        corner = (w // 3, h - 3)
        return line(2, h // 2, *corner) | line(*corner, w - 3, 2)
    return None


def luminance(c):
    def channel(v):
        v /= 255.0
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    return 0.2126 * channel(c[0]) + 0.7152 * channel(c[1]) + 0.0722 * channel(c[2])


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def faces(sheet, family, state, rows):
    """The face of a framed cell from top to bottom, edges left out."""
    tint = SHEETS[sheet][3]
    return [shade(tint_of(sheet, family, state, tint), state, t / (rows - 1)) for t in range(1, rows - 1)]


# Glyphs that lie on the caption of a form sheet, and their states: normal,
# hot, pressed, inactive (or disabled).
ON_CAPTION = ("FBorderIconGlyph", "FMDIButtonGlyphs", "FMinimizeRibbonButtonGlyph", "FCaptionMarkArrow")
# A glyph a user acts on holds this contrast against every pixel it lies on;
# the margin over 3:1 keeps it there on the faces' stretched gradients.
GLYPH_CONTRAST = 3.5


def caption_grounds(sheet, family, state):
    """The faces a caption glyph lies on in a state: the caption (active or
    not) and the caption button's face when hot or pressed."""
    if family == "FCaptionMarkArrow" and state in (2, 4):
        # hot or pressed, the toolbar's customize arrow stands on the small
        # button's face (state 3, active, or 4, pressed), not on the caption
        common = "RIBBONCOMMON2010" if SHEETS[sheet][0] == "Form2010" else "RIBBONCOMMON"
        return faces(common, "FSmallButtons", 3 if state == 2 else 4, 22)
    inactive = state == 3 or (family.startswith("FMinimizeRibbonButtonGlyph") and state == 1)
    grounds = faces(sheet, "FCaption", 1 if inactive else 0, 26)
    if family.startswith("FBorderIconGlyph") and state in (1, 2):
        grounds += faces(sheet, "FBorderIcons", state - 1, 12)
    if family.startswith("FBorderIconGlyph") and state == 3:
        grounds += faces(sheet, "FBorderIcons", 2, 12)
    if family == "FBorderIconGlyph3" and SHEETS[sheet][0] == "Form2010" and state != 0:
        # the 2010 close button has a face of its own
        grounds += faces(sheet, "FCloseButton", {1: 0, 2: 1, 3: 2}[state], 12)
    return grounds


def caption_ink(sheet, family, state):
    """A caption glyph takes its colour from the caption: the caption's tint
    near black on a light caption, near white on a dark one, whichever
    stands out more from everything under it; inactive glyphs are softened
    toward the caption as far as the contrast allows."""
    tint = SHEETS[sheet][3]
    base = tint_of(sheet, "FCaption", 0, tint)
    grounds = caption_grounds(sheet, family, state)
    dark = tuple(int(c * 0.2) for c in base)
    light = tuple(c + (255 - c) * 9 // 10 for c in base)
    ink = max((dark, light), key=lambda i: min(contrast(i, g) for g in grounds))
    worst = min(contrast(ink, g) for g in grounds)
    if worst < GLYPH_CONTRAST:
        raise SystemExit("%s %s %d: glyph contrast %.2f" % (sheet, family, state, worst))
    if state == 3 or (family.startswith("FMinimizeRibbonButtonGlyph") and state == 1):
        middle = grounds[len(grounds) // 2]
        for k in range(1, 10):
            softer = tuple(int(ink[i] + (middle[i] - ink[i]) * k / 20) for i in range(3))
            if min(contrast(softer, g) for g in grounds) < GLYPH_CONTRAST:
                break
            ink = softer
    return ink + (255,)


def glyph_ink(sheet, family, state):
    """The colour of a glyph cell's marks."""
    if family.startswith(ON_CAPTION):
        return caption_ink(sheet, family, state)
    grey = 0x9A if state in (1, 8) else 0x20 if state in (2, 4) else 0x3C
    return (grey, grey, grey, 255)


def ink_table():
    """The inks of the glyphs a user acts on, for the tests that measure
    them against what lies under them: sheet, family, state, RRGGBB."""
    lines = ["# Made by tools/make-ribbon-sheets.py: sheet family state ink"]
    for sheet in sorted(SHEETS):
        kind = SHEETS[sheet][0]
        for family in FAMILIES:
            if kind not in family["kinds"] or not family["name"].startswith(INKED):
                continue
            for state in family["states"] or tuple(range(9)):
                ink = glyph_ink(sheet, family["name"], state)
                lines.append("%s %s %d %02X%02X%02X" % (sheet, family["name"], state, *ink[:3]))
    return "\n".join(lines) + "\n"


def tab_face_table():
    """The faces a hot tab is measured against, for the tests: on each
    colour-scheme sheet, a tab lit as hot and the sheet's own face greyed as
    disabled, at a tab's middle row: sheet, look, RRGGBB."""
    lines = ["# Made by tools/make-ribbon-sheets.py: sheet look face"]
    for sheet in sorted(SHEETS):
        kind, _w, _h, tint = SHEETS[sheet]
        if not kind.startswith("Scheme"):
            continue
        hot = shade(tint_of(sheet, "FTabIndex", 1, tint), 2, 0.5)
        lines.append("%s hot %02X%02X%02X" % (sheet, *hot[:3]))
        lines.append("%s disabled %02X%02X%02X" % (sheet, *shade(tint, 1, 0.5)[:3]))
    return "\n".join(lines) + "\n"


def draw_menu_content(pixels, state, l, t, r, b):
    """The face behind menu entries: plain and light, no frame."""
    for y in range(t, b):
        pixels[y][l:r] = [(0xFA, 0xFA, 0xFA, 255)] * (r - l)


def draw_menu_glyph(pixels, state, l, t, r, b):
    """The glyph column of a menu: a light strip ended by a line and its
    highlight on the right."""
    for y in range(t, b):
        pixels[y][l:r] = [(0xEC, 0xEE, 0xF0, 255)] * (r - l - 2) + [(0xC8, 0xCA, 0xCE, 255), (0xFF, 0xFF, 0xFF, 255)]


def draw_default_glyph(pixels, state, l, t, r, b):
    """A command without an image: a green ball lit from the upper left."""
    cx, cy, radius = (l + r - 1) / 2, (t + b - 1) / 2, (r - l) / 2 - 2
    for y in range(t, b):
        for x in range(l, r):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if d > radius:
                continue
            glow = ((x - cx + radius / 2) ** 2 + (y - cy + radius / 2) ** 2) ** 0.5 / radius
            k = max(0.0, 1 - glow)
            face = tuple(int(c + (255 - c) * k * 0.8) for c in (0x2E, 0x96, 0x3C))
            pixels[y][x] = (0x1C, 0x5C, 0x24, 255) if d > radius - 1 else face + (255,)


def draw_pin(pixels, state, l, t, r, b):
    """A push pin: lying on its side when unpinned (state 0), seen from
    above, stuck in, when pinned (state 1)."""
    ink, head = (0x50, 0x50, 0x54, 255), (0xD8, 0x4C, 0x3C, 255)
    w, h = r - l, b - t
    if state == 0:
        for y in range(h // 2 - 3, h // 2 + 3):
            for x in range(3, 7):
                pixels[t + y][l + x] = ink if y in (h // 2 - 3, h // 2 + 2) or x in (3, 6) else head
        for x in range(7, w - 2):
            pixels[t + h // 2][l + x] = ink
        for y in range(h // 2 - 4, h // 2 + 4):
            pixels[t + y][l + 2] = ink
    else:
        cx, cy = (w - 1) / 2, (h - 1) / 2
        for y in range(h):
            for x in range(w):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if d <= 4.5:
                    pixels[t + y][l + x] = ink if d > 3.5 else head


# The glyphs whose inks the tests read.
INKED = ("FBorderIconGlyph", "FMDIButtonGlyphs", "FMarkArrow", "FMinimizeRibbonButtonGlyph", "FCaptionMarkArrow")

SPECIAL = {"FMenuContent": draw_menu_content, "FMenuGlyph": draw_menu_glyph,
           "FQATDefaultGlyph": draw_default_glyph, "FPinButtonGlyphs": draw_pin}

HOLLOW = ("FApplicationMenuBorder", "FDropDownBorder")
CLEAR_WHEN_NORMAL = ("FSmallButtons", "FSmallButtonGlyphBackgrounds", "FSmallButtonDropButtons", "FLargeButtons",
                     "FLargeButtonGlyphBackgrounds", "FLargeButtonDropButtons", "FTabIndex")
# Sides of a face that join another part, so carry no edge and no highlight:
# the caption is stretched across the whole form; the quick access toolbar's
# caps and body make one band, the cap beside the application button tucking
# under the round button on its left.
OPEN_SIDES = {"FCaption": "lr", "FCaptionZoomed": "lr",
              "FQATAtTopLeftWithButton": "lr", "FQATGlassAtTopLeftWithButton": "lr",
              "FQATAtTopLeftWithoutButton": "r", "FQATGlassAtTopLeftWithoutButton": "r", "FQATAtTopLeft2010": "r",
              "FQATAtTopRight": "l", "FQATGlassAtTopRight": "l", "FQATAtTopRight2010": "l"}


def pixels_of_cell(pixels, sheet, family, state, cell, tint, flat_colour):
    """A framed face: one-pixel edges in a darker shade, a highlight line
    inside them where the fixed margins hold it (in the stretched middle it
    would be drawn out into a streak), clear corners where the margins leave
    room for a rounding. A hollow frame keeps its rings opaque, since what
    lies under its window edge is nothing."""
    l, t, r, b = cell
    name = family["name"]
    if flat_colour is not None:
        for y in range(t, b):
            pixels[y][l:r] = [flat_colour] * (r - l)
        return
    ml, mt, mr, mb = family["margins"]
    whole = (ml, mt, mr, mb) == NO_MARGINS
    open_sides = OPEN_SIDES.get(name, "")
    edge_l, edge_r = "l" not in open_sides, "r" not in open_sides
    shine_l = edge_l and (whole or ml >= 2) and r - l > 2
    shine_r = edge_r and (whole or mr >= 2) and r - l > 2
    shine_t, shine_b = (whole or mt >= 2) and b - t > 3, (whole or mb >= 2) and b - t > 3
    rounded = min(ml, mt, mr, mb) >= 2 and r - l >= 6 and b - t >= 6 and name not in HOLLOW
    for y in range(t, b):
        # a tab's state 1 is hot, not disabled: it is lit as hot buttons are
        look = 2 if name in TABS and state == 1 else state
        face = shade(tint_of(sheet, name, state, tint), look, (y - t) / max(1, b - t - 1))
        edge = edge_of(face)
        shine = tuple(c + (255 - c) // 2 for c in face[:3]) + (255,)
        if name in HOLLOW:
            # a soft outline: a hard dark one reads as a black line round the menu
            edge = tuple(int(c * 0.72) for c in face[:3]) + (255,)
        row = [face] * (r - l)
        inner = 0 < y - t < b - t - 1
        if shine_l and inner:
            row[1] = shine
        if shine_r and inner:
            row[-2] = shine
        if edge_l:
            row[0] = edge
        if edge_r:
            row[-1] = edge
        if y == t or y == b - 1:
            row = [edge] * (r - l)
        elif (y == t + 1 and shine_t) or (y == b - 2 and shine_b and name in HOLLOW):
            row = [edge if edge_l else shine] + [shine] * (r - l - 2) + [edge if edge_r else shine]
        if rounded and (y == t or y == b - 1):
            if edge_l:
                row[0] = (0, 0, 0, 0)
            if edge_r:
                row[-1] = (0, 0, 0, 0)
        if name in HOLLOW:
            # the middle is the menu's own to draw
            depth = min(y - t, b - 1 - y)
            if depth >= 3:
                row[3:-3] = [(0, 0, 0, 0)] * max(0, r - l - 6)
        pixels[y][l:r] = row


def draw_sheet(name, flat):
    kind, width, height, tint = SHEETS[name]
    pixels = [[(0, 0, 0, 0)] * width for _ in range(height)]
    number = 0
    for family in FAMILIES:
        if kind not in family["kinds"]:
            continue
        family = dict(family, rect=rect_on(family, kind))
        drawn = set()
        for state, (l, t, r, b), cell_number in cells(family):
            # a cell that serves two states is drawn once, for the first
            if cell_number in drawn:
                continue
            drawn.add(cell_number)
            if not flat and state == 0 and family["name"] in CLEAR_WHEN_NORMAL:
                # a button or tab at rest shows what lies under it
                continue
            if not flat and family["name"] in SPECIAL:
                SPECIAL[family["name"]](pixels, state, l, t, r, b)
                continue
            shape = None if flat else glyph_shape(family["name"], r - l, b - t)
            if shape is not None:
                ink = glyph_ink(name, family["name"], state)
                for (x, y) in shape:
                    pixels[t + y][l + x] = ink
                continue
            pixels_of_cell(pixels, name, family, state, (l, t, r, b), tint,
                           cell_colour(number, cell_number) if flat else None)
            if flat or not (family["name"] == "FApplicationButton" and kind == "Form2007"):
                continue
            # the round button: a ring of the edge colour around the face
            for y in range(t, b):
                face = shade(tint_of(name, family["name"], state, tint), state, (y - t) / max(1, b - t - 1))
                edge = edge_of(face)
                cx, cy, radius = (l + r - 1) / 2, (t + b - 1) / 2, (r - l) / 2
                for x in range(l, r):
                    d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                    pixels[y][x] = (0, 0, 0, 0) if d > radius else edge if d > radius - 2 else face
        number += 1
    return png(width, height, pixels)


def png(width, height, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    packed = {}
    raw = b"".join(b"\0" + b"".join(packed.get(p) or packed.setdefault(p, bytes(p)) for p in row) for row in pixels)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def cell_table():
    lines = ["// Made by tools/make-ribbon-sheets.py: edit the script, not this file.",
             "// { sheet, family, first cell, vertical, states, cell numbers, margins, first ID, interpolation }"]
    for family in FAMILIES:
        for kind in family["kinds"]:
            states = family["states"] or tuple(range(9))
            mask = sum(1 << s for s in states)
            idx = family["indexes"]
            lines.append('{rsk%s, "%s", {%d, %d, %d, %d}, %s, 0x%03X, %d, {%s}, {%d, %d, %d, %d}, %d, %d},' % (
                kind, family["name"], *rect_on(family, kind), "true" if family["vertical"] else "false", mask, len(idx),
                ", ".join(str(i) for i in idx), *family["margins"], family["first_id"], family["interpolation"]))
    return "\n".join(lines) + "\n"


place_families()


def main():
    args = sys.argv[1:]
    flat = "--flat" in args
    args = [a for a in args if a != "--flat"]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    sheets = os.path.join(root, "resources", "RCDATA")
    os.makedirs(sheets, exist_ok=True)
    for name in sorted(SHEETS):
        with open(os.path.join(sheets, name + ".png"), "wb") as f:
            f.write(draw_sheet(name, flat))
    table = os.path.join(root, "ui", "ribbon", "skins")
    os.makedirs(table, exist_ok=True)
    with open(os.path.join(table, "zqRibbonSkinCells.inc"), "w") as f:
        f.write(cell_table())
    if not flat:
        data = os.path.join(root, "tests", "ui", "ribbon", "data")
        os.makedirs(data, exist_ok=True)
        with open(os.path.join(data, "RibbonGlyphInks.txt"), "w") as f:
            f.write(ink_table())
        with open(os.path.join(data, "RibbonTabFaces.txt"), "w") as f:
            f.write(tab_face_table())


if __name__ == "__main__":
    main()
