/*
 * Reads the title structure of a DVD-Video disc through libdvdread and hands out titles, chapter
 * cells and raw sectors. Open loads the library, opens the disc and reads the title table; a title
 * set's own tables are read when a title first needs them and then kept. Since the library relies
 * on the lengths and offsets stored on the disc, the tables it is asked to load are first measured
 * against their files. Title and ChapterCells follow a title to its chapters, program chains,
 * programs and cells, and ReadSectors fetches the data. One mutex in TState guards the library
 * handles and caches after opening.
 */
#include "media/dvd/DVDDisc.h"

#include <algorithm>
#include <cstdarg>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <sys/stat.h>

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/ifo_types.h>

#include "core/LazyLib.h"

namespace {

// libdvdread loads with the first disc opened.
// clang-format off
#define QV_DVDREAD_ENTRIES(X) \
  X(DVDClose) X(DVDCloseFile) X(DVDFileSeek) X(DVDFileSize) X(DVDOpen2) X(DVDOpenFile) \
  X(DVDReadBlocks) X(DVDReadBytes) X(ifoClose) X(ifoOpenVMGI) X(ifoOpenVTSI) X(ifoRead_PGCIT) \
  X(ifoRead_TT_SRPT) X(ifoRead_VTS_PTT_SRPT)
// clang-format on
namespace dvdread {
QV_LAZY_LIBRARY(QV_DVDREAD_SONAME, QV_DVDREAD_ENTRIES)
}  // namespace dvdread

// Lets a unique_ptr close the tables, so that early returns give them back too.
struct TIfoCloser {
  void operator()(ifo_handle_t* ifo) const { dvdread::ifoClose(ifo); }
};
using TIfo = std::unique_ptr<ifo_handle_t, TIfoCloser>;

struct TFileCloser {
  void operator()(dvd_file_t* file) const { dvdread::DVDCloseFile(file); }
};
using TDvdFile = std::unique_ptr<dvd_file_t, TFileCloser>;

// libdvdread reports through this; its lines are kept for the error of a
// failed open instead of going to the terminal.
void LogLine(void* priv, dvd_logger_level_t level, const char* format, va_list args) {
  // Lines less severe than a warning are dropped, as is anything logged without a string to keep
  // it in.
  if (!priv || level > DVD_LOGGER_LEVEL_WARN) return;
  char line[512];
  std::vsnprintf(line, sizeof line, format, args);
  auto* text = static_cast<std::string*>(priv);
  // The limit is tested before adding, so the text can pass 4096 by one line of at most 511
  // characters, but no longer grows with a disc that logs without end.
  if (text->size() < 4096) {
    if (!text->empty()) *text += "; ";
    *text += line;
  }
}

// Numbers on the disc are big-endian: the bytes 01 02 give 258, whatever the machine's own order.
uint32_t Be16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }
uint32_t Be32(const uint8_t* p) { return (Be16(p) << 16) | Be16(p + 2); }

// Whether bytes [offset, offset + length) lie inside a table of size bytes.
bool Inside(uint64_t offset, uint64_t length, uint64_t size) { return offset <= size && length <= size - offset; }

