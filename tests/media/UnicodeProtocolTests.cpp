/*
 * Checks how files whose names go beyond ASCII are reached through "unicode:" URLs, from the
 * bottom layer up. The first tests convert names to and from a fixed UTF-8 buffer and call the
 * open, read, write, seek and close operations directly. Later ones send the same URLs through an
 * AVIOContext, then through the decoder and encoder. Files are made in a temporary folder and
 * often checked by their plain path, so the result does not rest on the protocol alone.
 */
#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "tests/support/TestSupport.h"
#include "core/Files.h"
#include "core/Utf.h"
#include "media/FFAPI.h"
#include "media/FFDecoder.h"
#include "media/FFEncoder.h"
#include "media/UnicodeProtocol.h"

namespace {

using namespace UnicodeProtocol;

// A name in a folder of the test's own.
String TempName(const qvTest::TTempDir& dir, const String& name) {
  return UTF8ToString(dir.Path().string()) + u"/" + name;
}

TEST(UnicodeProtocolTest, NamesUpTo4095BytesFitTheBuffer) {
  TFileNameBuffer buffer;
  // A two-byte character at the end decides whether the last byte fits.
  const String fits = String(4093, u'a') + u"\u00e9";
  // 4093 one-byte letters plus two bytes for the last character make 4095, which leaves one byte
  // of 4096 for the terminator.
  ASSERT_EQ(StringToUTF8(fits).size(), 4095u);
  EXPECT_TRUE(FileNameToUTF8(fits, buffer));
  EXPECT_EQ(std::strlen(buffer), 4095u);
  EXPECT_EQ(UTF8ToFileName(buffer), fits);

  // One letter more gives 4094 + 2 = 4096 bytes, so the terminator no longer fits.
  const String tooLong = String(4094, u'a') + u"\u00e9";
  buffer[5] = 'x';
  EXPECT_FALSE(FileNameToUTF8(tooLong, buffer));
  // The buffer still held the earlier name, so a zero first byte shows that a refusal leaves an
  // empty string behind.
  EXPECT_EQ(buffer[0], '\0');

  // The last character lies outside the basic plane: a surrogate pair in UTF-16 and four bytes in
  // UTF-8, so both directions must join and split pairs.
  const String foreign = u"/tmp/\u65e5\u672c/\U0001F600.mp4";
  EXPECT_TRUE(FileNameToUTF8(foreign, buffer));
  EXPECT_EQ(UTF8ToFileName(buffer), foreign);

  TUnicodeContext ctx;
  const std::string longUrl = "unicode:x:/tmp/" + std::string(4088, 'b');
  EXPECT_EQ(Open(ctx, longUrl.c_str(), 2), -2);
}

TEST(UnicodeProtocolTest, OpenReadWriteSeekThroughTheOperations) {
  qvTest::TTempDir dir;
  const String name = TempName(dir, u"qv_\u00fcnicode_\u65e5.bin");
  DeleteFile(name);
  const std::string url = "unicode:f:" + StringToUTF8(name);
  TUnicodeContext ctx;
  // Mode 1 reads, so a missing file is an error and must not be created as a side effect.
  EXPECT_EQ(Open(ctx, url.c_str(), 1), -2);
  EXPECT_FALSE(FileExists(name));
  EXPECT_EQ(Open(ctx, "unicode-without-path", 1), -2);

  ASSERT_EQ(Open(ctx, url.c_str(), 2), 0);
  const unsigned char data[] = "0123456789";
  EXPECT_EQ(Write(ctx, data, 10), 10);
  EXPECT_EQ(Close(ctx), 0);
  ASSERT_EQ(Open(ctx, url.c_str(), 1), 0);
  // Whence 65536 asks for the size instead of moving: ten bytes were written, so 10 comes back.
  EXPECT_EQ(Seek(ctx, 0, 65536), 10);
  // Three back from the end of ten is offset 7, which leaves "789" and makes the four-byte read
  // return 3.
  EXPECT_EQ(Seek(ctx, -3, 2), 7);
  unsigned char back[4] = {};
  EXPECT_EQ(Read(ctx, back, 4), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back), 3), "789");
  EXPECT_EQ(Seek(ctx, -1, 0), -1);
  EXPECT_EQ(Write(ctx, data, 1), -1);  // opened for reading only
  Close(ctx);
  EXPECT_EQ(Read(ctx, back, 1), -1);

  // Opening for writing again truncates.
  ASSERT_EQ(Open(ctx, url.c_str(), 3), 0);
  EXPECT_EQ(Seek(ctx, 0, 65536), 0);
  Close(ctx);
  DeleteFile(name);
}

