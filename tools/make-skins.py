#!/usr/bin/env python3
"""Writes the program's skins: the 31 built-in skin streams, the default user
skin and the two default skin icons into resources/ZQSKINS/, and the skin
fixtures of the tests into tests/ui/skins/data/ (and seeds for the skin fuzz
targets into tests/fuzz/corpus/). Standard library only, and independent of
the C++ writer, so that the reader is tested on bytes it did not write. Run
from the repository root after changing the pictures; the output is
committed and the same run makes it again byte for byte.

The artwork follows one rule that tests can compute:

* Every skin has a tint T = (r, g, b) (table SKINS below).
* A frame of image index i drawn for state ordinal s (esNormal = 0 ..
  esCheckPressed = 10) has the face colour
      face(T, s, i) = ((r + 20*s) % 256, (g + 20*i) % 256, b)
  and an edge ring of MARGIN pixels around it in
      edge(T, s, i) = each channel of the face halved (integer division).
  The image margins are MARGIN on every side, so the nine-part cut has flat
  centres and flat edges. Frames lie left to right (ilHorizontal): all the
  states of image 0 in ascending state order, then those of image 1, ...
  Pixels are opaque.
* A glyph texture (elements named in GLYPH_ELEMENTS) follows the same rule
  with the edge ring fully transparent.
* An element without texture (NO_IMAGE) has an empty image and fills with
  its Color = the face of state 0, image 0 as a GDI colour.
* Element TextColor = contrast(T): black (0) when r + g + b >= 384, else white
  (0xFFFFFF). ContentOffset is MARGIN on every side, MinSize is the frame
  size, borders are clNone with Thin 1, the alpha is 255.
* Skin icons: a square of the icon's size, face(T, 0, 0) inside an edge ring
  of 1 pixel (16) or 3 pixels (48). The default icons use T = DEFAULT_TINT.
* Colours ("TextColor"-like properties) are listed in colour_values().
"""
import os
import struct
import zlib

MARGIN = 2
FRAME = (8, 8)
DEFAULT_TINT = (0x80, 0x80, 0x80)

CL_NONE = 0x1FFFFFFF
CL_DEFAULT = 0x20000000

# States by ordinal.
ES_NORMAL, ES_HOT, ES_PRESSED, ES_DISABLED, ES_ACTIVE, ES_FOCUSED = 0, 1, 2, 3, 4, 5
ES_ACTIVE_DISABLED = 9

