/*
 * Runs cross-fades between an element's normal and hot pictures. Fade adds a TzqFadingElement to
 * the fader's list, or turns round the one already running for that object. The shared timer then
 * ticks the listed fades; each new frame is stored as the work image and announced through
 * RedrawFadingElement, and DrawFadeImage hands that picture to the painting code. A fade deletes
 * itself in Finalize, and its destructor reports to the fader, which drops it from the list and
 * stops the timer when none is left. Redraws can end other fades or the one being drawn, so object
 * links tell which still exist.
 */
#include "ui/foundation/zqFading.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/ScopeGuard.h"
#include "core/Units.h"
#include "framework/ExtCtrls.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqGDIPlusClasses.h"

QV_CLASS_IMPL(TzqFadingElement, TcxIUnknownObject)
QV_CLASS_IMPL(TzqFadingList, TList)
QV_CLASS_IMPL(TzqFader, TObject)
QV_CLASS_IMPL(TzqFadingObjectHelper, TcxIUnknownObject)

namespace {

// Defaults for elements that give no usable figures, with delays in milliseconds. A default
// fade-in takes 5 timer ticks (4 frames and a closing step, 1 tick each); a default fade-out takes
// 26 (12 frames and a closing step, 2 ticks each).
constexpr Integer kFadeInFrameCount = 4, kFadeInFrameDelay = 15;
constexpr Integer kFadeOutFrameCount = 12, kFadeOutFrameDelay = 20;
constexpr Integer kTimerInterval = 10;

// The ceiling of 32 keeps the alpha step in Tick at 8 or more, since 256 / 32 = 8. Replacing zero
// and negative counts also rules out a division by zero there.
Integer ValidFrameCount(Integer AValue, Integer ADefault) { return AValue <= 0 ? ADefault : std::min(AValue, 32); }
// A delay shorter than one timer tick gives the default instead of being raised to 10; 500 is cut
// to 300.
Integer ValidFrameDelay(Integer AValue, Integer ADefault) { return AValue < 10 ? ADefault : std::min(AValue, 300); }

}  // namespace

// ---- TzqFadingElement ------------------------------------------------------------

TzqFadingElement::TzqFadingElement(TzqFader* AOwner, TObject* AElement, TzqFadingState AState, TcxBitmap* AFadeOutImage,
                                   TcxBitmap* AFadeInImage, Integer AFadeInAnimationFrameCount,
                                   Integer AFadeInAnimationFrameDelay, Integer AFadeOutAnimationFrameCount,
                                   Integer AFadeOutAnimationFrameDelay)
    : FOwner(AOwner),
      FElement(AElement),
      FFadingObject(dynamic_cast<IzqFadingObject*>(AElement)),
      FFadeOutImage(std::make_unique<TzqPNGImage>(AFadeOutImage)),
      FFadeInImage(std::make_unique<TzqPNGImage>(AFadeInImage)),
      FFadeInAnimationFrameCount(ValidFrameCount(AFadeInAnimationFrameCount, kFadeInFrameCount)),
      FFadeInAnimationFrameDelay(ValidFrameDelay(AFadeInAnimationFrameDelay, kFadeInFrameDelay)),
      FFadeOutAnimationFrameCount(ValidFrameCount(AFadeOutAnimationFrameCount, kFadeOutFrameCount)),
      FFadeOutAnimationFrameDelay(ValidFrameDelay(AFadeOutAnimationFrameDelay, kFadeOutFrameDelay)),
      FState(AState) {
  ResetDelay();
  Initialize();
}

TzqFadingElement::~TzqFadingElement() {
  // Links are cleared first, so that a Finalize or DoTimer further up the stack finds a null Ref
  // once the element is gone.
  ResetLinksToObject(this);
  if (FOwner) FOwner->ElementDestroyed(this);
}

