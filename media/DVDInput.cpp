/*
 * Presents a run of DVD chapters to FFmpeg as one continuous, seekable byte stream. OpenIO parses
 * the name, opens the disc, lays the chapters' cells end to end in a TReader and hangs that on an
 * AVIOContext, whose Read and Seek callbacks then turn stream positions into disc sectors. The set
 * gContexts, guarded by gLock, remembers which contexts were made here, so that OwnsIO can tell
 * them apart. A context from OpenIO must end in CloseIO, which frees the reader and the disc with
 * it.
 */
#include "media/DVDInput.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "core/Format.h"
#include "core/Utf.h"
#include "media/FFAPI.h"
#include "media/dvd/DVDDisc.h"

namespace DVDInput {

namespace {

// The prefix is 8 characters long. Parse skips it with a literal 8 and the String overload of
// IsDVDName spells it out again, so the three must change together.
constexpr char Literal[] = "opendvd:";
// The order is part of the grammar: Parse expects pair k to carry Keys[k] and stores it through
// values[k], and its range table uses the same indexes.
const char16_t* const Keys[7] = {u"Title",      u"FromChapter",   u"ToChapter",  u"AudioID",
                                 u"SubtitleID", u"AudioChannels", u"Deinterlace"};
// A whole number of sectors, so that a full refill at a sector boundary can go straight into the
// buffer without the detour through TReader::Sector.
constexpr int IOBufferSize = 32 * DVDDisc::SectorSize;
// Packs at the start of a title looked at for scrambled packets.
constexpr int ScrambleProbeSectors = 16;

// The state behind one context. CellStart runs parallel to Cells, starts at 0 and rises; Size is
// the total of all cells in bytes, and Position stays between 0 and Size. Sector is a scratch
// buffer shared by Read and the scramble probe.
struct TReader {
  std::unique_ptr<DVDDisc> Disc;
  int TitleSet = 0;
  std::vector<TDVDCell> Cells;
  std::vector<Int64> CellStart;  // byte offset of each cell in the stream
  Int64 Size = 0;
  Int64 Position = 0;
  unsigned char Sector[DVDDisc::SectorSize];
};

std::mutex gLock;
std::set<const AVIOContext*> gContexts;

// "-12" or "7"; false for anything else or a value that does not fit.
bool Decimal(const String& text, Integer& value) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == u'-';
  if (negative) i = 1;
  // Nine digits at most, leading zeros included, keep the result within 999999999 either way. A
  // lone "-" is refused here too, and value is left untouched on failure.
  if (i >= text.size() || text.size() - i > 9) return false;
  Int64 v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return false;
    v = v * 10 + (text[i] - u'0');
  }
  value = Integer(negative ? -v : v);
  return true;
}

int Read(void* opaque, uint8_t* buffer, int size) {
  auto* r = static_cast<TReader*>(opaque);
  int done = 0;
  while (done < size && r->Position < r->Size) {
    // upper_bound finds the first cell that starts after Position, and the one before it holds
    // Position. With cells starting at sectors 0 and 10, a position of exactly 10 sectors gives
    // cell 1. CellStart[0] being 0 keeps the subtraction from going below zero.
    const size_t cell =
        size_t(std::upper_bound(r->CellStart.begin(), r->CellStart.end(), r->Position) - r->CellStart.begin()) - 1;
    const Int64 inCell = r->Position - r->CellStart[cell];
    const uint32_t sector = r->Cells[cell].FirstSector + uint32_t(inCell / DVDDisc::SectorSize);
    const int offset = int(inCell % DVDDisc::SectorSize);
    // LastSector is inclusive. A read stops at the end of its cell because the next cell may lie
    // elsewhere on the disc; the loop then looks that one up.
    const int cellSectors = int(r->Cells[cell].LastSector - sector + 1);
    int wanted = std::min(cellSectors, (size - done) / DVDDisc::SectorSize);
    if (offset == 0 && wanted > 0) {
      // whole sectors straight into the caller's buffer
      const int n = r->Disc->ReadSectors(r->TitleSet, sector, wanted, buffer + done);
      if (n <= 0) break;  // the VOBs end early: so does the input
      done += n * DVDDisc::SectorSize;
      r->Position += Int64(n) * DVDDisc::SectorSize;
      continue;
    }
    // Reached when Position is inside a sector or less than a sector of room is left. From offset
    // 100 it copies at most the rest of that sector, after which the next pass is aligned again.
    if (r->Disc->ReadSectors(r->TitleSet, sector, 1, r->Sector) != 1) break;
    const int n = std::min(DVDDisc::SectorSize - offset, size - done);
    std::memcpy(buffer + done, r->Sector + offset, size_t(n));
    done += n;
    r->Position += n;
  }
  // Bytes gathered before a failed read are still handed over; the end is reported only by a call
  // that got nothing.
  return done > 0 ? done : AVERROR_EOF;
}