// The program chain table's parts lie inside it: libdvdread reads every
// chain, its commands, program map and cell tables at the offsets stated,
// and a read past the file leaves its table half built.
bool ProgramChainsFit(const uint8_t* table, uint64_t size) {
  if (size < PGCIT_SIZE) return false;
  const uint32_t chains = Be16(table);
  // The list of chain entries must fit before the loop reads a start offset from each of them.
  if (chains == 0 || !Inside(PGCIT_SIZE, uint64_t(chains) * PGCI_SRP_SIZE, size)) return false;
  for (uint32_t i = 0; i < chains; ++i) {
    const uint64_t start = Be32(table + PGCIT_SIZE + i * PGCI_SRP_SIZE + 4);
    // The fixed part of the chain must fit before its counts and offsets are read from it below.
    if (!Inside(start, PGC_SIZE, size)) return false;
    const uint8_t* pgc = table + start;
    const uint32_t programs = pgc[2], cells = pgc[3];
    const uint32_t commands = Be16(pgc + 228), programMap = Be16(pgc + 230), cellPlayback = Be16(pgc + 232),
                   cellPosition = Be16(pgc + 234);
    if (programs > cells) return false;
    // An offset of 0 means that the chain has no such table; the same holds for the three tables
    // below. Offsets count from the chain's start, hence the sum with start.
    if (commands != 0) {
      if (!Inside(start + commands, PGC_COMMAND_TBL_SIZE, size)) return false;
      const uint8_t* tbl = pgc + commands;
      const uint32_t count = Be16(tbl) + Be16(tbl + 2) + Be16(tbl + 4);
      // The small header is checked first, because the count that gives the full length is read
      // from it.
      if (count > 255 || !Inside(start + commands, PGC_COMMAND_TBL_SIZE + uint64_t(count) * COMMAND_DATA_SIZE, size))
        return false;
    }
    if (programMap != 0 && programs > 0 && !Inside(start + programMap, programs, size)) return false;
    if (cellPlayback != 0 && cells > 0 &&
        !Inside(start + cellPlayback, uint64_t(cells) * sizeof(cell_playback_t), size))
      return false;
    if (cellPosition != 0 && cells > 0 &&
        !Inside(start + cellPosition, uint64_t(cells) * sizeof(cell_position_t), size))
      return false;
  }
  return true;
}

// The sizes of the library's structs serve above as the sizes on disc; a header that lays them out
// otherwise stops the build.
static_assert(sizeof(cell_playback_t) == 24 && sizeof(cell_position_t) == 4, "cell tables as stored on disc");

using TContentsCheck = bool (*)(const uint8_t* table, uint64_t size);

// A table's stated length (its header's last byte, after two 16-bit
// counts) lies inside the file it is read from: libdvdread allocates
// whatever length a table claims before reading it, gigabytes for a
// damaged disc. With a check of the contents, the whole table is read and
// checked too.
bool TableFitsIn(const TDvdFile& file, uint32_t sector, TContentsCheck contents) {
  const ssize_t blocks = dvdread::DVDFileSize(file.get());
  // Sector 0 counts as no table. A sector at or past the file's end is refused before anything is
  // read.
  if (sector == 0 || blocks <= 0 || sector >= uint64_t(blocks)) return false;
  const uint64_t offset = uint64_t(sector) * DVD_VIDEO_LB_LEN;
  uint8_t header[8];
  // DVDFileSeek takes a signed 32-bit byte offset, so a table beyond that range counts as
  // unreadable.
  if (offset > INT32_MAX || dvdread::DVDFileSeek(file.get(), int32_t(offset)) != int32_t(offset) ||
      dvdread::DVDReadBytes(file.get(), header, sizeof header) != ssize_t(sizeof header))
    return false;
  // The header names the last byte, so the size is one more: 2047 means 2048 bytes, and such a
  // table at sector 3 needs a file of at least 4 sectors. The 64-bit 1 keeps the largest value
  // from wrapping to 0.
  const uint64_t size = Be32(header + 4) + uint64_t(1);
  // libdvdread subtracts the header from the stated length unchecked
  if (size < sizeof header || offset + size > uint64_t(blocks) * DVD_VIDEO_LB_LEN) return false;
  if (!contents) return true;
  std::vector<uint8_t> table(size);
  // Reading the header moved the position, so the table is sought again and read from its first
  // byte.
  return dvdread::DVDFileSeek(file.get(), int32_t(offset)) == int32_t(offset) &&
         dvdread::DVDReadBytes(file.get(), table.data(), table.size()) == ssize_t(table.size()) &&
         contents(table.data(), table.size());
}

// In the information file and in its backup copy alike: the library reads
// the copy when the file fails.
bool TableFits(dvd_reader_t* reader, int titleSet, uint32_t sector, TContentsCheck contents = nullptr) {
  bool opened = false;
  for (dvd_read_domain_t domain : {DVD_READ_INFO_FILE, DVD_READ_INFO_BACKUP_FILE}) {
    TDvdFile file(dvdread::DVDOpenFile(reader, titleSet, domain));
    if (!file) continue;
    opened = true;
    // One bad copy is enough to refuse the table, as it is not known here which copy the library
    // will read. A copy that does not open is skipped, but at least one must open.
    if (!TableFitsIn(file, sector, contents)) return false;
  }
  return opened;
}

