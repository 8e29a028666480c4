// Sounds: PCM WAV files played on the audio device (ALSA, loaded by name)
// on a thread of their own; system sounds and beeps are silent.

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include "core/DynLib.h"
#include "core/Files.h"
#include "core/Streams.h"
#include "platform/shell/ShellPrivate.h"
#include "platform/shell/Wave.h"

namespace qvShell {

namespace {
// Reads a WAV file, checks and cuts it down to whole PCM frames, and plays it either on the
// calling thread or on a single background thread. A sink, when set, receives the parsed sound in
// place of the device. Starting a sound first stops the one before: a shared stop flag is raised,
// the playing loop sees it between chunks, and the thread is joined before the flag is lowered. A
// lock guards the thread object, not the playing itself.
uint32_t U32(const char* p) {
  auto b = reinterpret_cast<const uint8_t*>(p);
  return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}
// Going through uint8_t keeps bytes above 0x7F from being sign-extended: 0x44 0xAC gives 0xAC44,
// which is 44100. The caller makes sure that both bytes exist.
uint16_t U16(const char* p) {
  auto b = reinterpret_cast<const uint8_t*>(p);
  return uint16_t(b[0] | (b[1] << 8));
}
}  // namespace

bool ParseWave(const std::string& bytes, TWaveFormat& format, std::string& data) {
  format = TWaveFormat();
  data.clear();
  // Twelve bytes hold "RIFF", a size and "WAVE". The size is not looked at; the length of bytes
  // sets the limits below.
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return false;
  bool haveFormat = false;
  size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const std::string id = bytes.substr(pos, 4);
    const uint64_t size = U32(bytes.data() + pos + 4);
    const size_t body = pos + 8;
    const size_t available = bytes.size() - body;
    if (id == "fmt ") {
      // The fields read below end at byte 16 of the chunk, so a shorter one is refused before any
      // of them is touched.
      if (size < 16 || size > available) return false;
      const char* f = bytes.data() + body;
      uint16_t tag = U16(f);
      if (tag == 0xFFFE && size >= 40) tag = U16(f + 24);  // extensible: the sub-format's first word
      format.Channels = U16(f + 2);
      // Capped so that a rate above the signed range cannot turn negative in Integer.
      format.SamplesPerSec = Integer(std::min<uint32_t>(U32(f + 4), 0x7FFFFFFF));
      format.BitsPerSample = U16(f + 14);
      const bool bitsOk = format.BitsPerSample == 8 || format.BitsPerSample == 16 || format.BitsPerSample == 24 ||
                          format.BitsPerSample == 32;
      if (tag != 1 || format.Channels < 1 || format.Channels > 8 || format.SamplesPerSec < 1 || !bitsOk) return false;
      haveFormat = true;
    } else if (id == "data") {
      // The frame size comes from the format, so a "data" chunk ahead of "fmt " cannot be cut into
      // frames.
      if (!haveFormat) return false;
      // A size larger than what is left is cut to the bytes present, so a file that ends early
      // still plays as far as it goes.
      data = bytes.substr(body, size_t(std::min<uint64_t>(size, available)));
      const size_t frame = size_t(format.Channels) * size_t(format.BitsPerSample / 8);
      // Drops a broken last frame: 16-bit stereo has frames of 4 bytes, so 10 bytes become 8. The
      // format check keeps frame above 0.
      data.resize(data.size() - data.size() % frame);
      return true;
    }
    if (size > available) return false;
    // Steps over a chunk: one with 3 bytes of content moves pos by 8 + 3 + 1 = 12.
    pos = body + size_t(size) + (size & 1);  // chunks are padded to even sizes
  }
  return false;
}