int64_t Seek(void* opaque, int64_t offset, int whence) {
  auto* r = static_cast<TReader*>(opaque);
  // FFmpeg asks for the stream's length this way, and the position must not move.
  if (whence & AVSEEK_SIZE) return r->Size;
  Int64 target;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = r->Position + offset; break;
    case SEEK_END: target = r->Size + offset; break;
    default: return AVERROR(EINVAL);
  }
  if (target < 0) return AVERROR(EINVAL);
  // A target past the end stops at Size, where the next Read reports the end of the file. A
  // negative one was refused above with the position unchanged.
  r->Position = std::min(target, r->Size);
  return r->Position;
}

// Whether the PES packets of a pack have their scrambling bits set, as the
// packs of an encrypted title have.
bool PackScrambled(const unsigned char* p) {
  const int size = DVDDisc::SectorSize;
  // Only an MPEG-2 pack header passes: the start code 00 00 01 BA, followed by a byte whose top
  // two bits are 01.
  if (p[0] != 0 || p[1] != 0 || p[2] != 1 || p[3] != 0xBA || (p[4] & 0xC0) != 0x40) return false;
  // The header takes 14 bytes plus the stuffing counted in the low three bits of byte 13, so F8
  // there gives 14 and FA gives 16.
  int at = 14 + (p[13] & 7);
  while (at + 7 <= size && p[at] == 0 && p[at + 1] == 0 && p[at + 2] == 1) {
    const int id = p[at + 3];
    const int length = (p[at + 4] << 8) | p[at + 5];
    // Private stream 1 and the audio and video streams have the extended PES header that holds the
    // scrambling bits; other packets are stepped over.
    const bool media = id == 0xBD || (id >= 0xC0 && id <= 0xEF);
    if (media && (p[at + 6] & 0xC0) == 0x80 && (p[at + 6] & 0x30) != 0) return true;
    // The length excludes the 6 bytes up to and including itself, so a packet of length 100 moves
    // on by 106. A length running past the sector ends the loop.
    at += 6 + length;
  }
  return false;
}

// Needs at least one cell and a TitleSet already stored. It looks only at the start of the first
// cell, reads by sector so that Position stays put, and takes a failed read as the end of the
// probe.
bool TitleScrambled(TReader& r) {
  const TDVDCell& first = r.Cells.front();
  const int count = int(std::min<uint32_t>(first.LastSector - first.FirstSector + 1, ScrambleProbeSectors));
  for (int i = 0; i < count; ++i) {
    if (r.Disc->ReadSectors(r.TitleSet, first.FirstSector + uint32_t(i), 1, r.Sector) != 1) break;
    if (PackScrambled(r.Sector)) return true;
  }
  return false;
}

}  // namespace

bool IsDVDName(const char* AName) { return AName && std::strncmp(AName, Literal, sizeof Literal - 1) == 0; }

bool IsDVDName(const String& AName) { return AName.compare(0, sizeof Literal - 1, u"opendvd:") == 0; }

