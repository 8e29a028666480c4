#pragma once
// A check of the application's settings grids as drawn: the headers of
// their rows wear the colour of the form's one style.

#include <gtest/gtest.h>

#include <vector>

#include "core/NumConv.h"
#include "core/Utf.h"
#include "framework/Forms.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/foundation/cxStyles.h"
#include "ui/vgrid/cxVGrid.h"
#include "ui/vgrid/cxVGridViewInfo.h"

namespace qvTest {

// Every row of the form's settings grid that is on screen, category or
// editor row, has its header drawn in the colour of the form's one style.
inline void ExpectRowHeadersInTheFormsStyle(TCustomForm* AForm, TcxVerticalGrid* AGrid) {
  auto* style = dynamic_cast<TcxStyle*>(AForm->FindComponent(u"cxStyle1"));
  ASSERT_NE(nullptr, style);
  EXPECT_EQ(AForm->FindComponent(u"cxStyleRepository1"), style->StyleRepository());
  EXPECT_EQ(TColor(16309703), style->Color());
  std::vector<String> names = {u"GridFileCategory", u"GridFileLocationsCategory", u"GridVideoCategory",
                               u"GridAudioCategory"};
  for (Integer i = 0; i < 23; ++i) names.push_back(u"Grid" + IntToStr(i));
  auto* viewInfo = static_cast<TcxvgCustomViewInfo*>(AGrid->ViewInfo());
  HDC dc = GetDC(AGrid->Handle());
  Integer drawn = 0, categories = 0;
  for (const String& name : names) {
    TcxCustomRow* row = AGrid->RowByName(name);
    ASSERT_NE(nullptr, row) << StringToUTF8(name);
    TcxCustomRowViewInfo* info = row->Visible() ? viewInfo->GetRowViewInfo(row) : nullptr;
    if (!info || info->HeaderInfo()->CaptionsInfo().empty()) continue;
    // The caption's far end, where no letter reaches.
    const TRect r = info->HeaderInfo()->CaptionsInfo()[0]->CaptionRect;
    if (r.Bottom > AGrid->ClientHeight()) continue;
    EXPECT_EQ(RGB(0xC7, 0xDD, 0xF8), GetPixel(dc, r.Right - 2, r.Top + 1)) << StringToUTF8(name);
    ++drawn;
    if (dynamic_cast<TcxCategoryRow*>(row)) ++categories;
  }
  ReleaseDC(AGrid->Handle(), dc);
  EXPECT_GE(drawn, 5);
  EXPECT_GE(categories, 1);
}

}  // namespace qvTest