namespace {

// ---- ALSA, bound by name: absent libraries and devices are silence ----------
using snd_pcm_t = void;
using TOpen = int (*)(snd_pcm_t**, const char*, int, int);
using TSetParams = int (*)(snd_pcm_t*, int, int, unsigned, unsigned, int, unsigned);
using TWrite = long (*)(snd_pcm_t*, const void*, unsigned long);
using TRecover = int (*)(snd_pcm_t*, int, int);
using TDrain = int (*)(snd_pcm_t*);
using TClose = int (*)(snd_pcm_t*);
using TErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using TSetErrorHandler = int (*)(TErrorHandler);

// Takes the place of ALSA's default handler, which prints its errors to stderr.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

struct TAlsa {
  TOpen Open = nullptr;
  TSetParams SetParams = nullptr;
  TWrite Write = nullptr;
  TRecover Recover = nullptr;
  TDrain Drain = nullptr;
  TDrain Drop = nullptr;
  TClose Close = nullptr;
  bool Loaded = false;
};

// The lookup runs once, on first use, and its outcome is kept, so a library that was missing then
// stays missing for the whole run.
const TAlsa& Alsa() {
  static TAlsa alsa = [] {
    TAlsa a;
    HMODULE lib = LoadLibrary(u"libasound.so.2");
    if (!lib) return a;
    a.Open = reinterpret_cast<TOpen>(GetProcAddress(lib, "snd_pcm_open"));
    a.SetParams = reinterpret_cast<TSetParams>(GetProcAddress(lib, "snd_pcm_set_params"));
    a.Write = reinterpret_cast<TWrite>(GetProcAddress(lib, "snd_pcm_writei"));
    a.Recover = reinterpret_cast<TRecover>(GetProcAddress(lib, "snd_pcm_recover"));
    a.Drain = reinterpret_cast<TDrain>(GetProcAddress(lib, "snd_pcm_drain"));
    a.Drop = reinterpret_cast<TDrain>(GetProcAddress(lib, "snd_pcm_drop"));
    a.Close = reinterpret_cast<TClose>(GetProcAddress(lib, "snd_pcm_close"));
    if (auto setHandler = reinterpret_cast<TSetErrorHandler>(GetProcAddress(lib, "snd_lib_error_set_handler")))
      setHandler(&QuietAlsa);
    // The error handler is left out on purpose of this test: playing works without it, but not
    // without any of these seven.
    a.Loaded = a.Open && a.SetParams && a.Write && a.Recover && a.Drain && a.Drop && a.Close;
    return a;
  }();
  return alsa;
}

std::atomic<bool> gStop{false};
// Guards gPlayer. Play must not take it, because StopSound and WaitForSound hold it while they
// join the thread that runs Play.
std::mutex gPlayLock;
TSoundSink gSink;
// A sound still playing when the program ends is stopped and waited for, so
// that its thread never outlives what it uses.
struct TPlayerThread {
  std::thread Thread;
  ~TPlayerThread() {
    if (Thread.joinable()) {
      gStop = true;
      Thread.join();
    }
  }
};
// Declared after gStop and gSink, so it is destroyed before them and the thread is joined while
// both still exist.
TPlayerThread gPlayerThread;
std::thread& gPlayer = gPlayerThread.Thread;

void PlayOnDevice(const TWaveFormat& format, const std::string& data) {
  const TAlsa& a = Alsa();
  if (!a.Loaded) return;
  snd_pcm_t* pcm = nullptr;
  if (a.Open(&pcm, "default", 0 /* playback */, 0) < 0 || !pcm) return;
  // little-endian formats: U8 1, S16 2, S24_3LE 32, S32 10
  const int fmt = format.BitsPerSample == 8 ? 1 : format.BitsPerSample == 16 ? 2 : format.BitsPerSample == 24 ? 32 : 10;
  if (a.SetParams(pcm, fmt, 3 /* interleaved */, unsigned(format.Channels), unsigned(format.SamplesPerSec), 1, 500000) <
      0) {
    a.Close(pcm);
    return;
  }
  const size_t frame = size_t(format.Channels) * size_t(format.BitsPerSample / 8);
  // At 44100 frames a second this is 4411 frames. The added 1 keeps the chunk above 0 for rates
  // below 10, where the loop would otherwise make no progress.
  const size_t chunk = size_t(format.SamplesPerSec) / 10 + 1;  // a tenth of a second, so that a stop is heard soon
  size_t done = 0;
  const size_t frames = data.size() / frame;
  while (done < frames && !gStop) {
    const size_t n = std::min(chunk, frames - done);
    long w = a.Write(pcm, data.data() + done * frame, n);
    // Write counts frames and returns a negative error, such as after an underrun. When Recover
    // succeeds, w becomes 0 and the same chunk is tried again; when it fails, playing ends.
    if (w < 0) w = a.Recover(pcm, int(w), 1) < 0 ? -1 : 0;
    if (w < 0) break;
    done += size_t(w);
  }
  // Drop throws away what the device still holds, so a stop takes effect at once; Drain waits
  // until the rest has been heard.
  if (gStop)
    a.Drop(pcm);
  else
    a.Drain(pcm);
  a.Close(pcm);
}

void Play(const TWaveFormat& format, const std::string& data) {
  if (gSink)
    gSink(format, data);
  else
    PlayOnDevice(format, data);
}

void StopSound() {
  std::lock_guard<std::mutex> g(gPlayLock);
  if (gPlayer.joinable()) {
    gStop = true;
    gPlayer.join();
  }
  // Lowered only after the join: earlier, the old thread could miss the stop, and left raised it
  // would end the next sound before its first chunk.
  gStop = false;
}

}  // namespace

