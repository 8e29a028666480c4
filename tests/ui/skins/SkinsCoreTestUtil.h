/*
 * Each test runs between an emptied unit registry and a teardown that empties it again, so
 * registrations do not carry over. A test loads a fixture or chains the byte builder's calls,
 * where the order of the calls is the order of the bytes, and can feed the result to the skin
 * code. SkinsCoreEqual then walks two skins side by side and stops at the first difference, which
 * it names in the failure message.
 */
#pragma once
// What the skin-core tests share: the units started as the program starts
// them, the fixtures of tests/ui/skins/data (made by tools/make-skins.py), a
// builder of skin-stream bytes, a stream that counts what is read from it
// and a deep comparison of two skins.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../../support/TestSupport.h"
#include "core/Strings.h"
#include "core/Units.h"
#include "framework/Graphics.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/zqCore.h"
#include "ui/foundation/zqGDIPlusClasses.h"
#include "ui/skins/zqSkinsCore.h"

class TSkinsCoreTest : public ::testing::Test {
 protected:
  // Clearing first means InitializeUnits starts just the two units registered here, not one left
  // over from elsewhere.
  void SetUp() override {
    qvUnits::Clear();
    zqCore::RegisterUnit();
    zqSkinsCore::RegisterUnit();
    InitializeUnits();
  }
  void TearDown() override {
    // Finalizing comes before the clear because it needs the units still registered.
    FinalizeUnits();
    qvUnits::Clear();
  }

  static std::string Fixture(const std::string& AName) {
    return qvTest::ReadFile(qvTest::SourceDir() + "/tests/ui/skins/data/" + AName);
  }
};

// Little-endian bytes of the skin stream, field by field.
class TSkinBytes {
 public:
  // Raw copies the value as it lies in memory, so the bytes are little-endian on a little-endian
  // host.
  TSkinBytes& Int(int32_t v) { return Raw(&v, 4); }
  TSkinBytes& Byte(uint8_t v) { return Raw(&v, 1); }
  TSkinBytes& Word(uint16_t v) { return Raw(&v, 2); }
  TSkinBytes& Str(const std::string& s) {
    // The prefix counts bytes and no terminator follows: "abc" becomes 3, 0, 0, 0 and then the
    // three letters.
    Int(int32_t(s.size()));
    return Raw(s.data(), s.size());
  }
  TSkinBytes& Header(double version, int32_t lead = 0, const char* magic = "zqSkin") {
    Int(lead);
    // Six bytes are taken without the terminator, so a test's own magic needs at least six
    // characters. The whole header is 4 + 6 + 8 = 18 bytes.
    Raw(magic, 6);
    return Raw(&version, 8);
  }
  TSkinBytes& Raw(const void* p, size_t n) {
    Bytes.append(static_cast<const char*>(p), n);
    return *this;
  }
  std::string Bytes;
};

// Counts the bytes read through it.
class TSkinsCoreCountingStream : public TBytesStream {
 public:
  using TBytesStream::TBytesStream;
  Integer Read(void* buffer, Integer count) override {
    const Integer n = TBytesStream::Read(buffer, count);
    // Adds what the base class returned, not what was asked for, so a short read counts as short.
    BytesRead += n;
    return n;
  }
  Int64 BytesRead = 0;
};

inline TRGBColors SkinsCorePixels(TzqPNGImage* AImage) {
  TRGBColors bits;
  AImage->GetBitmapBits(bits);
  return bits;
}

// Everything the stream carries, name for name and value for value.
inline ::testing::AssertionResult SkinsCoreEqual(TzqSkin& a, TzqSkin& b) {
  auto fail = [](const std::string& what) { return ::testing::AssertionFailure() << what; };
  auto u8 = [](const String& s) { return StringToAnsi(s); };
  if (a.Name() != b.Name() || a.Details()->DisplayName() != b.Details()->DisplayName() ||
      a.Details()->GroupName() != b.Details()->GroupName() || a.Details()->Notes() != b.Details()->Notes())
    return fail("details differ: " + u8(a.Name()) + " / " + u8(b.Name()));
  for (TzqSkinIconSize size : {sis16, sis48})
    if (SkinsCorePixels(a.Details()->GetIcon(size)) != SkinsCorePixels(b.Details()->GetIcon(size)))
      return fail("icon differs");
  // The loop indexes both skins by the first one's count, so the counts must agree before it
  // starts. Items are paired by position, not looked up by name.
  if (a.ColorCount() != b.ColorCount()) return fail("colour count");
  for (Integer i = 0; i < a.ColorCount(); ++i)
    if (!a.Colors(i)->Compare(b.Colors(i))) return fail("colour " + u8(a.Colors(i)->Name()));
  if (a.PropertyCount() != b.PropertyCount()) return fail("property count");
  for (Integer i = 0; i < a.PropertyCount(); ++i)
    if (!a.Properties(i)->Compare(b.Properties(i))) return fail("property " + u8(a.Properties(i)->Name()));
  if (a.GroupCount() != b.GroupCount()) return fail("group count");
  for (Integer g = 0; g < a.GroupCount(); ++g) {
    TzqSkinControlGroup *ga = a.Groups(g), *gb = b.Groups(g);
    if (ga->Name() != gb->Name() || ga->Count() != gb->Count()) return fail("group " + u8(ga->Name()));
    for (Integer i = 0; i < ga->PropertyCount(); ++i)
      if (!ga->Properties(i)->Compare(gb->Properties(i))) return fail("group property " + u8(ga->Name()));
    if (ga->PropertyCount() != gb->PropertyCount()) return fail("group property count " + u8(ga->Name()));
    for (Integer e = 0; e < ga->Count(); ++e)
      if (!ga->Elements(e)->Compare(gb->Elements(e)))
        return fail("element " + u8(ga->Name()) + "/" + u8(ga->Elements(e)->Name()));
  }
  return ::testing::AssertionSuccess();
}