# (resource name, skin name, display name, group, tint)
SKINS = [
    ("BLACK", "Black", "Black", "Standard Skins", (0x30, 0x30, 0x38)),
    ("BLUE", "Blue", "Blue", "Standard Skins", (0x40, 0x70, 0xC0)),
    ("CARAMEL", "Caramel", "Caramel", "Standard Skins", (0xC8, 0x90, 0x50)),
    ("COFFEE", "Coffee", "Coffee", "Standard Skins", (0x78, 0x50, 0x30)),
    ("DARKROOM", "Darkroom", "Darkroom", "Standard Skins", (0x40, 0x40, 0x48)),
    ("DARKSIDE", "DarkSide", "Dark Side", "Standard Skins", (0x28, 0x28, 0x30)),
    ("FOGGY", "Foggy", "Foggy", "Standard Skins", (0xB0, 0xB8, 0xC0)),
    ("GLASSOCEANS", "GlassOceans", "Glass Oceans", "Standard Skins", (0x30, 0x90, 0xB0)),
    ("IMAGINARY", "iMaginary", "iMaginary", "Standard Skins", (0xD8, 0xE0, 0xF0)),
    ("LILIAN", "Lilian", "Lilian", "Standard Skins", (0xC0, 0xA0, 0xD0)),
    ("LIQUIDSKY", "LiquidSky", "Liquid Sky", "Standard Skins", (0x60, 0xA8, 0xE0)),
    ("LONDONLIQUIDSKY", "LondonLiquidSky", "London Liquid Sky", "Standard Skins", (0x50, 0x60, 0x78)),
    ("MCSKIN", "McSkin", "McSkin", "Standard Skins", (0xA0, 0xA8, 0xB0)),
    ("MONEYTWINS", "MoneyTwins", "Money Twins", "Standard Skins", (0x70, 0x98, 0xC8)),
    ("OFFICE2007BLACK", "Office2007Black", "Office 2007 Black", "Office Skins", (0x50, 0x50, 0x50)),
    ("OFFICE2007BLUE", "Office2007Blue", "Office 2007 Blue", "Office Skins", (0xA0, 0xC0, 0xE8)),
    ("OFFICE2007GREEN", "Office2007Green", "Office 2007 Green", "Office Skins", (0x90, 0xC0, 0x90)),
    ("OFFICE2007PINK", "Office2007Pink", "Office 2007 Pink", "Office Skins", (0xE0, 0xA8, 0xC0)),
    ("OFFICE2007SILVER", "Office2007Silver", "Office 2007 Silver", "Office Skins", (0xC8, 0xCC, 0xD4)),
    ("OFFICE2010BLACK", "Office2010Black", "Office 2010 Black", "Office Skins", (0x48, 0x48, 0x48)),
    ("OFFICE2010BLUE", "Office2010Blue", "Office 2010 Blue", "Office Skins", (0xC0, 0xD4, 0xEC)),
    ("OFFICE2010SILVER", "Office2010Silver", "Office 2010 Silver", "Office Skins", (0xDC, 0xE0, 0xE8)),
    ("PUMPKIN", "Pumpkin", "Pumpkin", "Standard Skins", (0xE0, 0x78, 0x20)),
    ("SEVEN", "Seven", "Seven", "Standard Skins", (0x88, 0xB0, 0xD8)),
    ("SHARP", "Sharp", "Sharp", "Standard Skins", (0x58, 0x60, 0x70)),
    ("SILVER", "Silver", "Silver", "Standard Skins", (0xC0, 0xC0, 0xC0)),
    ("SPRINGTIME", "Springtime", "Springtime", "Standard Skins", (0x98, 0xD0, 0x70)),
    ("STARDUST", "Stardust", "Stardust", "Standard Skins", (0x68, 0x58, 0x90)),
    ("SUMMER2008", "Summer2008", "Summer2008", "Standard Skins", (0xF0, 0xC8, 0x40)),
    ("VALENTINE", "Valentine", "Valentine", "Standard Skins", (0xD0, 0x40, 0x60)),
    ("XMAS2008BLUE", "Xmas2008Blue", "Xmas 2008 Blue", "Standard Skins", (0x38, 0x58, 0xA0)),
]

# The skins that carry the optional ribbon element "FormCaptionRibbonHidden".
WITH_RIBBON_HIDDEN = {"Office2010Black", "Office2010Blue", "Office2010Silver"}
# The skins without the optional bar elements "MainMenuCustomize" and "MainMenuDrag".
WITHOUT_MAIN_MENU_GRIPS = {"Caramel", "Coffee", "Darkroom", "Foggy", "GlassOceans", "iMaginary", "Lilian",
                           "McSkin", "Sharp", "Stardust"}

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
# Frames larger than FRAME: caption icons and check marks are icon-sized.
FRAME_SIZES = {name: (16, 16) for name in FORM_ICONS}
FRAME_SIZES.update({"Checkbox": (13, 13), "RadioButton": (13, 13), "FormCaption": (8, 26),
                    "SmallFormCaption": (8, 20)})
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


def face(tint, state, index):
    return ((tint[0] + 20 * state) % 256, (tint[1] + 20 * index) % 256, tint[2])


