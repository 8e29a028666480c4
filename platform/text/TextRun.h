#pragma once
// Measuring and drawing one run of text: shared by the text output calls and
// the formatted text layout.

#include <string>
#include <vector>

#include "platform/text/Fonts.h"

namespace qvText {

// Advance of each UTF-16 unit in the DC's font (the second unit of a pair
// has 0), with the character extra and the justification of the DC.
std::vector<Integer> UnitAdvances(const TGdiDC& dc, TRealFont& font, const char16_t* text, int count);
Integer RunWidth(const TGdiDC& dc, TRealFont& font, const char16_t* text, int count);

// Tab expansion: the x after a tab at x (relative to the tab origin).
struct TTabStops {
  Integer Default = 0;         // spacing when no stops are given
  std::vector<Integer> Stops;  // explicit stops, or one spacing
  Integer Next(Integer x) const;
};
TTabStops MakeTabStops(TRealFont& font, int tabCount, const int* tabStops);
// Width of text with tabs expanded, starting at x0 from the tab origin.
Integer TabbedWidth(const TGdiDC& dc, TRealFont& font, const char16_t* text, int count, const TTabStops& tabs,
                    Integer x0 = 0);

// Puts text that holds right-to-left characters, or any text read from right
// to left, into the order it is shown in; source gives the unit each shown
// unit comes from. False when the text shows as it is.
bool VisualOrder(const char16_t* text, int count, bool rtl, std::u16string& visual, std::vector<int>& source);

// Draws text at (x, y) with the DC's alignment, colours and font: the body of
// ExtTextOut. With noBackground the opaque background mode paints nothing.
bool OutputRun(HDC dc, int x, int y, UINT options, LPCRECT rect, const char16_t* text, int count, const int* dx,
               bool noBackground = false, bool ignoreAlign = false);
// Underlines [x, x + width) of the line whose top is at y, as a prefix
// character is underlined.
void UnderlinePrefix(HDC dc, int x, int y, int width, LPCRECT clip);

}  // namespace qvText
