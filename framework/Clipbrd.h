#pragma once
// The clipboard as the framework's controls use it: formats, text, and
// pictures. A bitmap travels as CF_BITMAP; any other graphic also travels in
// the framework's own picture format (its class name and its stream data),
// so that it comes back as the same kind of graphic.

#include "core/Classes.h"
#include "core/Types.h"

class TPicture;
class TBitmap;
class TGraphic;

class TClipboard : public TPersistent {
  QV_CLASS(TClipboard, TPersistent)
 public:
  // Opens nest: the clipboard closes with the last Close.
  void Open();
  void Close();
  void Clear();
  bool HasFormat(Word AFormat);
  String AsText();
  void SetAsText(const String& Value);
  // From a picture, a graphic or a bitmap; anything else raises the assign error.
  void Assign(TPersistent* Source) override;

 protected:
  // Into a picture or a bitmap.
  void AssignTo(TPersistent* Dest) override;

 private:
  void PutGraphic(TGraphic* AGraphic);
  bool ReadBitmap(TBitmap* ABitmap);
  bool ReadPicture(TPicture* APicture);
  Integer FOpenCount = 0;
};

// The process-wide clipboard.
TClipboard* Clipboard();
// The framework's picture format, registered on first use.
Word CF_PICTURE();
