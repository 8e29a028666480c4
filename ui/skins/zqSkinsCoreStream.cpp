// The single-skin stream, both ways, with the import of streams older than
// 1.04, and the window stream through which embedded pictures are read.

#include <cstring>

#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/Utf.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/zqGDIPlusClasses.h"
#include "ui/skins/zqSkinsCore.h"

// A view of one byte range of another stream, with positions counted from the start of that range.
// It keeps no position of its own but uses the source's, so nothing else may move the source while
// the window is being read.
QV_CLASS_IMPL(TzqSkinPartStream, TStream)

namespace {

constexpr char kSkinStreamMagic[6] = {'z', 'q', 'S', 'k', 'i', 'n'};

Int64 SkinStreamBytesLeft(TStream* AStream) {
  const Int64 left = AStream->Size() - AStream->Position();
  return left > 0 ? left : 0;
}

// Outside bytes name the sizes: a size the stream cannot hold is refused
// before anything is allocated for it, as a stream that ends early is.
void SkinStreamCheckLeft(TStream* AStream, Int64 ABytes) {
  if (ABytes < 0 || ABytes > SkinStreamBytesLeft(AStream)) throw EReadError(u"Stream read error");
}

// Every list entry takes at least the 4 bytes of a string length.
Integer SkinStreamReadCount(TStream* AStream) {
  // A count of 1000 with 3999 bytes left raises, for at least 4000 are needed. Zero and negative
  // counts pass, and the callers' loops then run no times.
  const Integer count = zqSkinsCore::ReadInteger(AStream);
  if (count > 0) SkinStreamCheckLeft(AStream, Int64(count) * 4);
  return count;
}

}  // namespace

// ---- module routines ---------------------------------------------------------