bool Parse(const String& AName, TDVDName& AResult, String& AError) {
  // Cleared first and then filled piece by piece, so after a failure the result may be partly set
  // and must not be used.
  AResult = TDVDName();
  if (!IsDVDName(AName)) {
    AError = u"The name does not start with \"opendvd:\"";
    return false;
  }
  const size_t bar = AName.find(u'|');
  if (bar == String::npos) {
    AError = u"No \"|\" follows the drive root";
    return false;
  }
  // The prefix has no "|", so bar is at least 8 and the length cannot go negative.
  const String root = AName.substr(8, bar - 8);
  const bool letter = root.size() == 3 &&
                      ((root[0] >= u'A' && root[0] <= u'Z') || (root[0] >= u'a' && root[0] <= u'z')) &&
                      root[1] == u':' && (root[2] == u'\\' || root[2] == u'/');
  if (!letter) {
    AError = Format(u"The drive root \"%s\" is not a drive letter such as D:\\", {root});
    return false;
  }
  AResult.Root = root;
  Integer* values[7] = {&AResult.Title,      &AResult.FromChapter,   &AResult.ToChapter,  &AResult.AudioID,
                        &AResult.SubtitleID, &AResult.AudioChannels, &AResult.Deinterlace};
  size_t at = bar + 1;
  for (int k = 0; k < 7; ++k) {
    // A pair that ended the name leaves at one past its size. After a trailing comma at equals the
    // size instead, and the empty pair is reported as missing further down.
    if (at > AName.size()) {
      AError = Format(u"The pair %s is missing", {String(Keys[k])});
      return false;
    }
    size_t end = AName.find(u',', at);
    if (end == String::npos) end = AName.size();
    const String pair = AName.substr(at, end - at);
    const size_t eq = pair.find(u'=');
    const String key = pair.substr(0, eq);
    if (key != Keys[k]) {
      AError = pair.empty() && end == AName.size()
                   ? Format(u"The pair %s is missing", {String(Keys[k])})
                   : Format(u"Expected the pair %s, found \"%s\"", {String(Keys[k]), pair});
      return false;
    }
    const String value = eq == String::npos ? String() : pair.substr(eq + 1);
    if (eq == String::npos || !Decimal(value, *values[k])) {
      AError = Format(u"The value of %s, \"%s\", is not a decimal number", {key, value});
      return false;
    }
    at = end + 1;
  }
  // Text that ends with the seventh pair leaves at beyond the size, so even a lone comma after
  // Deinterlace is caught here.
  if (at <= AName.size()) {
    AError = Format(u"Unexpected text after Deinterlace: \"%s\"", {AName.substr(at)});
    return false;
  }
  struct {
    const char16_t* Key;
    Integer Value, Low, High;
  } ranges[] = {{Keys[0], AResult.Title, 1, 99},       {Keys[1], AResult.FromChapter, 1, 999},
                {Keys[2], AResult.ToChapter, 1, 999},  {Keys[3], AResult.AudioID, 0, 255},
                {Keys[4], AResult.SubtitleID, 0, 255}, {Keys[5], AResult.AudioChannels, 1, 8},
                {Keys[6], AResult.Deinterlace, -1, 0}};
  for (const auto& r : ranges)
    if (r.Value < r.Low || r.Value > r.High) {
      AError = Format(u"%s=%d is out of range (%d..%d)", {String(r.Key), r.Value, r.Low, r.High});
      return false;
    }
  if (AResult.FromChapter > AResult.ToChapter) {
    AError = Format(u"FromChapter=%d is above ToChapter=%d", {AResult.FromChapter, AResult.ToChapter});
    return false;
  }
  return true;
}