void TzqFadingElement::ResetDelay() {
  const Integer delay = FState == fsFadeIn ? FFadeInAnimationFrameDelay : FFadeOutAnimationFrameDelay;
  // Whole timer ticks per frame, rounded down: 15 ms gives 1, 25 ms gives 2.
  FFadingDelayCount = std::max(delay / kTimerInterval, 1);
  FFadingDelayIndex = 0;
}

Integer TzqFadingElement::FrameCount() const {
  return FState == fsFadeIn ? FFadeInAnimationFrameCount : FFadeOutAnimationFrameCount;
}

void TzqFadingElement::Initialize() {
  // A fade starts from the look it leaves: hot for a fade-out, normal for a fade-in. The work
  // image is a clone because it is freed at the next frame, while both source pictures are needed
  // for later blends.
  SetFadingWorkImage((FState == fsFadeOut ? FFadeInImage : FFadeOutImage)->Clone());
}

// The final frame's redraw may end this fade itself (a fader cleared by a
// recalculating window, a removal): then it is not freed again here, and a
// finalization asked for meanwhile is this one.
void TzqFadingElement::Finalize() {
  if (FFinalizing) return;
  FFinalizing = true;
  // The link outlives the element, so after the redraw it can still tell whether this exists; no
  // member may be touched before that test.
  TcxObjectLink* link = CreateObjectLink(this);
  SetFadingWorkImage((FState == fsFadeOut ? FFadeOutImage : FFadeInImage)->Clone());
  const bool alive = link->Ref != nullptr;
  DestroyObjectLink(link);
  if (alive) delete this;
}

void TzqFadingElement::SetFadingWorkImage(TzqGPImage* Value) {
  FFadingWorkImage.reset(Value);
  // The redraw can delete this element, so nothing may follow it here, and callers must not use
  // members afterwards without checking a link.
  if (Value && FFadingObject) FFadingObject->RedrawFadingElement();
}

void TzqFadingElement::SetState(TzqFadingState Value) {
  if (Value == FState) return;
  // Carry the progress over so that the element turns back from where it is.
  const double done = FState == fsFadeOut ? double(FStage) / (FFadeOutAnimationFrameCount + 1)
                                          : double(FStage) / (FFadeInAnimationFrameCount + 1);
  const Integer frames = FState == fsFadeOut ? FFadeInAnimationFrameCount : FFadeOutAnimationFrameCount;
  // The share still to go in the old fade becomes the progress of the new one, measured in its own
  // frames. Turning a 12-frame fade-out at stage 6 into a 4-frame fade-in gives (1 - 6/13) * 4 =
  // 2.15, so stage 2.
  FStage = Integer(std::nearbyint((1 - done) * frames));
  FState = Value;
  ResetDelay();
}

bool TzqFadingElement::DrawImage(HDC DC, const TRect& R) {
  if (!FFadingWorkImage) return false;
  FFadingWorkImage->StretchDraw(DC, R, 255);
  return true;
}

void TzqFadingElement::Tick() {
  if (++FFadingDelayIndex < FFadingDelayCount) return;
  FFadingDelayIndex = 0;
  // The last blend stays up for one full delay before the final look replaces it. Finalize may
  // delete this, hence the return.
  if (FStage >= FrameCount()) {
    Finalize();
    return;
  }
  ++FStage;
  // Alpha grows towards the hot picture. With 4 frames a fade-in goes 64, 128, 192, 255, the last
  // capped from 256; with 12 frames a fade-out steps by 21, from 234 down to 3.
  const Integer alpha = FState == fsFadeIn ? std::min(255, (256 / FFadeInAnimationFrameCount) * FStage)
                                           : std::max(0, 255 - (256 / FFadeOutAnimationFrameCount) * FStage);
  SetFadingWorkImage(FFadeOutImage->MakeComposition(FFadeInImage.get(), Byte(alpha)));
}

// ---- TzqFadingList ----------------------------------------------------------------

TzqFadingList::~TzqFadingList() { Clear(); }