def edge(tint, state, index):
    return tuple(c // 2 for c in face(tint, state, index))


def gdi(rgb):
    return rgb[0] | (rgb[1] << 8) | (rgb[2] << 16)


def contrast(tint):
    return 0 if sum(tint) >= 384 else 0xFFFFFF


def lighter(tint, parts=3):
    return tuple((c + 255 * parts) // (parts + 1) for c in tint)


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


def frame_pixels(tint, state, index, size, ring, glyph):
    w, h = size
    f, e = face(tint, state, index) + (255,), edge(tint, state, index) + ((0,) if glyph else (255,))
    return [[f if ring <= x < w - ring and ring <= y < h - ring else e for x in range(w)] for y in range(h)]


def texture(tint, name, size, states, count, glyph):
    w, h = size
    rows = [[] for _ in range(h)]
    for index in range(count):
        for state in states:
            frame = frame_pixels(tint, state, index, size, MARGIN, glyph)
            for y in range(h):
                rows[y].extend(frame[y])
    return png(w * len(states) * count, h, rows)


def icon(tint, size):
    ring = 1 if size == 16 else 3
    return png(size, size, frame_pixels(tint, 0, 0, (size, size), ring, False))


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


def image_record(version, tex, states, margins=MARGIN, gradient=(CL_NONE, CL_NONE, 0)):
    bits = 0
    for s in states:
        bits |= 1 << s
    out = b"".join(i32(margins) for _ in range(4)) + bytes([0]) + struct.pack("<H", bits) + bytes([0])
    if version >= 1.02:
        out += u32(gradient[0]) + u32(gradient[1]) + bytes([gradient[2]])
    return out + pngblock(tex)


def element(version, tint, name, element_props=(), gradient=(CL_NONE, CL_NONE, 0)):
    size = FRAME_SIZES.get(name, FRAME)
    states = element_states(name)
    count = IMAGE_COUNTS.get(name, 1)
    glyph_tex = b""
    image_tex = b""
    color = CL_DEFAULT
    if name in NO_IMAGE:
        color = gdi(face(tint, 0, 0))
    elif name in GLYPH_ELEMENTS:
        glyph_tex = texture(tint, name, size, states, count, True)
    else:
        image_tex = texture(tint, name, size, states, count, False)
    out = astr(name) + u32(color) + bytes([255]) + i32(count) + b"".join(i32(MARGIN) for _ in range(4))
    out += image_record(version, glyph_tex, states if glyph_tex else [], MARGIN if glyph_tex else 0)
    out += image_record(version, image_tex, states if image_tex else [], MARGIN if image_tex else 0, gradient)
    for side in ("Left", "Top", "Right", "Bottom"):
        out += astr("TzqSkinBorder") + astr(side) + u32(CL_NONE) + i32(1)
    out += u32(contrast(tint)) + i32(size[0]) + i32(size[1])
    return out + props(list(element_props))


def colour_values(tint):
    """The named colours of a skin (GDI colours)."""
    text = contrast(tint)
    content = lighter(tint)
    return {
        "ContainerBorderColor": gdi(edge(tint, 0, 0)),
        "ContainerHighlightBorderColor": gdi(face(tint, ES_HOT, 0)),
        "ContentColor": gdi(content),
        "ContentEvenColor": gdi(content),
        "ContentOddColor": gdi(lighter(tint, 2)),
        "ContentTextColor": 0,
        "DockControlHiddenBarTextColor": text,
        "DockControlHiddenBarTextHotColor": gdi(face(tint, ES_HOT, 0)),
        "HeaderBackgroundColor": gdi(tint),
        "HeaderBackgroundTextColor": text,
        "LayoutControlColor": gdi(content),
        "SelectionColor": gdi(face(tint, ES_PRESSED, 0)),
        "SelectionTextColor": contrast(face(tint, ES_PRESSED, 0)),
    }


def group_properties(group, tint):
    c = colour_values(tint)
    text, sel = contrast(tint), c["SelectionColor"]
    col = "TzqSkinColor"
    if group == "Bars":
        return [(col, "DisabledTextColor", 0x808080)]
    if group == "Docking":
        return [("TzqSkinIntegerProperty", "ActiveTabHeaderDownGrow", 1),
                ("TzqSkinIntegerProperty", "ActiveTabHeaderHGrow", 2),
                ("TzqSkinIntegerProperty", "ActiveTabHeaderUpGrow", 2),
                (col, "TabHeaderTextColor", text), (col, "TabHeaderTextColorActive", text)]
    if group == "Editors":
        names = ["CalcEditEditingOperationTextColor", "CalcEditMemoryOperationTextColor", "CalcEditDigitTextColor",
                 "CalcEditArithmeticOperationTextColor", "CalcEditScientificOperationTextColor",
                 "CalendarDayTextColor", "CalendarHolidayTextColor", "CalendarInactiveDayTextColor",
                 "CalendarSelectedDayTextColor", "CalendarSelectedDayColor", "CalendarSeparatorColor",
                 "CalendarTodayFrameColor", "CalendarTodayTextColor", "HyperLinkTextColor", "BackgroundColor",
                 "BackgroundDisabledColor", "BackgroundInactiveColor", "BackgroundReadOnlyColor", "TextColor",
                 "TextDisabledColor", "TextInactiveColor", "TextReadOnlyColor", "ProgressBarEmptyTextColor",
                 "ProgressBarFilledTextColor"]
        values = {"CalendarSelectedDayColor": sel, "CalendarSeparatorColor": c["ContainerBorderColor"],
                  "CalendarTodayFrameColor": c["ContainerBorderColor"], "HyperLinkTextColor": 0xC00000,
                  "BackgroundColor": 0xFFFFFF, "BackgroundDisabledColor": c["ContentOddColor"],
                  "BackgroundInactiveColor": CL_DEFAULT, "BackgroundReadOnlyColor": c["ContentColor"],
                  "TextDisabledColor": 0x808080, "CalendarInactiveDayTextColor": 0x808080,
                  "CalendarHolidayTextColor": 0x0000C0, "CalendarSelectedDayTextColor": c["SelectionTextColor"],
                  "ProgressBarFilledTextColor": c["SelectionTextColor"]}
        return [(col, n, values.get(n, 0)) for n in names]
    if group == "Form":
        return [(col, "TextColorInactive", 0x808080), (col, "TextShadowColor", gdi(edge(tint, 0, 0)))]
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
        return [(col, "EditorBackground", 0xFFFFFF), (col, "AppMenuExtraPaneColor", c["ContentColor"]),
                (col, "AppMenuExtraPaneHeaderSeparator", c["ContainerBorderColor"]),
                (col, "ButtonDisabled", 0x808080), ("TzqSkinIntegerProperty", "SpaceBetweenTabGroups", 2),
                ("TzqSkinIntegerProperty", "TabHeaderDownGrow", 1), ("TzqSkinBooleanProperty", "TabAeroSupport", False)]
    if group == "Scheduler":
        return [(col, "NavigatorColor", c["ContentColor"])]
    return []


def element_properties(group, name, tint):
    c = colour_values(tint)
    text = contrast(tint)
    col = "TzqSkinColor"
    if name == "Button" and group == "Common":
        return [(col, "DisabledText", 0x808080)]
    if name == "ScreenTipWindow":
        return [(col, "ScreenTipItem", 0x404040), (col, "ScreenTipTitleItem", 0)]
    if name == "FormCaption":
        return [("TzqSkinIntegerProperty", "FontDelta", 2)] + (
            [(col, "TextColorInactive", 0x808080), (col, "DocumentNameTextColor", text)] if group == "Ribbon" else [])
    if name == "DockWindowCaption":
        return [(col, "InactiveCaptionTextColor", 0x808080)]
    if name == "EditorButton":
        return [("TzqSkinBooleanProperty", "MergeBorders", False)]
    if name == "GroupRow":
        return [(col, "Office11ContentColor", c["ContentColor"]), (col, "Office11SeparatorColor",
                c["ContainerBorderColor"]), (col, "Office11TextColor", c["ContentTextColor"])]
    if name == "TabHeader" and group == "PageControl":
        return [(col, "TextColor", text), (col, "TextColorSelected", text), (col, "TextColorDisabled", 0x808080),
                (col, "TextColorHot", gdi(face(tint, ES_HOT, 0)))]
    if name == "Caption" and group == "NavPane":
        return [("TzqSkinIntegerProperty", "Height", 24), ("TzqSkinIntegerProperty", "FontSize", 12)]
    if name == "Appointment":
        return [("TzqSkinIntegerProperty", "BorderSize", 1), (col, "SeparatorColor", c["ContainerBorderColor"])]
    if name == "ContextualTabLabel":
        return [(col, "TextShadowColor", gdi(edge(tint, 0, 0)))]
    if name in ("QATAboveBackground", "QATInRibbonBackground"):
        return [("TzqSkinBooleanProperty", "DisplayCustomizeButtonOutsideQAT", name == "QATAboveBackground"),
                ("TzqSkinIntegerProperty", "IndentBeforeCustomizeButton", 3)]
    if name in ("Tab", "ContextualTabHeader"):
        return [(col, "TextColorSelected", text), (col, "TextColorHot", gdi(face(tint, ES_HOT, 0)))]
    if name == "StatusBarButton":
        return [(col, "TextColorSelected", text)]
    if name in ("NavButtonPrev", "NavButtonNext"):
        return [(col, "TextColorHot", gdi(face(tint, ES_HOT, 0))), (col, "TextColorDisabled", 0x808080)]
    return []


def skin_elements(skin_name, group):
    names = list(GROUPS[group])
    if group == "Ribbon" and skin_name not in WITH_RIBBON_HIDDEN:
        names.remove("FormCaptionRibbonHidden")
    if group == "Bars" and skin_name in WITHOUT_MAIN_MENU_GRIPS:
        names.remove("MainMenuCustomize")
        names.remove("MainMenuDrag")
    return names


def skin_body(version, tint, skin_name):
    colours = colour_values(tint)
    out = i32(len(SKIN_COLOR_NAMES)) + b"".join(
        astr("TzqSkinColor") + astr(n) + u32(colours[n]) for n in SKIN_COLOR_NAMES)
    out += props([])
    out += i32(len(GROUPS))
    for group in GROUPS:
        names = skin_elements(skin_name, group)
        out += astr(group) + i32(len(names))
        for name in names:
            gradient = (CL_NONE, CL_NONE, 0)
            out += element(version, tint, name, element_properties(group, name, tint), gradient)
        out += props(group_properties(group, tint))
    return out


def skin_stream(skin_name, display, group, tint, icons=True):
    details = astr(skin_name) + astr(display) + astr(group) + wstr("")
    details += pngblock(icon(tint, 16) if icons else b"") + pngblock(icon(tint, 48) if icons else b"")
    return header(1.04) + details + skin_body(1.04, tint, skin_name)


def package(streams):
    out = header(1.04) + i32(len(streams))
    for s in streams:
        out += i32(len(s)) + s
    return out


# ---- test fixtures ------------------------------------------------------

LEGACY_TINT = (0x20, 0x90, 0x60)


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
    out += legacy_element(version, "Button", texture(LEGACY_TINT, "Button", FRAME, [0, 1], 1, False), gradient)
    for n in icon_elements:
        out += legacy_element(version, n, icon(LEGACY_TINT, 16 if n == "SkinIcon" else 48), (CL_NONE, CL_NONE, 0))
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
    out += pngblock(icon(tint, 16)) + pngblock(b"")
    out += i32(1) + astr("TzqSkinColor") + astr("ContentColor") + u32(0xFFFFFF)
    out += props([("TzqSkinSizeProperty", "Size", (3, 4))])
    out += i32(1) + astr("Common") + i32(2)
    out += element(1.04, tint, "Button", [("TzqSkinColor", "DisabledText", 0x808080)])
    out += element(1.04, tint, "GridLine")
    return out + props([("TzqSkinWideStringProperty", "Note", "\u00e9t\u00e9")])


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    res = os.path.join("resources", "ZQSKINS")
    streams = {}
    for resname, name, display, group, tint in SKINS:
        streams[name] = skin_stream(name, display, group, tint)
        write(os.path.join(res, resname + ".bin"), streams[name])
    user = header(1.04) + astr("defaultuserskindata") + astr("UserSkin") + astr("") + wstr("") + pngblock(
        b"") + pngblock(b"") + skin_body(1.04, DEFAULT_TINT, "defaultuserskindata")
    write(os.path.join(res, "DefaultUserSkinData.bin"), user)
    write(os.path.join(res, "DEFAULTSKINICONSMALL.png"), icon(DEFAULT_TINT, 16))
    write(os.path.join(res, "DEFAULTSKINICONLARGE.png"), icon(DEFAULT_TINT, 48))

    data = os.path.join("tests", "ui", "skins", "data")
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