namespace zqSkinsCore {

Integer ReadInteger(TStream* AStream) {
  Integer value;
  AStream->ReadBuffer(&value, 4);
  return value;
}

void WriteInteger(TStream* AStream, Integer AValue) { AStream->WriteBuffer(&AValue, 4); }

Byte ReadByte(TStream* AStream) {
  Byte value;
  AStream->ReadBuffer(&value, 1);
  return value;
}

// A 4-byte length in bytes, then the bytes without a terminator: "Skin" takes 8 bytes, the length
// 4 and four characters.
AnsiString ReadAnsiString(TStream* AStream) {
  const Integer count = ReadInteger(AStream);
  SkinStreamCheckLeft(AStream, count);
  AnsiString result(size_t(count), '\0');
  if (count > 0) AStream->ReadBuffer(result.data(), count);
  return result;
}

void WriteAnsiString(TStream* AStream, const AnsiString& AValue) {
  WriteInteger(AStream, Integer(AValue.size()));
  if (!AValue.empty()) AStream->WriteBuffer(AValue.data(), Integer(AValue.size()));
}

String ReadString(TStream* AStream) { return AnsiToString(ReadAnsiString(AStream)); }
void WriteString(TStream* AStream, const String& AValue) { WriteAnsiString(AStream, StringToAnsi(AValue)); }

// The count is in UTF-16 units, so 5 is followed by 10 bytes. A negative count gives an empty
// string here, where ReadAnsiString raises.
String ReadWideString(TStream* AStream) {
  const Integer count = ReadInteger(AStream);
  if (count <= 0) return String();
  SkinStreamCheckLeft(AStream, Int64(count) * 2);
  String result(size_t(count), u'\0');
  AStream->ReadBuffer(result.data(), count * 2);
  return result;
}

void WriteWideString(TStream* AStream, const String& AValue) {
  WriteInteger(AStream, Integer(AValue.size()));
  if (!AValue.empty()) AStream->WriteBuffer(AValue.data(), Integer(AValue.size() * 2));
}

void ReadRect(TStream* AStream, TcxRect* ARect) {
  TRect r;
  r.Left = ReadInteger(AStream);
  r.Top = ReadInteger(AStream);
  r.Right = ReadInteger(AStream);
  r.Bottom = ReadInteger(AStream);
  ARect->SetRect(r);
}

void WriteRect(TStream* AStream, TcxRect* ARect) {
  const TRect r = ARect->Rect();
  WriteInteger(AStream, r.Left);
  WriteInteger(AStream, r.Top);
  WriteInteger(AStream, r.Right);
  WriteInteger(AStream, r.Bottom);
}

void ReadPngImage(TStream* AStream, TzqPNGImage* AImage) {
  const Integer size = ReadInteger(AStream);
  if (size <= 0) {
    AImage->Clear();
    return;
  }
  SkinStreamCheckLeft(AStream, size);
  const Int64 start = AStream->Position();
  // Runs however the image reader leaves, by return or by exception, and whatever part of its data
  // it consumed: with start 100 and size 40 the next field is read from 140.
  auto behind = ScopeExit([&] { AStream->SetPosition(start + size); });
  TzqSkinPartStream part(AStream, start, size);
  AImage->LoadFromStream(&part);
}

void WritePngImage(TStream* AStream, TzqPNGImage* AImage) {
  if (AImage->Empty()) {
    WriteInteger(AStream, 0);
    return;
  }
  TMemoryStream data;
  AImage->SaveToStream(&data);
  WriteInteger(AStream, Integer(data.Size()));
  if (data.Size() > 0) AStream->WriteBuffer(data.Memory(), Integer(data.Size()));
}

// The 18 bytes are 4 that are not looked at, the 6 of the magic and an 8-byte double at offset 10,
// taken with memcpy because it may not be aligned there. The position is not restored on failure;
// a caller that wants to try the bytes another way has to set it back, as ReadSkinsInfo does.
bool ReadSkinHeader(TStream* AStream, double& AVersion) {
  unsigned char header[18];
  if (AStream->Read(header, 18) != 18) return false;
  std::memcpy(&AVersion, header + 10, 8);
  return std::memcmp(header + 4, kSkinStreamMagic, 6) == 0 && AVersion >= 1.0;
}

void WriteSkinHeader(TStream* AStream) {
  unsigned char header[18] = {};
  std::memcpy(header + 4, kSkinStreamMagic, 6);
  // WriteData puts out the fields of 1.04 without a condition, so this constant must be 1.04 or
  // higher; otherwise ReadData would skip them and the length of the display name would be taken
  // for the number of colours.
  const double version = SkinStreamVersion;
  std::memcpy(header + 10, &version, 8);
  AStream->WriteBuffer(header, 18);
}

}  // namespace zqSkinsCore

// ---- TzqSkinPartStream -------------------------------------------------------

TzqSkinPartStream::TzqSkinPartStream(TStream* ASource, Int64 APosStart, Int64 ASize)
    : FSource(ASource), FPosStart(APosStart), FPosEnd(APosStart + ASize) {}

Integer TzqSkinPartStream::Read(void* buffer, Integer count) {
  // Never beyond the window: what follows belongs to the next field.
  const Int64 left = FPosEnd - FSource->Position();
  if (left <= 0) return 0;
  // With a window of 100 to 140 and the source at 130, a request for 20 bytes reads 10.
  return FSource->Read(buffer, Integer(std::min<Int64>(count, left)));
}

Integer TzqSkinPartStream::Write(const void* buffer, Integer count) {
  const Integer written = FSource->Write(buffer, count);
  FPosEnd = FSource->Position();
  return written;
}

// Offsets and the result count from the window's start, the source's positions do not. In a window
// of 100 to 140, -10 from soEnd gives the target 130 and returns 30, and 500 from soBeginning is
// held at 140 and returns 40.
Int64 TzqSkinPartStream::Seek(Int64 offset, TSeekOrigin origin) {
  Int64 target = offset;
  switch (origin) {
    case soBeginning: target += FPosStart; break;
    case soCurrent: target += FSource->Position(); break;
    case soEnd: target += FPosEnd; break;
  }
  target = std::min(std::max(target, FPosStart), FPosEnd);
  FSource->SetPosition(target);
  return target - FPosStart;
}

// ---- lists -------------------------------------------------------------------

