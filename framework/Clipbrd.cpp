// The framework's clipboard over the platform's: text, bitmaps, and other
// graphics in the framework's picture format.

#include "framework/Clipbrd.h"

#include <cstring>
#include <memory>

#include "core/Streams.h"
#include "core/Utf.h"
#include "framework/Graphics.h"
#include "platform/WinCtrl.h"
#include "platform/WinGdi.h"

QV_CLASS_IMPL(TClipboard, TPersistent)

namespace ClipbrdUnit {

std::unique_ptr<TClipboard> Instance;

// Puts bytes under a format as a movable block.
void PutBytes(UINT AFormat, const void* AData, size_t ASize) {
  // SetClipboardData takes the block over once it succeeds, so the GlobalFree at the end covers
  // the refused case alone. Freeing it after success would destroy memory that the system now
  // owns.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, ASize);
  if (!block) return;
  if (void* p = GlobalLock(block)) {
    if (ASize) std::memcpy(p, AData, ASize);
    GlobalUnlock(block);
  }
  if (!SetClipboardData(AFormat, block)) GlobalFree(block);
}

}  // namespace ClipbrdUnit

using namespace ClipbrdUnit;

TClipboard* Clipboard() {
  if (!Instance) Instance = std::make_unique<TClipboard>();
  return Instance.get();
}

Word CF_PICTURE() {
  // Registering the same name again yields the same number within a session, so two programs built
  // on the framework can exchange pictures. The static keeps the result after the first call.
  static const Word format = Word(RegisterClipboardFormat(u"Quenvar Picture"));
  return format;
}

void TClipboard::Open() {
  // The count goes up first and the platform call is made on the step from 0 to 1, so an Open
  // inside another Open is mere counting.
  if (FOpenCount++ == 0) OpenClipboard(nullptr);
}

void TClipboard::Close() {
  // An unmatched Close is ignored, which keeps the count from going below zero and spoiling the
  // next Open.
  if (FOpenCount == 0) return;
  if (--FOpenCount == 0) CloseClipboard();
}

void TClipboard::Clear() {
  Open();
  EmptyClipboard();
  Close();
}

bool TClipboard::HasFormat(Word AFormat) { return IsClipboardFormatAvailable(AFormat); }

String TClipboard::AsText() {
  String text;
  qvCtl::ClipboardText(text);
  return text;
}

void TClipboard::SetAsText(const String& Value) { qvCtl::SetClipboardText(Value); }

void TClipboard::PutGraphic(TGraphic* AGraphic) {
  if (!dynamic_cast<TBitmap*>(AGraphic)) {
    TMemoryStream stream;
    const String name = AGraphic->ClassName();
    const UTF8String utf8 = StringToUTF8(name);
    // The name's length travels in one byte, so at most 255 bytes of it are written. The block is
    // that byte, the name, then the graphic's stream data, and ReadPicture takes it apart in the
    // same order.
    const Byte length = Byte(std::min<size_t>(utf8.size(), 255));
    stream.Write(&length, 1);
    stream.Write(utf8.data(), length);
    AGraphic->SaveToStream(&stream);
    PutBytes(CF_PICTURE(), stream.Memory(), size_t(stream.Size()));
  }
  // Every picture can be pasted as the graphic renders itself for the
  // clipboard (a bitmap).
  Word format = 0;
  uintptr_t data = 0;
  HPALETTE palette = nullptr;
  AGraphic->SaveToClipboardFormat(format, data, palette);
  if (!data) return;
  if (!SetClipboardData(format, reinterpret_cast<void*>(data)) && format == CF_BITMAP)
    DeleteObject(reinterpret_cast<HBITMAP>(data));
}

void TClipboard::Assign(TPersistent* Source) {
  TGraphic* graphic = nullptr;
  if (auto* picture = dynamic_cast<TPicture*>(Source))
    graphic = picture->Graphic();
  else
    graphic = dynamic_cast<TGraphic*>(Source);
  if (!graphic) {
    TPersistent::Assign(Source);
    return;
  }
  Open();
  EmptyClipboard();
  // An empty graphic adds nothing, but the clipboard has been emptied by then, so the old contents
  // are gone either way.
  if (!graphic->Empty()) PutGraphic(graphic);
  Close();
}

bool TClipboard::ReadBitmap(TBitmap* ABitmap) {
  auto handle = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
  if (!handle) return false;
  ABitmap->LoadFromClipboardFormat(CF_BITMAP, reinterpret_cast<uintptr_t>(handle), nullptr);
  return true;
}

bool TClipboard::ReadPicture(TPicture* APicture) {
  HGLOBAL block = GetClipboardData(CF_PICTURE());
  if (!block) return false;
  const size_t size = GlobalSize(block);
  const auto* bytes = static_cast<const Byte*>(GlobalLock(block));
  bool done = false;
  // The length byte comes from outside and is checked against the block before the name is read.
  // In a block of 10 bytes a length of 9 just fits, with no stream data left; a length of 10 needs
  // 11 bytes and is refused.
  if (bytes && size > 0 && size_t(bytes[0]) + 1 <= size) {
    const String name = UTF8ToString(std::string_view(reinterpret_cast<const char*>(bytes + 1), bytes[0]));
    TClass cls = GetClass(name);
    if (cls && cls->InheritsFrom(TGraphic::StaticClass())) {
      try {
        std::unique_ptr<TGraphic> graphic(CreateGraphic(cls));
        TMemoryStream stream;
        stream.Write(bytes + 1 + bytes[0], Integer(size - 1 - bytes[0]));
        stream.SetPosition(0);
        graphic->LoadFromStream(&stream);
        // The picture is touched only after the stream has loaded, so a failed load leaves it as
        // it was and AssignTo goes on to the bitmap.
        APicture->TakeGraphic(std::move(graphic));
        done = true;
      } catch (const Exception&) {
        done = false;
      }
    }
  }
  GlobalUnlock(block);
  return done;
}

void TClipboard::AssignTo(TPersistent* Dest) {
  if (auto* picture = dynamic_cast<TPicture*>(Dest)) {
    Open();
    // The framework's own format is tried first because PutGraphic also supplies the graphic's own
    // rendering; taking a bitmap first would lose the graphic's class. With neither present the
    // picture is emptied.
    if (!ReadPicture(picture)) {
      // Read once, into the bitmap the picture keeps.
      auto bitmap = std::make_unique<TBitmap>();
      if (ReadBitmap(bitmap.get()))
        picture->TakeGraphic(std::move(bitmap));
      else
        picture->SetGraphic(nullptr);
    }
    Close();
    return;
  }
  if (auto* bitmap = dynamic_cast<TBitmap*>(Dest)) {
    Open();
    ReadBitmap(bitmap);
    Close();
    return;
  }
  TPersistent::AssignTo(Dest);
}
