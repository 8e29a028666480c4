#include "tests/ui/ribbon/form/RibbonFormTestUtil.h"

#include "core/Clock.h"
#include "core/Utf.h"

namespace qvRibbonFormTest {

// Returns the pointer by reference because the scope sets and clears it through this call. It is
// null while no scope lives, and the callbacks test for that.
TDwmFake*& DwmFake() {
  static TDwmFake* fake = nullptr;
  return fake;
}

namespace {
HRESULT FakeDwmIsCompositionEnabled(BOOL* AEnabled) {
  *AEnabled = DwmFake() && DwmFake()->Enabled;
  return S_OK;
}
HRESULT FakeDwmExtendFrameIntoClientArea(HWND, const MARGINS* AMargins) {
  if (DwmFake()) DwmFake()->Extended.push_back(*AMargins);
  return S_OK;
}
HRESULT FakeDwmGetWindowAttribute(HWND, DWORD AAttribute, void* AValue, DWORD ASize) {
  // Attribute 5 with a buffer of exactly one RECT is answered; anything else fails and leaves the
  // buffer untouched.
  if (!DwmFake() || AAttribute != 5 || ASize != sizeof(RECT)) return E_FAIL;
  *static_cast<RECT*>(AValue) = DwmFake()->ButtonBounds;
  return S_OK;
}
// FALSE says the message was not handled, so the caller carries on with its own processing.
BOOL FakeDwmDefWindowProc(HWND, UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

// An empty or inverted rectangle gives nullptr, not an empty region. Each other call creates a new
// region that is not kept here.
HRGN RegionOrNone(const TRect& R) {
  return R.Left < R.Right && R.Top < R.Bottom ? CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom) : nullptr;
}
}  // namespace

TDwmFakeScope::TDwmFakeScope() {
  DwmFake() = &Fake;
// Builds the exported name and the callback's address from one word, so the two cannot drift
// apart.
#define QV_DWM_FAKE(name) {#name, 0, reinterpret_cast<void*>(&Fake##name)}
  qvDynLib::RegisterBuiltinModule(u"dwmapi.dll",
                                  {QV_DWM_FAKE(DwmIsCompositionEnabled), QV_DWM_FAKE(DwmExtendFrameIntoClientArea),
                                   QV_DWM_FAKE(DwmGetWindowAttribute), QV_DWM_FAKE(DwmDefWindowProc)});
#undef QV_DWM_FAKE
  // Must follow the registration, since this call looks the functions up.
  cxDWMApi::LoadDwmApi();
}

TDwmFakeScope::~TDwmFakeScope() {
  qvTheme::RegisterModules();
  cxDWMApi::LoadDwmApi();
  // Cleared last, after the callbacks are no longer bound.
  DwmFake() = nullptr;
}

TFakeRibbon::TFakeRibbon(TComponent* AOwner) : TcxControl(AOwner) {}

void TFakeRibbon::DrawRibbonFormCaption(TcxCanvas* ACanvas, const TRect& ABounds, const TzqRibbonFormData& AData,
                                        const String& ACaption) {
  Calls.push_back("DrawRibbonFormCaption");
  Captions.push_back(ACaption);
  ACanvas->FillRect(ABounds, AData.Active ? TColor(kCaptionActive) : TColor(kCaptionInactive));
}

void TFakeRibbon::DrawRibbonFormBorders(TcxCanvas* ACanvas, const TzqRibbonFormData& AData,
                                        const TRect& ABordersWidth) {
  Calls.push_back("DrawRibbonFormBorders");
  const TRect& b = AData.Bounds;
  // Three strips and no top one: bounds 0, 0, 800, 600 with widths of 4 fill x 0 to 4, x 796 to
  // 800 and y 596 to 600.
  ACanvas->FillRect({b.Left, b.Top, b.Left + ABordersWidth.Left, b.Bottom}, TColor(kBorder));
  ACanvas->FillRect({b.Right - ABordersWidth.Right, b.Top, b.Right, b.Bottom}, TColor(kBorder));
  ACanvas->FillRect({b.Left, b.Bottom - ABordersWidth.Bottom, b.Right, b.Bottom}, TColor(kBorder));
}

void TFakeRibbon::DrawRibbonFormBorderIcon(TcxCanvas* ACanvas, const TRect& R, TzqBorderDrawIcon AIcon,
                                           TzqBorderIconState AState) {
  Icons.push_back(std::to_string(int(AIcon)) + " " + std::to_string(int(AState)));
  ACanvas->FillRect(R, TColor(ButtonColor(AState)));
  // a mark in the middle tells the kinds apart in the pictures
  const TPoint c{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  // The mark grows upwards with the kind: kind 0 is 2 pixels high, kind 3 is 5.
  ACanvas->FillRect({c.X - 4, c.Y - 1 - Integer(AIcon), c.X + 4, c.Y + 1}, clBlack);
}

HRGN TFakeRibbon::GetApplicationButtonRegion() { return RegionOrNone(AppButton); }
HRGN TFakeRibbon::GetContextsRegion() { return RegionOrNone(Contexts); }
HRGN TFakeRibbon::GetCaptionExtensionRegion() { return RegionOrNone(Extension); }

void TFakeRibbon::UpdateNonClientArea() {
  Calls.push_back("UpdateNonClientArea");
  // RDW_UPDATENOW paints before the call returns, so no pump is needed.
  if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void TFakeRibbon::FormKeyDown(Word& Key, TShiftState Shift) { Keys.push_back(Key); }

void TFakeRibbon::Paint() {
  // The fill comes first, as it would otherwise cover the caption the helper paints next.
  Canvas()->FillRect(GetClientRect(), TColor(kClient));
  if (auto* form = dynamic_cast<TzqRibbonHostForm*>(Owner()))
    if (form->RibbonCaptionHelper()) form->RibbonCaptionHelper()->UpdateCaptionArea(nullptr);
}

// ---- the fixture ------------------------------------------------------------------------------

void TRibbonFormTest::SetUp() {
  TBarsTest::SetUp();
  // The caption's hover timer fires only when a test moves the clock: on the
  // real clock it came in whichever pump a busy machine made late enough.
  qvClock::Drive(true);
  cxDWMApi::RegisterUnit();
  Dwm = new TDwmFakeScope;
}

void TRibbonFormTest::TearDown() {
  if (HostForm) {
    HostForm->SetRibbonCaptionHelper(nullptr);
    delete Helper;
    delete HostForm;
  }
  HostForm = nullptr;
  delete Dwm;
  Dwm = nullptr;
  TBarsTest::TearDown();
  qvClock::Drive(false);
}

void TRibbonFormTest::MakeForm(TFormBorderStyle ABorder, bool AShow) {
  HostForm = new TzqRibbonHostForm(nullptr);
  HostForm->SetBorderStyle(ABorder);
  HostForm->SetPosition(poDesigned);
  HostForm->SetBounds(100, 100, 800, 600);
  HostForm->SetCaption(u"Form");
  Fake = new TFakeRibbon(HostForm);
  Fake->SetAlign(alTop);
  Fake->SetHeight(80);
  Fake->SetParent(HostForm);
  FFormProc = HostForm->WindowProc();
  HostForm->SetWindowProc([this](TMessage& Message) {
    // The low four bits belong to the system, so 0xF012 from a caption drag becomes 0xF010,
    // SC_MOVE, and stays unrecorded.
    if (Message.Msg == WM_SYSCOMMAND && (Message.WParam & 0xFFF0) != SC_MOVE)
      FSysCommands.push_back(Message.WParam & 0xFFF0);
    if (Message.Msg == WM_SETREDRAW) FRedraws.push_back(Message.WParam);
    FFormProc(Message);
  });
  Helper = new TzqRibbonFormCaptionHelper(Fake);
  HostForm->HandleNeeded();
  HostForm->SetRibbonCaptionHelper(Helper);
  HostForm->RecalculateFrame();
  if (AShow) {
    HostForm->Show();
    Pump();
  }
}

TPoint TRibbonFormTest::ButtonPoint(TBorderIcon AIcon) const {
  // The bounds are in the ribbon's client coordinates: 756, 1, 792, 23 has its middle at 774, 12,
  // which is 878, 112 on the screen.
  const TRect r = Helper->BorderIconBounds(AIcon);
  TPoint p{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  ::ClientToScreen(Fake->Handle(), &p);
  return p;
}

COLORREF TRibbonFormTest::PixelAt(Integer AWindowX, Integer AWindowY) const {
  const THeadlessDriver::TSurface* s = qvHeadless::Driver().SurfaceOf(HostForm->Handle());
  if (!s || AWindowX < 0 || AWindowY < 0 || AWindowX >= s->Rect.Width() || AWindowY >= s->Rect.Height())
    return CLR_INVALID;
  const uint32_t p = s->Pixels[size_t(AWindowY) * size_t(s->Rect.Width()) + size_t(AWindowX)];
  // The surface keeps red in the high byte and COLORREF in the low one, so the channels are
  // swapped.
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

void TRibbonFormTest::SavePng(const std::string& AName) const {
  qvHeadless::Driver().SaveToPng(HostForm->Handle(), AName + ".png");
}

}  // namespace qvRibbonFormTest
