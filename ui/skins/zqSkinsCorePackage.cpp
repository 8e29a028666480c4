// Packages: several single-skin streams behind one header, each behind its
// size, so that a list of the skins reads their details only.

#include "core/Strings.h"
#include "ui/skins/zqSkinsCore.h"

QV_CLASS_IMPL(TzqSkinBinaryWriter, TObject)
QV_CLASS_IMPL(TzqSkinBinaryReader, TObject)

// ---- details alone -------------------------------------------------------------

bool TzqSkinDetails::LoadFromStream(TStream* AStream) {
  FDataOffset = AStream->Position();
  double version = 0;
  if (!zqSkinsCore::ReadSkinHeader(AStream, version)) return false;
  if (version >= 1.04) {
    ReadData(AStream, version);
  } else {
    // Older streams keep display name, group and icons among the skin's
    // properties and elements: the whole skin is read to find them.
    TzqSkin skin;
    AStream->SetPosition(FDataOffset);
    skin.LoadFromStream(AStream);
    const Int64 offset = FDataOffset;
    Assign(skin.Details());
    FDataOffset = offset;
  }
  return true;
}

// ---- the skin as a package -----------------------------------------------------

bool TzqSkin::LoadFromBinaryStream(TStream* AStream) {
  TzqSkinBinaryReader reader(AStream);
  return reader.LoadSkin(this, 0);
}

void TzqSkin::SaveToBinaryStream(TStream* AStream) {
  TzqSkinBinaryWriter writer(AStream);
  writer.AddSkin(this);
}

bool TzqSkin::LoadFromBinaryFile(const String& AFileName) {
  TFileStream stream(AFileName, fmOpenRead | fmShareDenyNone);
  return LoadFromBinaryStream(&stream);
}

void TzqSkin::SaveToBinaryFile(const String& AFileName) {
  TFileStream stream(AFileName, fmCreate);
  SaveToBinaryStream(&stream);
}

// ---- TzqSkinBinaryWriter -------------------------------------------------------

TzqSkinBinaryWriter::TzqSkinBinaryWriter(TStream* AStream) : FStream(AStream), FHeaderOffset(AStream->Position()) {
  zqSkinsCore::WriteSkinHeader(FStream);
  zqSkinsCore::WriteInteger(FStream, 0);
}

TzqSkinBinaryWriter::~TzqSkinBinaryWriter() {
  FStream->SetPosition(FHeaderOffset);
  zqSkinsCore::WriteSkinHeader(FStream);
  zqSkinsCore::WriteInteger(FStream, FCount);
}

void TzqSkinBinaryWriter::AddSkin(TzqSkin* ASkin) {
  ++FCount;
  const Int64 start = FStream->Position();
  zqSkinsCore::WriteInteger(FStream, 0);
  ASkin->SaveToStream(FStream);
  const Int64 size = FStream->Position() - start - 4;
  FStream->SetPosition(start);
  zqSkinsCore::WriteInteger(FStream, Integer(size));
  FStream->SetPosition(start + 4 + size);
}

// ---- TzqSkinBinaryReader -------------------------------------------------------

TzqSkinBinaryReader::TzqSkinBinaryReader(TStream* AStream) : FStream(AStream) { ReadSkinsInfo(); }

TzqSkinBinaryReader::~TzqSkinBinaryReader() = default;

void TzqSkinBinaryReader::ReadSkinsInfo() {
  const Int64 start = FStream->Position();
  if (ReadPackage()) return;
  FStream->SetPosition(start);
  ReadSkinDetails();
}

bool TzqSkinBinaryReader::ReadPackage() {
  double version = 0;
  if (!zqSkinsCore::ReadSkinHeader(FStream, version)) return false;
  Integer count = 0;
  if (FStream->Read(&count, 4) != 4) return false;
  for (Integer i = 0; i < count; ++i) {
    Integer size = 0;
    if (FStream->Read(&size, 4) != 4) return false;
    const Int64 start = FStream->Position();
    // An entry must lie inside the stream: a size that points elsewhere
    // could make the same bytes be listed again and again.
    if (size < 0 || start + size > FStream->Size()) return false;
    if (!ReadSkinDetails()) return false;
    FStream->SetPosition(start + size);
  }
  return true;
}

bool TzqSkinBinaryReader::ReadSkinDetails() {
  auto details = std::make_unique<TzqSkinDetails>();
  try {
    if (!details->LoadFromStream(FStream)) return false;
  } catch (const Exception&) {
    // Bytes that are not a skin list nothing; loading such a skin reports why.
    return false;
  }
  FSkins.push_back(std::move(details));
  return true;
}

String TzqSkinBinaryReader::GetSkinName(Integer AIndex) const { return GetSkinDetails(AIndex)->Name(); }

String TzqSkinBinaryReader::GetSkinDisplayName(Integer AIndex) const { return GetSkinDetails(AIndex)->DisplayName(); }

Int64 TzqSkinBinaryReader::GetSkinOffset(Integer AIndex) const { return GetSkinDetails(AIndex)->DataOffset(); }

Integer TzqSkinBinaryReader::IndexOfSkin(const String& AName) const {
  for (Integer i = 0; i < Count(); ++i)
    if (SameText(GetSkinName(i), AName)) return i;
  return -1;
}

bool TzqSkinBinaryReader::LoadSkin(TzqSkin* ASkin, Integer AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return false;
  FStream->SetPosition(GetSkinOffset(AIndex));
  ASkin->LoadFromStream(FStream);
  return true;
}

bool TzqSkinBinaryReader::LoadSkin(TzqSkin* ASkin, const String& AName) {
  return LoadSkin(ASkin, AName.empty() ? 0 : IndexOfSkin(AName));
}
