#pragma once
// Fading between two looks of an element (a button turning hot and cooling
// down): one process-wide fader runs every fade from one 10 ms timer,
// redrawing the element with blends of its normal and hot images. Without
// the imaging library, or on a screen of 16 bits per pixel or less, nothing
// fades. Main thread only.

#include <memory>

#include "core/Lists.h"
#include "platform/WinTypes.h"
#include "ui/foundation/cxClasses.h"

class TcxBitmap;
class TTimer;
class TzqGPImage;
class TzqFader;

enum TzqFadingState { fsFadeIn, fsFadeOut };
enum TzqFaderAnimationState { fasDefault, fasEnabled, fasDisabled };

// An element that can fade.
class IzqFadingObject {
 public:
  virtual ~IzqFadingObject() = default;
  virtual bool CanFade() = 0;
  // Repaints the element; called for every new frame.
  virtual void RedrawFadingElement() = 0;
  // Two new 32-bit bitmaps of the normal and the hot look; the fader frees them.
  virtual void PrepareFadingImages(TcxBitmap*& AFadeOutImage, TcxBitmap*& AFadeInImage) = 0;
};

// Optional: lets an element change the frame counts and delays of its fades.
class IzqFadingParameters {
 public:
  virtual ~IzqFadingParameters() = default;
  virtual void GetFadingParameters(Integer& AFadeInFrameCount, Integer& AFadeInFrameDelay, Integer& AFadeOutFrameCount,
                                   Integer& AFadeOutFrameDelay) = 0;
};

// One running fade.
class TzqFadingElement : public TcxIUnknownObject {
  QV_CLASS(TzqFadingElement, TcxIUnknownObject)
 public:
  // Takes the two bitmaps' pictures (not the bitmaps).
  TzqFadingElement(TzqFader* AOwner, TObject* AElement, TzqFadingState AState, TcxBitmap* AFadeOutImage,
                   TcxBitmap* AFadeInImage, Integer AFadeInAnimationFrameCount, Integer AFadeInAnimationFrameDelay,
                   Integer AFadeOutAnimationFrameCount, Integer AFadeOutAnimationFrameDelay);
  ~TzqFadingElement() override;

  // The current frame stretched into R; False when there is none.
  bool DrawImage(HDC DC, const TRect& R);
  // Shows the final look and frees the element.
  void Finalize();

  TObject* Element() const { return FElement; }
  TzqFadingState State() const { return FState; }
  // Turning back keeps the progress made so far.
  void SetState(TzqFadingState Value);
  Integer Stage() const { return FStage; }
  TzqGPImage* FadingWorkImage() const { return FFadingWorkImage.get(); }
  // Takes the image; a new one makes the element redraw.
  void SetFadingWorkImage(TzqGPImage* Value);

 private:
  friend class TzqFader;
  void Initialize();
  void Tick();
  Integer FrameCount() const;
  void ResetDelay();

  TzqFader* FOwner;
  TObject* FElement;
  IzqFadingObject* FFadingObject;
  std::unique_ptr<TzqGPImage> FFadeOutImage, FFadeInImage, FFadingWorkImage;
  Integer FFadeInAnimationFrameCount, FFadeInAnimationFrameDelay;
  Integer FFadeOutAnimationFrameCount, FFadeOutAnimationFrameDelay;
  Integer FFadingDelayCount = 1, FFadingDelayIndex = 0;
  Integer FStage = 0;
  TzqFadingState FState;
  bool FFinalizing = false;
};

// The running fades; clearing frees them.
class TzqFadingList : public TList {
  QV_CLASS(TzqFadingList, TList)
 public:
  ~TzqFadingList() override;
  void Clear() override;
  TzqFadingElement* Items(Integer AIndex) const { return static_cast<TzqFadingElement*>(TList::Items(AIndex)); }
};

class TzqFader : public TObject {
  QV_CLASS(TzqFader, TObject)
 public:
  TzqFader();
  ~TzqFader() override;

  void FadeIn(TObject* AObject) { Fade(AObject, fsFadeIn); }
  void FadeOut(TObject* AObject) { Fade(AObject, fsFadeOut); }
  void Fade(TObject* AObject, TzqFadingState AState);
  // Owns and frees both bitmaps whatever happens.
  void Fade(TObject* AObject, TzqFadingState AState, TcxBitmap* AImage1, TcxBitmap* AImage2);
  bool Find(TObject* AObject, TzqFadingElement*& AFadingElement) const;
  bool Contains(TObject* AObject) const;
  bool DrawFadeImage(TObject* AObject, HDC DC, const TRect& R);
  // Destroying frees the fade at once without drawing; else it finishes.
  void Remove(TObject* AObject, bool ADestroying = false);
  void Clear();

  Integer MaxAnimationCount() const { return FMaxAnimationCount; }
  // Kept to 0..20.
  void SetMaxAnimationCount(Integer Value);
  TzqFaderAnimationState State() const { return FState; }
  void SetState(TzqFaderAnimationState Value) { FState = Value; }
  bool Active() const;
  bool IsReady() const;
  TzqFadingList* List() { return &FList; }
  // Whether the 10 ms timer runs.
  bool TimerEnabled() const;

 private:
  friend class TzqFadingElement;
  bool Qualifies(TObject* AObject, IzqFadingObject*& AIntf) const;
  void ValidateQueue();
  void DoTimer(TObject* Sender);
  void ElementDestroyed(TzqFadingElement* AElement);

  TzqFadingList FList;
  Integer FMaxAnimationCount = 10;
  TzqFaderAnimationState FState = fasDefault;
  std::unique_ptr<TTimer> FTimer;
  bool FClearing = false;
};

// A ready implementation for elements to derive from.
class TzqFadingObjectHelper : public TcxIUnknownObject, public IzqFadingObject {
  QV_CLASS(TzqFadingObjectHelper, TcxIUnknownObject)
 public:
  bool CanFade() override { return false; }
  void RedrawFadingElement() override {}
  void PrepareFadingImages(TcxBitmap*& AFadeOutImage, TcxBitmap*& AFadeInImage) override {
    (void)AFadeOutImage;
    (void)AFadeInImage;
  }
  bool DrawImage(HDC DC, const TRect& R);
  // No fade of this helper runs.
  bool IsEmpty() const;
};

namespace zqFading {

// The process-wide fader: made at the unit's start, freed at its end.
TzqFader* GetFader();
// Also enters the imaging units; a second call does nothing.
void RegisterUnit();

}  // namespace zqFading