void TzqSkinProperties::DataRead(TStream* AStream) {
  BeginUpdate();
  // The guard ends the update also when a read raises; without it the list would stay in its
  // update state.
  auto done = ScopeExit([this] { EndUpdate(); });
  const Integer count = SkinStreamReadCount(AStream);
  for (Integer i = 0; i < count; ++i) {
    // An entry is a class name, a property name and a value whose layout that class knows, so the
    // object has to exist before its value can be read.
    const TClass propertyClass = FindClass(zqSkinsCore::ReadString(AStream));
    const String name = zqSkinsCore::ReadString(AStream);
    Add(name, propertyClass)->ReadValue(AStream);
  }
}

void TzqSkinProperties::DataWrite(TStream* AStream) {
  zqSkinsCore::WriteInteger(AStream, Count());
  for (Integer i = 0; i < Count(); ++i) Items(i)->WriteEntry(AStream);
}

void TzqSkinColors::DataRead(TStream* AStream) {
  BeginUpdate();
  auto done = ScopeExit([this] { EndUpdate(); });
  const Integer count = SkinStreamReadCount(AStream);
  for (Integer i = 0; i < count; ++i) {
    zqSkinsCore::ReadAnsiString(AStream);  // always "TzqSkinColor"
    const String name = zqSkinsCore::ReadString(AStream);
    // The name is read in a statement of its own: C++ leaves the order of arguments open, and the
    // integer could otherwise be read before it.
    Add(name, zqSkinsCore::ReadInteger(AStream));
  }
}

void TzqSkinControlGroups::DataRead(TStream* AStream, double AVersion) {
  BeginUpdate();
  auto done = ScopeExit([this] { EndUpdate(); });
  const Integer count = SkinStreamReadCount(AStream);
  for (Integer i = 0; i < count; ++i) Add(zqSkinsCore::ReadString(AStream))->ReadContent(AStream, AVersion);
}

void TzqSkinControlGroups::DataWrite(TStream* AStream) {
  zqSkinsCore::WriteInteger(AStream, Count());
  for (Integer i = 0; i < Count(); ++i) {
    zqSkinsCore::WriteString(AStream, Items(i)->Name());
    Items(i)->WriteContent(AStream);
  }
}

// Elements carry no class name on the stream, unlike properties: each is made as a TzqSkinElement.
// The version is handed down because TzqSkinImage::ReadData depends on it.
void TzqSkinElements::DataRead(TStream* AStream, double AVersion) {
  BeginUpdate();
  auto done = ScopeExit([this] { EndUpdate(); });
  const Integer count = SkinStreamReadCount(AStream);
  for (Integer i = 0; i < count; ++i)
    Add(zqSkinsCore::ReadString(AStream), TzqSkinElement::StaticClass())->ReadBinaryData(AStream, AVersion);
}

void TzqSkinElements::DataWrite(TStream* AStream) {
  zqSkinsCore::WriteInteger(AStream, Count());
  for (Integer i = 0; i < Count(); ++i) {
    zqSkinsCore::WriteString(AStream, Items(i)->Name());
    Items(i)->WriteBinaryData(AStream);
  }
}

// ---- groups, elements, images ------------------------------------------------

void TzqSkinControlGroup::ReadContent(TStream* AStream, double AVersion) {
  FElements->DataRead(AStream, AVersion);
  FProperties->DataRead(AStream);
}

void TzqSkinControlGroup::WriteContent(TStream* AStream) {
  FElements->DataWrite(AStream);
  FProperties->DataWrite(AStream);
}

void TzqSkinElement::ReadBinaryData(TStream* AStream, double AVersion) {
  // The colour is applied last, through its setter, so that the flag follows it.
  const TColor color = zqSkinsCore::ReadInteger(AStream);
  // No field carries a tag or a length, so order and width must match WriteBinaryData; one byte
  // more or less shifts everything behind it.
  SetAlpha(zqSkinsCore::ReadByte(AStream));
  SetImageCount(zqSkinsCore::ReadInteger(AStream));
  zqSkinsCore::ReadRect(AStream, FContentOffset.get());
  FGlyph->ReadData(AStream, AVersion);
  FImage->ReadData(AStream, AVersion);
  FBorders->ReadValue(AStream);
  SetColor(color);
  SetTextColor(zqSkinsCore::ReadInteger(AStream));
  TSize minSize;
  minSize.cx = zqSkinsCore::ReadInteger(AStream);
  minSize.cy = zqSkinsCore::ReadInteger(AStream);
  FMinSize->SetSize(minSize);
  FProperties->DataRead(AStream);
}

