#include <gtest/gtest.h>

#include "core/Streams.h"
#include "ui/editors/cxRegExpr.h"

TEST(RegExpr, Smoke) {
  TcxRegExpr r;
  TStringStream s(u"a(b|c)*d");
  r.Compile(&s);
  EXPECT_EQ(u"dd", r.NextEx(u"dd"));
}