AVIOContext* OpenIO(const char* AName, TDVDOpened& AOpened, String& AError) {
  AOpened = TDVDOpened();
  if (!Parse(UTF8ToString(AName ? AName : ""), AOpened.Name, AError)) return nullptr;
  const TDVDName& n = AOpened.Name;
  const String location = DVDDisc::DiscLocation(n.Root);
  if (location.empty()) {
    AError = Format(u"No disc is in the drive %s", {n.Root});
    return nullptr;
  }
  // Until release() below, the unique_ptr owns the reader, so each early return also closes the
  // disc.
  auto reader = std::make_unique<TReader>();
  std::string error;
  reader->Disc = DVDDisc::Open(StringToFileName(location), error);
  if (!reader->Disc) {
    AError = Format(u"The disc in %s cannot be read: %s", {n.Root, UTF8ToString(error)});
    return nullptr;
  }
  if (n.Title > reader->Disc->TitleCount()) {
    AError = Format(u"Title=%d is beyond the disc's %d titles", {n.Title, reader->Disc->TitleCount()});
    return nullptr;
  }
  TDVDTitle title;
  // Titles count from 1 in the name and from 0 in the disc's calls, while ChapterCells is given
  // the chapter numbers as they stand.
  if (!reader->Disc->Title(n.Title - 1, title)) {
    AError = Format(u"Title %d of the disc is unusable", {n.Title});
    return nullptr;
  }
  if (n.ToChapter > title.ChapterCount) {
    AError = Format(u"ToChapter=%d is beyond the title's %d chapters", {n.ToChapter, title.ChapterCount});
    return nullptr;
  }
  if (!reader->Disc->ChapterCells(n.Title - 1, n.FromChapter, n.ToChapter, reader->Cells)) {
    AError = Format(u"The chapters of title %d cannot be found on the disc", {n.Title});
    return nullptr;
  }
  reader->TitleSet = title.TitleSet;
  double seconds = 0;
  for (Integer c = n.FromChapter; c <= n.ToChapter; ++c) seconds += title.ChapterSeconds[size_t(c - 1)];
  // Rounded to the nearest microsecond: 12.5 seconds become 12500000.
  AOpened.Duration = Int64(seconds * 1000000.0 + 0.5);
  for (const TDVDCell& cell : reader->Cells) {
    // The start is stored before the cell's size is added. Cells of sectors 100 to 109 and 300 to
    // 304 start at 0 and 10 sectors and make a stream of 15.
    reader->CellStart.push_back(reader->Size);
    reader->Size += (Int64(cell.LastSector) - cell.FirstSector + 1) * DVDDisc::SectorSize;
  }
  if (TitleScrambled(*reader)) {
    AError = Format(u"Title %d is encrypted: encrypted discs cannot be read", {n.Title});
    return nullptr;
  }
  // FFmpeg may replace this buffer later, so it must come from av_malloc, and CloseIO frees the
  // one the context then holds.
  auto* buffer = static_cast<unsigned char*>(FFAPI::av_malloc(IOBufferSize));
  AVIOContext* io =
      buffer ? FFAPI::avio_alloc_context(buffer, IOBufferSize, 0, reader.get(), Read, nullptr, Seek) : nullptr;
  if (!io) {
    FFAPI::av_free(buffer);
    AError = u"Out of memory";
    return nullptr;
  }
  io->seekable = AVIO_SEEKABLE_NORMAL;
  // From here the context's opaque pointer is the sole owner; releasing any earlier would leak the
  // reader when the allocation fails.
  reader.release();
  std::lock_guard<std::mutex> guard(gLock);
  gContexts.insert(io);
  return io;
}

bool OwnsIO(const AVIOContext* AContext) {
  std::lock_guard<std::mutex> guard(gLock);
  return AContext && gContexts.count(AContext) != 0;
}

void CloseIO(AVIOContext*& AContext) {
  if (!AContext) return;
  {
    std::lock_guard<std::mutex> guard(gLock);
    // Taken out of the set before anything is freed, so OwnsIO cannot answer true for a dead
    // context.
    gContexts.erase(AContext);
  }
  // The cast holds only for contexts from OpenIO. The reader is destroyed when the function
  // returns, after the context that points to it.
  std::unique_ptr<TReader> reader(static_cast<TReader*>(AContext->opaque));
  FFAPI::av_freep(&AContext->buffer);
  FFAPI::avio_context_free(&AContext);
}

const AVInputFormat* InputFormat() { return FFAPI::av_find_input_format("mpeg"); }

void SelectStreams(AVFormatContext* AContext, const TDVDOpened& AOpened) {
  bool video = false;
  for (unsigned i = 0; i < AContext->nb_streams; ++i) {
    AVStream* st = AContext->streams[i];
    bool keep = false;
    switch (st->codecpar->codec_type) {
      case AVMEDIA_TYPE_VIDEO:
        // Only the first video stream is kept. Audio and subtitles are matched by stream id, and
        // an id of 0 in the name keeps none of them.
        keep = !video;
        video = true;
        break;
      case AVMEDIA_TYPE_AUDIO: keep = AOpened.Name.AudioID != 0 && st->id == AOpened.Name.AudioID; break;
      case AVMEDIA_TYPE_SUBTITLE: keep = AOpened.Name.SubtitleID != 0 && st->id == AOpened.Name.SubtitleID; break;
      default: break;
    }
    if (!keep) st->discard = AVDISCARD_ALL;
  }
  if (AOpened.Duration > 0) AContext->duration = AOpened.Duration;
}

}  // namespace DVDInput