void TzqSkinElement::WriteBinaryData(TStream* AStream) {
  zqSkinsCore::WriteInteger(AStream, FColor);
  AStream->WriteBuffer(&FAlpha, 1);
  zqSkinsCore::WriteInteger(AStream, FImageCount);
  zqSkinsCore::WriteRect(AStream, FContentOffset.get());
  FGlyph->WriteData(AStream);
  FImage->WriteData(AStream);
  FBorders->WriteValue(AStream);
  zqSkinsCore::WriteInteger(AStream, FTextColor);
  zqSkinsCore::WriteInteger(AStream, FMinSize->Width());
  zqSkinsCore::WriteInteger(AStream, FMinSize->Height());
  FProperties->DataWrite(AStream);
}

void TzqSkinImage::ReadData(TStream* AStream, double AVersion) {
  zqSkinsCore::ReadRect(AStream, FMargins.get());
  SetImageLayout(zqSkinsCore::ReadByte(AStream) == 1 ? ilVertical : ilHorizontal);
  Word states;
  AStream->ReadBuffer(&states, 2);
  SetStates(states);
  const Byte stretch = zqSkinsCore::ReadByte(AStream);
  // A byte above smNoResize names no known mode and falls back to smStretch, so it is not stored
  // as an enum value.
  SetStretch(stretch <= smNoResize ? TzqSkinStretchMode(stretch) : smStretch);
  // Older streams lack these 9 bytes, two colours of 4 and the mode; reading them anyway would eat
  // the size and the start of the picture. The gradient setters are then not called and the values
  // stay as they were.
  if (AVersion >= 1.02) {
    SetGradientBeginColor(zqSkinsCore::ReadInteger(AStream));
    SetGradientEndColor(zqSkinsCore::ReadInteger(AStream));
    const Byte mode = zqSkinsCore::ReadByte(AStream);
    SetGradient(mode <= gmBackwardDiagonal ? TzqSkinGradientMode(mode) : gmHorizontal);
  }
  zqSkinsCore::ReadPngImage(AStream, FTexture.get());
  // The texture was filled directly and not through a setter, so the flag has to be raised here.
  FIsDirty = true;
}

void TzqSkinImage::WriteData(TStream* AStream) {
  zqSkinsCore::WriteRect(AStream, FMargins.get());
  const Byte layout = Byte(FImageLayout), stretch = Byte(FStretch), gradient = Byte(FGradient);
  AStream->WriteBuffer(&layout, 1);
  AStream->WriteBuffer(&FStates, 2);
  AStream->WriteBuffer(&stretch, 1);
  zqSkinsCore::WriteInteger(AStream, FGradientBeginColor);
  zqSkinsCore::WriteInteger(AStream, FGradientEndColor);
  AStream->WriteBuffer(&gradient, 1);
  zqSkinsCore::WritePngImage(AStream, FTexture.get());
}

// ---- details -----------------------------------------------------------------

void TzqSkinDetails::ReadData(TStream* AStream, double AVersion) {
  BeginUpdate();
  auto done = ScopeExit([this] { EndUpdate(); });
  // Streams older than 1.04 set the name alone below, so without this the texts of the skin loaded
  // before could remain.
  Clear();
  SetName(zqSkinsCore::ReadString(AStream));
  if (AVersion >= 1.04) {
    SetDisplayName(zqSkinsCore::ReadString(AStream));
    SetGroupName(zqSkinsCore::ReadString(AStream));
    SetNotes(zqSkinsCore::ReadWideString(AStream));
    zqSkinsCore::ReadPngImage(AStream, FIcons[sis16].get());
    zqSkinsCore::ReadPngImage(AStream, FIcons[sis48].get());
  }
  // Runs for every version: an icon that is missing on the stream or stored empty is replaced
  // through ResetIcon.
  for (TzqSkinIconSize size : {sis16, sis48})
    if (FIcons[size]->Empty()) ResetIcon(size);
}