// The loop removes nothing itself: each element's destructor takes it out of the list through
// ElementDestroyed, and that is what ends the loop.
void TzqFadingList::Clear() {
  while (Count() > 0) delete Items(Count() - 1);
  TList::Clear();
}

// ---- TzqFader -----------------------------------------------------------------------

TzqFader::TzqFader() : FTimer(std::make_unique<TTimer>(nullptr)) {
  FTimer->SetEnabled(false);
  FTimer->SetInterval(kTimerInterval);
  FTimer->SetOnTimer(TNotifyEvent(this, &TzqFader::DoTimer));
}

TzqFader::~TzqFader() {
  // Elements call back into the fader while they are freed, so they must go while its members
  // still exist.
  Clear();
  FTimer.reset();
}

bool TzqFader::Active() const {
  switch (FState) {
    case fasEnabled: return true;
    case fasDisabled: return false;
    default: {
      // The default state follows the system's menu animation setting; a failed query counts as
      // off.
      BOOL animate = FALSE_;
      return SystemParametersInfo(SPI_GETMENUANIMATION, 0, &animate, 0) && animate;
    }
  }
}

bool TzqFader::IsReady() const {
  // This may load GDI+ on first use; passing false keeps a missing library silent.
  if (!Active() || !zqGDIPlusAPI::EnsureGdiPlus(false)) return false;
  HDC screen = GetDC(nullptr);
  const int bits = GetDeviceCaps(screen, BITSPIXEL);
  ReleaseDC(nullptr, screen);
  return bits > 16;
}

bool TzqFader::TimerEnabled() const { return FTimer->Enabled(); }

bool TzqFader::Qualifies(TObject* AObject, IzqFadingObject*& AIntf) const {
  // AIntf is set even when the answer is false, and is null for an object without the interface.
  AIntf = dynamic_cast<IzqFadingObject*>(AObject);
  return AIntf && IsReady() && AIntf->CanFade();
}

void TzqFader::Fade(TObject* AObject, TzqFadingState AState) {
  IzqFadingObject* intf;
  // Tested before the pictures are made, so none are prepared for an object that cannot fade. The
  // other overload tests again because it can be called directly.
  if (!Qualifies(AObject, intf)) return;
  TcxBitmap* normal = nullptr;
  TcxBitmap* hot = nullptr;
  intf->PrepareFadingImages(normal, hot);
  Fade(AObject, AState, normal, hot);
}

void TzqFader::Fade(TObject* AObject, TzqFadingState AState, TcxBitmap* AImage1, TcxBitmap* AImage2) {
  // Ownership is taken before any test, so each early return frees both bitmaps.
  const std::unique_ptr<TcxBitmap> normal(AImage1), hot(AImage2);
  IzqFadingObject* intf;
  if (!Qualifies(AObject, intf)) return;
  TzqFadingElement* element;
  // A running fade keeps its own pictures and just changes direction; the new bitmaps are dropped.
  if (Find(AObject, element)) {
    element->SetState(AState);
    return;
  }
  if (!normal || !hot || normal->Empty() || hot->Empty()) return;
  Integer inCount = kFadeInFrameCount, inDelay = kFadeInFrameDelay;
  Integer outCount = kFadeOutFrameCount, outDelay = kFadeOutFrameDelay;
  if (auto* parameters = dynamic_cast<IzqFadingParameters*>(AObject))
    parameters->GetFadingParameters(inCount, inDelay, outCount, outDelay);
  FList.Add(new TzqFadingElement(this, AObject, AState, normal.get(), hot.get(), inCount, inDelay, outCount, outDelay));
  // With a limit of 0 this finishes the new fade straight away, leaving the element in its final
  // look.
  ValidateQueue();
}

bool TzqFader::Find(TObject* AObject, TzqFadingElement*& AFadingElement) const {
  for (Integer i = 0; i < FList.Count(); ++i)
    if (FList.Items(i)->Element() == AObject) {
      AFadingElement = FList.Items(i);
      return true;
    }
  AFadingElement = nullptr;
  return false;
}