// Each half of the byte is a decimal digit: 0x59 gives 59, not 89.
int Bcd(uint8_t v) { return (v >> 4) * 10 + (v & 0x0f); }

double Seconds(const dvd_time_t& t) {
  // the two high bits of frame_u give the frame rate: 1 = 25, 3 = 29.97
  const int rate = (t.frame_u & 0xc0) >> 6;
  // With other rate bits the frames are left out and whole seconds remain.
  const double fps = rate == 1 ? 25.0 : rate == 3 ? 30000.0 / 1001.0 : 0;
  double s = Bcd(t.hour) * 3600.0 + Bcd(t.minute) * 60.0 + Bcd(t.second);
  // For 01:30:15 with frame_u 0x52 the rate bits are 1 and the frames 12, so the result is 5415 +
  // 12 / 25 = 5415.48 seconds.
  if (fps > 0) s += Bcd(t.frame_u & 0x3f) / fps;
  return s;
}

// The two letters sit in the high and the low byte: 0x656E is "en". Anything but two small letters
// gives an empty code, which LanguageName turns into "Unknown".
std::string LanguageCode(uint16_t code) {
  const char a = char(code >> 8), b = char(code & 0xff);
  if (a < 'a' || a > 'z' || b < 'a' || b > 'z') return std::string();
  return std::string{a, b};
}

std::string LanguageName(const std::string& code) {
  static const std::map<std::string, const char*> names = {
      {"ar", "Arabic"},     {"cs", "Czech"},   {"da", "Dansk"},    {"de", "Deutsch"},   {"el", "Greek"},
      {"en", "English"},    {"es", "Espanol"}, {"fi", "Suomi"},    {"fr", "Francais"},  {"he", "Hebrew"},
      {"hi", "Hindi"},      {"hu", "Magyar"},  {"it", "Italiano"}, {"ja", "Japanese"},  {"ko", "Korean"},
      {"nl", "Nederlands"}, {"no", "Norsk"},   {"pl", "Polish"},   {"pt", "Portugues"}, {"ru", "Russian"},
      {"sv", "Svenska"},    {"th", "Thai"},    {"tr", "Turkish"},  {"zh", "Chinese"},
  };
  auto it = names.find(code);
  if (it != names.end()) return it->second;
  // A code missing from the table is shown as it is.
  return code.empty() ? std::string("Unknown") : code;
}

const char* AudioFormatName(int format) {
  static const char* const names[8] = {"ac3", "?", "mpeg1", "mpeg2", "lpcm", "sdds", "dts", "?"};
  // The mask keeps the index inside the eight names whatever the value.
  return names[format & 7];
}

// The first stream number of a format, to which Title adds the stream's own number. Both MPEG
// formats share one range; a format without a case here starts from 0.
int AudioIdBase(int format) {
  switch (format) {
    case 0: return 0x80;
    case 2:
    case 3: return 0xC0;
    case 4: return 0xA0;
    case 6: return 0x88;
    default: return 0;
  }
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return s;
}

}  // namespace

// Holds the library's handles and the lock for them. It lives on the heap behind a unique_ptr, so
// the address of Log given to the library stays the same when the pointer moves into the DVDDisc.
struct DVDDisc::TState {
  std::string Log;
  dvd_reader_t* Reader = nullptr;
  TIfo Vmg;
  mutable std::mutex Lock;
  mutable std::map<int, TIfo> Vts;  // title set -> its tables, opened on first use
  std::map<int, TDvdFile> Vobs;

  // Files and tables were opened through the reader and must be closed before it. Log is still
  // alive at that point, as members are destroyed after this body.
  ~TState() {
    Vobs.clear();
    Vts.clear();
    Vmg.reset();
    if (Reader) dvdread::DVDClose(Reader);
  }

  // The tables of a title set; null when they cannot be read.
  ifo_handle_t* TitleSet(int vts) const {
    if (vts < 1 || vts > Vmg->vmgi_mat->vmg_nr_of_title_sets) return nullptr;
    auto it = Vts.find(vts);
    // A title set that cannot be read is kept as null too, so later calls fail at once without
    // going back to the disc. The caller holds Lock.
    if (it == Vts.end()) it = Vts.emplace(vts, OpenTitleSet(vts)).first;
    return it->second.get();
  }