void SetSoundSink(const TSoundSink& sink) {
  // The player thread reads gSink without a lock, so it has to be finished before the sink is
  // replaced.
  StopSound();
  gSink = sink;
}

// Lets the sound play to its end, unlike StopSound, since gStop is not raised.
void WaitForSound() {
  std::lock_guard<std::mutex> g(gPlayLock);
  if (gPlayer.joinable()) gPlayer.join();
}

void ResetSoundsForTests() {
  StopSound();
  gSink = nullptr;
}

}  // namespace qvShell

BOOL sndPlaySound(LPCWSTR soundName, UINT flags) {
  // Comes before every check, so even a call that then fails with FALSE has ended the sound before
  // it.
  qvShell::StopSound();
  if (!soundName || !*soundName) return TRUE;
  if (flags & SND_ALIAS) return TRUE;  // the system's sounds are silent here
  const String name(soundName);
  if (!FileExists(name)) return FALSE;
  std::string bytes;
  try {
    TFileStream f(name, fmOpenRead | fmShareDenyNone);
    // The limit is 64 MiB, 67108864 bytes, which also keeps the cast to Integer below in range.
    if (f.Size() > (Int64(64) << 20)) return FALSE;  // not a sound a program plays on a click
    bytes.resize(size_t(f.Size()));
    if (!bytes.empty()) f.ReadBuffer(bytes.data(), Integer(bytes.size()));
  } catch (...) {
    // A sound that cannot be read is not played: the caller hears FALSE.
    return FALSE;
  }
  qvShell::TWaveFormat format;
  std::string data;
  if (!qvShell::ParseWave(bytes, format, data)) return FALSE;
  if (!(flags & SND_ASYNC)) {
    qvShell::Play(format, data);
    return TRUE;
  }
  std::lock_guard<std::mutex> g(qvShell::gPlayLock);
  // The thread gets its own format and data because the locals here are gone once the call
  // returns. Assigning to a thread that is still joinable would end the program, so StopSound must
  // have joined the last one.
  qvShell::gPlayer = std::thread([format, data = std::move(data)] { qvShell::Play(format, data); });
  return TRUE;
}

BOOL PlaySound(LPCWSTR sound, HMODULE, UINT flags) {
  if (!sound) {
    qvShell::StopSound();
    return TRUE;
  }
  // With SND_MEMORY or SND_RESOURCE the pointer need not be a file name, so it must not reach the
  // code that reads it as a string. A sound already playing goes on.
  if (flags & (SND_ALIAS | SND_RESOURCE | SND_MEMORY)) return TRUE;
  return sndPlaySound(sound, flags);
}

namespace {
// Counts up for the whole run and is not set back, so a test should compare the count before and
// after.
std::atomic<Integer> gMessageBeeps{0};
}  // namespace

Integer qvShell::MessageBeepCount() { return gMessageBeeps.load(); }

BOOL MessageBeep(UINT) {
  ++gMessageBeeps;
  return TRUE;
}
