#include <gtest/gtest.h>

#include <cstdio>

#include "core/Files.h"
#include "core/Utf.h"
#include "media/FFBaseComponent.h"
#include "media/MyUtils.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(MyUtilsTest, SizeToTextSteps) {
  const struct {
    Int64 Bytes;
    const char16_t* Text;
  } table[] = {{-5, u"-5 Byte"},         {0, u"0 Byte"},        {1024, u"1024 Byte"},        {1025, u"1.00 KB"},
               {1048576, u"1024.00 KB"}, {1048577, u"1.00 MB"}, {1073741824, u"1024.00 MB"}, {1073741825, u"1.00 GB"}};
  for (const auto& row : table) EXPECT_EQ(MyUtils::SizeToText(row.Bytes), row.Text) << row.Bytes;
}

TEST(MyUtilsTest, CutAtDelimiter) {
  String text = u"a=b=c", head;
  MyUtils::CutAtDelimiter(text, u"=", true, head);
  EXPECT_EQ(head, u"a");
  EXPECT_EQ(text, u"b=c");
  MyUtils::CutAtDelimiter(text, u"=", false, head);
  EXPECT_EQ(head, u"b");
  EXPECT_EQ(text, u"b=c");
  text = u"plain";
  MyUtils::CutAtDelimiter(text, u"=", true, head);
  EXPECT_EQ(head, u"plain");
  EXPECT_EQ(text, u"");
}

TEST(MyUtilsTest, FileSizeAndTimes) {
  qvTest::TTempDir dir;
  const String name = dir.File("qv_media_empty_file");
  std::FILE* f = std::fopen(StringToUTF8(name).c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(MyUtils::GetFileSize(name), 0);
  DeleteFile(name);
  EXPECT_EQ(MyUtils::GetFileSize(name), -1);
  // a name whose bytes are not UTF-8 is the file's, not a mended one's
  const std::string latin1 = StringToFileName(dir.File("caf")) + "\xe9.mp4";
  f = std::fopen(latin1.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("seven b", f);
  std::fclose(f);
  EXPECT_EQ(MyUtils::GetFileSize(FileNameToString(latin1)), 7);
  EXPECT_DOUBLE_EQ(MyUtils::UnixTimeToLocal(0), 25569.0 + MyUtils::LocalTimeZoneOffset());
  EXPECT_DOUBLE_EQ(MyUtils::UnixTimeToLocal(86400 * 2), 25571.0 + MyUtils::LocalTimeZoneOffset());
  EXPECT_EQ(MyUtils::GetExeFolder().back(), u'/');
}

TEST(MyUtilsTest, SeekFlagsAsLibraryBits) {
  EXPECT_EQ(FFBaseComponent::SeekFlagsToInt(TSeekFlags{sfBackward, sfAny}), 5);
  EXPECT_EQ(FFBaseComponent::SeekFlagsToInt(TSeekFlags{sfByte, sfFrame}), 10);
  EXPECT_EQ(FFBaseComponent::SeekFlagsToInt(TSeekFlags{}), 0);
}

}  // namespace