TEST(UnicodeProtocolTest, TheLibrariesReadAndWriteThroughTheIOContext) {
  LoadMediaLibraries();
  qvTest::TTempDir dir;
  const String name = TempName(dir, u"qv_io_\u00e9.bin");
  const std::string url = "unicode:f:" + StringToUTF8(name);
  int error = 0;
  AVIOContext* io = OpenIO(url.c_str(), 2, error);
  ASSERT_NE(io, nullptr);
  const unsigned char data[] = "media bytes";
  FFAPI::avio_write(io, data, 11);
  CloseIO(io);
  EXPECT_EQ(io, nullptr);
  // The size is taken after CloseIO because avio_write buffers, and the bytes need not be in the
  // file before then.
  EXPECT_EQ(FileSize(name), 11);

  io = OpenIO(url.c_str(), 1, error);
  ASSERT_NE(io, nullptr);
  EXPECT_EQ(FFAPI::avio_size(io), 11);
  unsigned char back[32] = {};
  EXPECT_EQ(FFAPI::avio_read(io, back, sizeof back), 11);
  CloseIO(io);
  DeleteFile(name);
  EXPECT_EQ(OpenIO(url.c_str(), 1, error), nullptr);
  EXPECT_EQ(error, -2);

  Register();
  // Registering twice must be harmless.
  Register();
  EXPECT_TRUE(Registered());
  EXPECT_TRUE(IsProtocolURL(url.c_str()));
  EXPECT_FALSE(IsProtocolURL("file:x"));
}

// Whoever hands a "unicode" name to the engine reads and writes through the
// protocol: the converter's inputs and outputs, and the decoder's files.
TEST(UnicodeProtocolTest, TheConverterAndTheDecoderOpenProtocolNames) {
  LoadMediaLibraries();
  qvTest::TTempDir dir;
  const String in = TempName(dir, u"clip \u00e9\u4e2d.mkv");
  TClipSpec spec;
  spec.Seconds = 0.2;
  spec.Width = 32;
  spec.Height = 24;
  // The clip is made under its plain path; only the decoder and encoder get the prefixed name.
  MakeClip(StringToUTF8(in), spec);
  const String out = TempName(dir, u"out \u00e9\u4e2d.avi");

  TFFDecoder decoder(nullptr);
  // A name longer than the buffer is refused as such, not opened as an empty name.
  const String tooLong = u"unicode:f:" + in + u"/" + String(4096, u'a');
  EXPECT_FALSE(decoder.LoadFile(tooLong));
  EXPECT_EQ(decoder.LastErrMsg(), tooLong + u": File name too long");
  ASSERT_TRUE(decoder.LoadFile(u"unicode:f:" + in)) << StringToUTF8(decoder.LastErrMsg());
  EXPECT_EQ(decoder.VideoStreamCount(), 1);
  decoder.CloseFile();

  TFFEncoder encoder(nullptr);
  ASSERT_EQ(encoder.AddTask(u"unicode:f:" + in), 0) << StringToUTF8(encoder.LastErrMsg());
  ASSERT_TRUE(encoder.SetOutputFile(0, u"unicode:f:" + out)) << StringToUTF8(encoder.LastErrMsg());
  // Finished is asked right after Start with no wait between, so the conversion has to be over
  // when Start returns.
  encoder.Start(0);
  ASSERT_TRUE(encoder.GetFFmpegs(0)->Finished()) << StringToUTF8(encoder.GetFFmpegs(0)->FatalMessage());
  EXPECT_FALSE(ReadBack(StringToUTF8(out)).Streams.empty());
}

}  // namespace
