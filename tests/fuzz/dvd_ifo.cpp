// fuzz-links: media
// The DVD disc tables: any bytes as a disc's VIDEO_TS.IFO and its first
// title set's VTS_01_0.IFO (split at the first "|VTS|"), opened as a folder
// and every title and its chapters' cells read. A damaged table must give a
// reason or an unusable title, never a read outside the tables.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "media/dvd/DVDDisc.h"

namespace {
namespace fs = std::filesystem;

fs::path Folder() { return fs::temp_directory_path() / ("qv-fuzz-dvd-" + std::to_string(getpid())); }

void Write(const fs::path& AFile, std::string_view ABytes) {
  std::ofstream(AFile, std::ios::binary | std::ios::trunc).write(ABytes.data(), std::streamsize(ABytes.size()));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fs::create_directories(Folder() / "VIDEO_TS");
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(Folder(), ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t split = bytes.find("|VTS|");
  const std::string_view vmg = bytes.substr(0, split);
  const std::string_view vts = split == std::string_view::npos ? std::string_view() : bytes.substr(split + 5);
  const fs::path dir = Folder() / "VIDEO_TS";
  // The backups hold the same tables, as a disc's do.
  Write(dir / "VIDEO_TS.IFO", vmg);
  Write(dir / "VIDEO_TS.BUP", vmg);
  Write(dir / "VTS_01_0.IFO", vts);
  Write(dir / "VTS_01_0.BUP", vts);
  std::string error;
  std::unique_ptr<DVDDisc> disc = DVDDisc::Open(Folder().string(), error);
  if (!disc) {
    if (error.empty()) std::abort();
    return 0;
  }
  for (int i = 0; i < disc->TitleCount() && i < 16; ++i) {
    TDVDTitle title;
    if (!disc->Title(i, title)) continue;
    if (title.ChapterCount < 0 || int(title.ChapterSeconds.size()) != title.ChapterCount || title.Audio.size() > 8 ||
        title.Subtitles.size() > 32)
      std::abort();
    std::vector<TDVDCell> cells;
    disc->ChapterCells(i, 1, title.ChapterCount, cells);
    for (int c = 1; c <= title.ChapterCount && c <= 4; ++c) disc->ChapterCells(i, c, c, cells);
    disc->ChapterCells(i, 0, title.ChapterCount + 1, cells);
  }
  disc->Title(disc->TitleCount(), *std::make_unique<TDVDTitle>());
  return 0;
}
