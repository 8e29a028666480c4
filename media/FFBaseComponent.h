#pragma once
// The common base of the media engine's components and the types they share.

#include "core/Classes.h"
#include "core/Events.h"
#include "core/Sets.h"

using TPathFileName = String;

enum TSeekFlag { sfBackward, sfByte, sfAny, sfFrame };
using TSeekFlags = TSet<TSeekFlag>;

// Raised after a file is opened and before its streams are probed; the
// context is the format library's context of that file.
using TBeforeFindStreamInfoEvent = TClosure<void(TObject* Sender, void* AFormatContext)>;

// The base of the encoder, decoder, player, logger and frame-output adapter.
class TFFBaseComponent : public TComponent {
  QV_CLASS(TFFBaseComponent, TComponent)
 public:
  explicit TFFBaseComponent(TComponent* AOwner = nullptr);
  // Lets go of the media libraries the component held, leaving them loaded.
  ~TFFBaseComponent() override;

  const String& About() const { return FAbout; }
  void SetAbout(const String& value) { FAbout = value; }
  const String& Version() const { return FVersion; }
  // Read only: a form that names a version (the one it was saved with)
  // still loads, and the component keeps its own.
  void SetVersion(const String&) {}
  // A modal box: "About " and the class name without its first letter as
  // caption, the class name, " - Version " and Version as text.
  void ShowAbout();

 private:
  String FAbout;
  String FVersion;
};

namespace FFBaseComponent {
// The set as the format library's seek flags: backward 1, byte 2, any 4, frame 8.
Integer SeekFlagsToInt(const TSeekFlags& AFlags);
// The engine's version text, as the components report it.
extern const char16_t* const ComponentVersion;
}  // namespace FFBaseComponent