void TzqSkinDetails::WriteData(TStream* AStream) {
  zqSkinsCore::WriteString(AStream, FName);
  zqSkinsCore::WriteString(AStream, FDisplayName);
  zqSkinsCore::WriteString(AStream, FGroupName);
  zqSkinsCore::WriteWideString(AStream, FNotes);
  zqSkinsCore::WritePngImage(AStream, FIcons[sis16].get());
  zqSkinsCore::WritePngImage(AStream, FIcons[sis48].get());
}

// ---- the skin ----------------------------------------------------------------

void TzqSkin::LoadFromStream(TStream* AStream) {
  // Without GDI+ nothing is read and nothing is raised: the skin keeps its contents and the stream
  // its position.
  if (!zqSkinsCore::IsGdiPlusAvailable()) return;
  double version = 0;
  // Raised before Clear, so bytes without a valid header leave the loaded skin as it is.
  if (!zqSkinsCore::ReadSkinHeader(AStream, version)) throw EzqSkin(u"Invalid stream format");
  BeginUpdate();
  auto done = ScopeExit([this] { EndUpdate(); });
  Clear();
  FDetails->ReadData(AStream, version);
  FColors->DataRead(AStream);
  FProperties->DataRead(AStream);
  FGroups->DataRead(AStream, version);
  // Has to come last, since it looks in the properties and groups just read.
  if (version < 1.04) ImportLegacyDetails();
}

void TzqSkin::SaveToStream(TStream* AStream) {
  zqSkinsCore::WriteSkinHeader(AStream);
  FDetails->WriteData(AStream);
  FColors->DataWrite(AStream);
  FProperties->DataWrite(AStream);
  FGroups->DataWrite(AStream);
}

void TzqSkin::LoadFromFile(const String& AFileName) {
  TFileStream stream(AFileName, fmOpenRead | fmShareDenyNone);
  LoadFromStream(&stream);
}

void TzqSkin::SaveToFile(const String& AFileName) {
  TFileStream stream(AFileName, fmCreate);
  SaveToStream(&stream);
}

// Moves what older streams kept elsewhere into the details: two string properties and the pictures
// of two elements in the group "Common". Whatever is moved is deleted at its old place, so that a
// later save writes it once.
void TzqSkin::ImportLegacyDetails() {
  BeginUpdate();
  auto done = ScopeExit([this] { EndUpdate(); });
  struct TLegacyText {
    const char16_t* PropertyName;
    void (TzqSkinDetails::*Setter)(const String&);
  };
  for (const TLegacyText& text : {TLegacyText{u"DisplayName", &TzqSkinDetails::SetDisplayName},
                                  TLegacyText{u"SkinGroupName", &TzqSkinDetails::SetGroupName}}) {
    if (TzqSkinProperty* p = GetPropertyByName(text.PropertyName)) {
      auto* value = dynamic_cast<TzqSkinStringProperty*>(p);
      if (!value) throw EInvalidCast(u"Invalid class typecast");
      (FDetails.get()->*text.Setter)(value->Value());
      DeleteProperty(p);
    } else {
      (FDetails.get()->*text.Setter)(text.Setter == &TzqSkinDetails::SetDisplayName ? Name() : u"Custom Skins");
    }
  }
  TzqSkinControlGroup* common = GetGroupByName(u"Common");
  if (!common) return;
  for (TzqSkinIconSize size : {sis16, sis48}) {
    TzqSkinElement* element = common->GetElementByName(size == sis16 ? u"SkinIcon" : u"SkinIconLarge");
    if (!element || element->Image()->Texture()->Empty())
      FDetails->ResetIcon(size);
    else
      FDetails->GetIcon(size)->Assign(element->Image()->Texture());
    // Removed after Assign, which still reads the element's texture; an element with an empty
    // picture goes as well.
    if (element) common->RemoveElement(element);
  }
}