bool TzqFader::Contains(TObject* AObject) const {
  TzqFadingElement* element;
  return Find(AObject, element);
}

bool TzqFader::DrawFadeImage(TObject* AObject, HDC DC, const TRect& R) {
  TzqFadingElement* element;
  return Find(AObject, element) && element->DrawImage(DC, R);
}

void TzqFader::Remove(TObject* AObject, bool ADestroying) {
  TzqFadingElement* element;
  if (!Find(AObject, element)) return;
  // An object being destroyed must not be asked to redraw, which Finalize would do.
  if (ADestroying)
    delete element;
  else
    element->Finalize();
}

void TzqFader::Clear() {
  // Holds back ValidateQueue for each deleted fade; the one call after the loop settles the timer.
  FClearing = true;
  FList.Clear();
  FClearing = false;
  ValidateQueue();
}

void TzqFader::SetMaxAnimationCount(Integer Value) {
  Value = std::clamp(Value, 0, 20);
  if (Value == FMaxAnimationCount) return;
  FMaxAnimationCount = Value;
  ValidateQueue();
}

// A fade whose final redraw runs is leaving by itself: the limit counts the others.
void TzqFader::ValidateQueue() {
  // Finalize runs redraw code that may change the list, so each pass counts afresh instead of
  // keeping an index. New fades go to the end, so the first one found is the oldest: with a limit
  // of 10, an eleventh fade finishes the first.
  for (;;) {
    TzqFadingElement* oldest = nullptr;
    Integer running = 0;
    for (Integer i = 0; i < FList.Count(); ++i)
      if (!FList.Items(i)->FFinalizing) {
        if (!oldest) oldest = FList.Items(i);
        ++running;
      }
    if (running <= FMaxAnimationCount) break;
    oldest->Finalize();
  }
  if (FTimer) FTimer->SetEnabled(FList.Count() > 0);
}

void TzqFader::ElementDestroyed(TzqFadingElement* AElement) {
  FList.Remove(AElement);
  if (!FClearing) ValidateQueue();
}

// A frame's redraw may end or start other fades: each fade that ran when the
// timer fired counts this tick once, and one that has ended meanwhile none.
void TzqFader::DoTimer(TObject*) {
  std::vector<TcxObjectLink*> links;
  links.reserve(size_t(FList.Count()));
  for (Integer i = FList.Count() - 1; i >= 0; --i) links.push_back(CreateObjectLink(FList.Items(i)));
  auto destroyLinks = ScopeExit([&] {
    for (TcxObjectLink* link : links) DestroyObjectLink(link);
  });
  for (TcxObjectLink* link : links)
    if (link->Ref) static_cast<TzqFadingElement*>(link->Ref)->Tick();
}

// ---- TzqFadingObjectHelper ------------------------------------------------------------

bool TzqFadingObjectHelper::DrawImage(HDC DC, const TRect& R) {
  TzqFader* fader = zqFading::GetFader();
  return fader && fader->DrawFadeImage(this, DC, R);
}

bool TzqFadingObjectHelper::IsEmpty() const {
  TzqFader* fader = zqFading::GetFader();
  return !fader || !fader->Contains(const_cast<TzqFadingObjectHelper*>(this));
}

// ---- the unit --------------------------------------------------------------------------

namespace zqFading {

namespace {
std::unique_ptr<TzqFader>& Fader() {
  static std::unique_ptr<TzqFader> fader;
  return fader;
}
}  // namespace

// Null before the unit's start-up and after its shut-down, which is why the helper's methods test
// it.
TzqFader* GetFader() { return Fader().get(); }

void RegisterUnit() {
  zqGDIPlusClasses::RegisterUnit();
  ::RegisterUnit(
      u"zqFading", [] { Fader() = std::make_unique<TzqFader>(); }, [] { Fader().reset(); });
}

}  // namespace zqFading