  // Only the tables read here are loaded, one by one: a table that fails to
  // read is dropped before ifoClose sees it, since libdvdread's failure
  // paths can leave it half freed.
  TIfo OpenTitleSet(int vts) const {
    TIfo ifo(dvdread::ifoOpenVTSI(Reader, vts));
    if (!ifo || !ifo->vtsi_mat) return nullptr;
    // Both tables are measured before the library loads either. The chain table also has its
    // contents checked, because its inner offsets are followed on loading.
    if (!TableFits(Reader, vts, ifo->vtsi_mat->vts_ptt_srpt) ||
        !TableFits(Reader, vts, ifo->vtsi_mat->vts_pgcit, ProgramChainsFit))
      return nullptr;
    if (!dvdread::ifoRead_VTS_PTT_SRPT(ifo.get())) {
      ifo->vts_ptt_srpt = nullptr;
      return nullptr;
    }
    if (!dvdread::ifoRead_PGCIT(ifo.get())) {
      ifo->vts_pgcit = nullptr;
      return nullptr;
    }
    return ifo;
  }

  const title_info_t* TitleInfo(int index) const {
    const tt_srpt_t* tt = Vmg->tt_srpt;
    // The index counts from 0 and is checked against the stored count, so callers may pass any
    // number.
    if (!tt || index < 0 || index >= tt->nr_of_srpts || !tt->title) return nullptr;
    return &tt->title[index];
  }

  // The program chain and program number that start chapter (0-based) of a
  // title; null when the tables point nowhere.
  const pgc_t* Chapter(const title_info_t& info, ifo_handle_t* ifo, int chapter, int& program) const {
    const vts_ptt_srpt_t* srpt = ifo->vts_ptt_srpt;
    if (info.vts_ttn < 1 || info.vts_ttn > srpt->nr_of_srpts || !srpt->title) return nullptr;
    // Title, chain and program numbers in the tables count from 1 and the arrays from 0, so each
    // is checked for its range and then lowered by one.
    const ttu_t& ttu = srpt->title[info.vts_ttn - 1];
    if (chapter < 0 || chapter >= ttu.nr_of_ptts || !ttu.ptt) return nullptr;
    const ptt_info_t& ptt = ttu.ptt[chapter];
    const pgcit_t* pgcit = ifo->vts_pgcit;
    if (ptt.pgcn < 1 || ptt.pgcn > pgcit->nr_of_pgci_srp || !pgcit->pgci_srp) return nullptr;
    const pgc_t* pgc = pgcit->pgci_srp[ptt.pgcn - 1].pgc;
    // A chain without a program map or cells is refused here, so callers may pass a returned chain
    // and program straight to ProgramCells and read cell_playback.
    if (!pgc || !pgc->program_map || !pgc->cell_playback || ptt.pgn < 1 || ptt.pgn > pgc->nr_of_programs)
      return nullptr;
    program = ptt.pgn;
    return pgc;
  }

  // Cells [first, last) of a program of the chain, 0-based; false when the
  // program map is out of order or points past the cells.
  static bool ProgramCells(const pgc_t& pgc, int program, int& first, int& last) {
    // With the map 1, 4, 6 and 7 cells, program 2 gives [3, 5), while program 3, being the last,
    // runs to the cell count and gives [5, 7).
    first = pgc.program_map[program - 1] - 1;
    last = program < pgc.nr_of_programs ? pgc.program_map[program] - 1 : pgc.nr_of_cells;
    return first >= 0 && first < last && last <= pgc.nr_of_cells;
  }
};

DVDDisc::DVDDisc(std::unique_ptr<TState> state) : FState(std::move(state)) {
  // Relies on Open, which returns before this point when the title table is missing.
  FTitleCount = FState->Vmg->tt_srpt->nr_of_srpts;
}

// Defined here, where TState is complete, as the unique_ptr needs that to delete it.
DVDDisc::~DVDDisc() = default;

std::unique_ptr<DVDDisc> DVDDisc::Open(const std::string& location, std::string& error) {
  error.clear();
  if (location.empty()) {
    error = "no disc location";
    return nullptr;
  }
  struct stat st;
  // Asked first so that a wrong path is reported with the system's reason rather than the
  // library's.
  if (::stat(location.c_str(), &st) != 0) {
    error = location + ": " + std::strerror(errno);
    return nullptr;
  }
  if (!dvdread::Loaded()) {
    error = "cannot load " QV_DVDREAD_SONAME;
    return nullptr;
  }
  auto state = std::make_unique<TState>();
  static const dvd_logger_cb logger = {LogLine};
  state->Reader = dvdread::DVDOpen2(&state->Log, &logger, location.c_str());
  if (!state->Reader) {
    error = "cannot open " + location + (state->Log.empty() ? std::string() : ": " + state->Log);
    return nullptr;
  }
  state->Vmg.reset(dvdread::ifoOpenVMGI(state->Reader));
  // The table is measured before it is loaded. If either step fails the pointer is cleared, and
  // the test below reports the disc as unreadable.
  if (state->Vmg && state->Vmg->vmgi_mat &&
      (!TableFits(state->Reader, 0, state->Vmg->vmgi_mat->tt_srpt) || !dvdread::ifoRead_TT_SRPT(state->Vmg.get())))
    state->Vmg->tt_srpt = nullptr;
  if (!state->Vmg || !state->Vmg->vmgi_mat || !state->Vmg->tt_srpt) {
    error = location + " holds no readable DVD-Video title table";
    return nullptr;
  }
  return std::unique_ptr<DVDDisc>(new DVDDisc(std::move(state)));
}

bool DVDDisc::Title(int index, TDVDTitle& title) const {
  // Cleared before any check, so old values do not survive a failure. After False the title may
  // still be partly filled.
  title = TDVDTitle();
  std::lock_guard<std::mutex> guard(FState->Lock);
  const title_info_t* info = FState->TitleInfo(index);
  if (!info) return false;
  ifo_handle_t* ifo = FState->TitleSet(info->title_set_nr);
  if (!ifo) return false;
  title.TitleSet = info->title_set_nr;
  title.Angles = info->nr_of_angles;
  int program = 0;
  const pgc_t* first = FState->Chapter(*info, ifo, 0, program);
  if (!first) return false;
  // The length is the one stated by the chain in which the first chapter starts, not the sum of
  // the chapters.
  title.Seconds = Seconds(first->playback_time);

  // Chapter has just accepted this title with chapter 0, so the index and the array are known to
  // be good.
  const int chapters = ifo->vts_ptt_srpt->title[info->vts_ttn - 1].nr_of_ptts;
  for (int c = 0; c < chapters; ++c) {
    const pgc_t* pgc = FState->Chapter(*info, ifo, c, program);
    int from = 0, to = 0;
    // One chapter that points nowhere fails the whole title.
    if (!pgc || !TState::ProgramCells(*pgc, program, from, to)) return false;
    double s = 0;
    for (int cell = from; cell < to; ++cell) s += Seconds(pgc->cell_playback[cell].playback_time);
    title.ChapterSeconds.push_back(s);
  }
  title.ChapterCount = chapters;

  const vtsi_mat_t* mat = ifo->vtsi_mat;
  const int audioCount = std::min<int>(mat->nr_of_vts_audio_streams, 8);
  for (int i = 0; i < audioCount; ++i) {
    const audio_attr_t& a = mat->vts_audio_attr[i];
    TDVDAudioStream s;
    // the chain's control word says which stream of the format this one is
    const uint16_t control = first->audio_control[i];
    // With the top bit set, three bits of the high byte give the number: 0x8100 gives 1, so an ac3
    // stream becomes 0x81. Otherwise the position in the list serves.
    const int number = (control & 0x8000) ? (control >> 8) & 7 : i;
    s.StreamID = AudioIdBase(a.audio_format) + number;
    s.Format = AudioFormatName(a.audio_format);
    // The disc stores the channel count less one.
    s.Channels = a.channels + 1;
    s.SampleRate = a.sample_frequency == 1 ? 96000 : 48000;
    s.Language = a.lang_type == 1 ? LanguageCode(a.lang_code) : std::string();
    s.Description = LanguageName(s.Language) + ", " + Upper(s.Format) + " " + std::to_string(s.Channels) + "ch";
    title.Audio.push_back(s);
  }
  const int subCount = std::min<int>(mat->nr_of_vts_subp_streams, 32);
  for (int i = 0; i < subCount; ++i) {
    const subp_attr_t& a = mat->vts_subp_attr[i];
    TDVDSubtitleStream s;
    const uint32_t control = first->subp_control[i];
    // The same idea with five bits for up to 32 streams: 0x83000000 gives 3 and the stream 0x23.
    const int number = (control & 0x80000000u) ? (control >> 24) & 0x1f : i;
    s.StreamID = 0x20 + number;
    s.Language = a.type == 1 ? LanguageCode(a.lang_code) : std::string();
    s.Description = LanguageName(s.Language);
    title.Subtitles.push_back(s);
  }
  return true;
}

// The title index counts from 0, the chapters from 1 with both ends included. Cells come in
// playing order; after False the list may hold those found before the failure.
bool DVDDisc::ChapterCells(int index, int fromChapter, int toChapter, std::vector<TDVDCell>& cells) const {
  cells.clear();
  std::lock_guard<std::mutex> guard(FState->Lock);
  const title_info_t* info = FState->TitleInfo(index);
  if (!info || fromChapter < 1 || fromChapter > toChapter) return false;
  ifo_handle_t* ifo = FState->TitleSet(info->title_set_nr);
  if (!ifo) return false;
  // A toChapter past the last one is not cut down: Chapter returns null for it and the call fails.
  for (int c = fromChapter - 1; c < toChapter; ++c) {
    int program = 0, from = 0, to = 0;
    const pgc_t* pgc = FState->Chapter(*info, ifo, c, program);
    if (!pgc || !TState::ProgramCells(*pgc, program, from, to)) return false;
    for (int cell = from; cell < to; ++cell) {
      const cell_playback_t& p = pgc->cell_playback[cell];
      // of an angle block only the first angle plays
      if (p.block_mode != BLOCK_MODE_NOT_IN_BLOCK && p.block_mode != BLOCK_MODE_FIRST_CELL) continue;
      // A range that ends before it starts would make a wrong sector count for whoever reads it,
      // so the call fails instead.
      if (p.last_sector < p.first_sector) return false;
      cells.push_back({p.first_sector, p.last_sector, Seconds(p.playback_time)});
    }
  }
  return !cells.empty();
}

// The size in sectors of a title set's video files, opened on first use and kept. A file that
// cannot be opened is kept as null and gives 0 on each call.
uint32_t DVDDisc::TitleSetSectors(int titleSet) {
  std::lock_guard<std::mutex> guard(FState->Lock);
  auto it = FState->Vobs.find(titleSet);
  if (it == FState->Vobs.end())
    it = FState->Vobs.emplace(titleSet, TDvdFile(dvdread::DVDOpenFile(FState->Reader, titleSet, DVD_READ_TITLE_VOBS)))
             .first;
  if (!it->second) return 0;
  const ssize_t n = dvdread::DVDFileSize(it->second.get());
  return n > 0 ? uint32_t(n) : 0;
}

int DVDDisc::ReadSectors(int titleSet, uint32_t sector, int count, unsigned char* buffer) {
  // Must run before the guard below: it takes the same lock, which a thread cannot take twice. It
  // also opens the file, and a size above 0 means that the handle used below is not null.
  const uint32_t size = TitleSetSectors(titleSet);
  if (count <= 0 || sector >= size) return 0;
  // A read over the end is shortened: sector 990 with a count of 32 in 1000 sectors reads 10. The
  // sum is made in 64 bits so that it cannot wrap.
  if (uint64_t(sector) + uint64_t(count) > size) count = int(size - sector);
  std::lock_guard<std::mutex> guard(FState->Lock);
  // The buffer must have room for count sectors of 2048 bytes. The result is the number of sectors
  // read, which may be less than asked, or -1 on failure.
  const ssize_t n = dvdread::DVDReadBlocks(FState->Vobs[titleSet].get(), int(sector), size_t(count), buffer);
  return n < 0 ? -1 : int(n);
}
