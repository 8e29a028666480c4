#include "ui/foundation/cxAccessibility.h"

#include "core/DynLib.h"
#include "core/Strings.h"
#include "core/Units.h"
#include "framework/Menus.h"
#include "platform/WinUser.h"
#include "ui/foundation/zqCore.h"

QV_CLASS_IMPL(TcxAccessibilityHelper, TObject)

namespace {

using TAccessibleObjectFromWindow = HRESULT (*)(HWND, DWORD, IAccessible**);
using TLresultFromObject = LRESULT (*)(IAccessible*);

struct TOleAcc {
  HMODULE Library = 0;
  TAccessibleObjectFromWindow AccessibleObjectFromWindow = nullptr;
  TLresultFromObject LresultFromObject = nullptr;
};

TOleAcc& OleAcc() {
  static TOleAcc oleacc;
  return oleacc;
}

HRESULT TextResult(const String& AText, String* AOut) {
  *AOut = AText;
  return AText.empty() ? S_FALSE : S_OK;
}

void ClearVariant(VARIANT* V) {
  if (V) *V = VARIANT{};
}

[[noreturn]] void Unsupported() { throw EzqException(String()); }

}  // namespace

TcxAccessibilityHelper::TcxAccessibilityHelper(TObject* AOwnerObject) : FOwnerObject(AOwnerObject) {}

TcxAccessibilityHelper::~TcxAccessibilityHelper() = default;

ULONG TcxAccessibilityHelper::AddRef() { return ++FRefCount; }

ULONG TcxAccessibilityHelper::Release() {
  const ULONG count = --FRefCount;
  if (count == 0) delete this;
  return count;
}

bool TcxAccessibilityHelper::Visible() { return (GetState(0) & STATE_SYSTEM_INVISIBLE) == 0; }

Integer TcxAccessibilityHelper::GetNextSelectableChildIndex(Integer AStartIndex, bool AGoForward) {
  const Integer count = ChildCount();
  if (AStartIndex >= count) Unsupported();
  Integer i = AStartIndex < 0 ? (AGoForward ? -1 : count) : AStartIndex;
  for (i += AGoForward ? 1 : -1; i >= 0 && i < count; i += AGoForward ? 1 : -1) {
    TcxAccessibilityHelper* child = GetChild(i);
    if (child && child->Selectable()) return i;
  }
  return -1;
}

TcxAccessibilityHelper* TcxAccessibilityHelper::FindRootHelper(TcxAccessibilityHelper* AHelper) {
  while (AHelper && AHelper->Parent()) AHelper = AHelper->Parent();
  return AHelper;
}

// ---- the base answers -----------------------------------------------------------------

bool TcxAccessibilityHelper::IsChildSimpleElement(Integer) { Unsupported(); }
bool TcxAccessibilityHelper::FindFocusedObject(bool& AIsChild, Integer& AIndex) {
  AIsChild = false;
  AIndex = -1;
  return false;
}
Integer TcxAccessibilityHelper::IndexOfChild(TcxAccessibilityHelper*) { Unsupported(); }
String TcxAccessibilityHelper::GetDefaultActionDescription(TcxAccessibleSimpleChildElementID) { return String(); }
String TcxAccessibilityHelper::GetDescription(TcxAccessibleSimpleChildElementID) { return String(); }
Integer TcxAccessibilityHelper::LocateChildAtPoint(const TPoint&, Integer& AIndex) {
  AIndex = -1;
  return cxAccessibleObjectHitTestResultNone;
}
void TcxAccessibilityHelper::GetKeyboardAccessParameters(TcxAccessibleSimpleChildElementID, Integer& AShortCut,
                                                         String& ACaptionText) {
  AShortCut = 0;
  ACaptionText.clear();
}
String TcxAccessibilityHelper::GetName(TcxAccessibleSimpleChildElementID) { return String(); }
Integer TcxAccessibilityHelper::GetRole(TcxAccessibleSimpleChildElementID) { return 0; }
Cardinal TcxAccessibilityHelper::GetState(TcxAccessibleSimpleChildElementID) { return 0; }
TcxAccessibleObjectProperties TcxAccessibilityHelper::GetSupportedProperties(TcxAccessibleSimpleChildElementID) {
  return {};
}
String TcxAccessibilityHelper::GetValue(TcxAccessibleSimpleChildElementID) { Unsupported(); }
Integer TcxAccessibilityHelper::NavigateToChild(Integer, TcxAccessibilityNavigationDirection) { Unsupported(); }
void TcxAccessibilityHelper::AssignValue(TcxAccessibleSimpleChildElementID, const String&) {}
TRect TcxAccessibilityHelper::GetScreenBounds(TcxAccessibleSimpleChildElementID) { return TRect{}; }

// ---- child ids -------------------------------------------------------------------------

HRESULT TcxAccessibilityHelper::ResolveChildID(const VARIANT& AChild, TcxAccessibleSimpleChildElementID& AID) {
  AID = 0;
  if (AChild.vt != VT_I4) return E_INVALIDARG;
  if (AChild.lVal == CHILDID_SELF) return S_OK;
  if (AChild.lVal < 0 || AChild.lVal > ChildCount() || !IsChildSimpleElement(AChild.lVal - 1)) return E_INVALIDARG;
  AID = AChild.lVal - 1;
  return S_OK;
}

HRESULT TcxAccessibilityHelper::CheckProperty(TcxAccessibleSimpleChildElementID AID,
                                              TcxAccessibleObjectProperty AProperty) {
  return GetSupportedProperties(AID).Contains(AProperty) ? S_OK : DISP_E_MEMBERNOTFOUND;
}

void TcxAccessibilityHelper::ReplaceChildByHelper(VARIANT* AValue) {
  if (AValue->vt != VT_I4 || AValue->lVal <= 0 || IsChildSimpleElement(AValue->lVal - 1)) return;
  TcxAccessibilityHelper* child = GetChild(AValue->lVal - 1);
  if (!child) return;
  child->AddRef();
  *AValue = VARIANT{};
  AValue->vt = VT_DISPATCH;
  AValue->pdispVal = static_cast<IAccessible*>(child);
}

// Every entry: a detached owner answers S_OK with cleared outputs.
#define QV_ACC_LIVE_OR_DONE \
  if (!FIsOwnerObjectLive) return S_OK
#define QV_ACC_TRY(Expr)         \
  do {                           \
    const HRESULT hr_ = (Expr);  \
    if (hr_ != S_OK) return hr_; \
  } while (0)

HRESULT TcxAccessibilityHelper::get_accParent(IDispatch** parent) {
  *parent = nullptr;
  QV_ACC_LIVE_OR_DONE;
  if (TcxAccessibilityHelper* helper = Parent()) {
    helper->AddRef();
    *parent = static_cast<IAccessible*>(helper);
    return S_OK;
  }
  HWND wnd = OwnerObjectWindow();
  if (!wnd || !OleAcc().AccessibleObjectFromWindow) return S_FALSE;
  HWND target = (GetWindowLongPtr(wnd, GWL_STYLE) & WS_CHILD) ? ::GetParent(wnd) : GetDesktopWindow();
  IAccessible* object = nullptr;
  if (OleAcc().AccessibleObjectFromWindow(target, DWORD(OBJID_WINDOW), &object) != S_OK || !object) return S_FALSE;
  *parent = object;
  return S_OK;
}

HRESULT TcxAccessibilityHelper::get_accChildCount(LONG* count) {
  *count = 0;
  QV_ACC_LIVE_OR_DONE;
  *count = ChildCount();
  return S_OK;
}

HRESULT TcxAccessibilityHelper::get_accChild(VARIANT child, IDispatch** object) {
  *object = nullptr;
  QV_ACC_LIVE_OR_DONE;
  if (child.vt != VT_I4 || child.lVal < 1 || child.lVal > ChildCount()) return E_INVALIDARG;
  if (IsChildSimpleElement(child.lVal - 1)) return S_FALSE;
  TcxAccessibilityHelper* helper = GetChild(child.lVal - 1);
  if (!helper) return S_FALSE;
  helper->AddRef();
  *object = static_cast<IAccessible*>(helper);
  return S_OK;
}

HRESULT TcxAccessibilityHelper::get_accName(VARIANT child, String* name) {
  return TextEntry(child, name, -1, &TcxAccessibilityHelper::GetName);
}

HRESULT TcxAccessibilityHelper::TextEntry(
    const VARIANT& AChild, String* AText, Integer AProperty,
    String (TcxAccessibilityHelper::*AGetter)(TcxAccessibleSimpleChildElementID)) {
  AText->clear();
  if (!FIsOwnerObjectLive) return S_OK;
  TcxAccessibleSimpleChildElementID id;
  HRESULT hr = ResolveChildID(AChild, id);
  if (hr == S_OK && AProperty >= 0) hr = CheckProperty(id, TcxAccessibleObjectProperty(AProperty));
  return hr == S_OK ? TextResult((this->*AGetter)(id), AText) : hr;
}

HRESULT TcxAccessibilityHelper::get_accValue(VARIANT child, String* value) {
  return TextEntry(child, value, aopValue, &TcxAccessibilityHelper::GetValue);
}

HRESULT TcxAccessibilityHelper::get_accDescription(VARIANT child, String* description) {
  return TextEntry(child, description, aopDescription, &TcxAccessibilityHelper::GetDescription);
}

HRESULT TcxAccessibilityHelper::get_accRole(VARIANT child, VARIANT* role) {
  ClearVariant(role);
  QV_ACC_LIVE_OR_DONE;
  TcxAccessibleSimpleChildElementID id;
  QV_ACC_TRY(ResolveChildID(child, id));
  *role = VariantChild(GetRole(id));
  return S_OK;
}

HRESULT TcxAccessibilityHelper::get_accState(VARIANT child, VARIANT* state) {
  ClearVariant(state);
  QV_ACC_LIVE_OR_DONE;
  TcxAccessibleSimpleChildElementID id;
  QV_ACC_TRY(ResolveChildID(child, id));
  *state = VariantChild(LONG(GetState(id)));
  return S_OK;
}

HRESULT TcxAccessibilityHelper::get_accHelp(VARIANT, String* help) {
  help->clear();
  QV_ACC_LIVE_OR_DONE;
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT TcxAccessibilityHelper::get_accSelection(VARIANT* children) {
  ClearVariant(children);
  QV_ACC_LIVE_OR_DONE;
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT TcxAccessibilityHelper::accSelect(LONG, VARIANT) {
  QV_ACC_LIVE_OR_DONE;
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT TcxAccessibilityHelper::put_accName(VARIANT, const String&) {
  QV_ACC_LIVE_OR_DONE;
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT TcxAccessibilityHelper::get_accKeyboardShortcut(VARIANT child, String* shortcut) {
  shortcut->clear();
  QV_ACC_LIVE_OR_DONE;
  TcxAccessibleSimpleChildElementID id;
  QV_ACC_TRY(ResolveChildID(child, id));
  QV_ACC_TRY(CheckProperty(id, aopShortcut));
  Integer key = 0;
  String caption;
  GetKeyboardAccessParameters(id, key, caption);
  // The caption's hot-key letter wins over the shortcut.
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != u'&') continue;
    if (caption[i + 1] != u'&') return TextResult(UpperCase(caption.substr(i + 1, 1)), shortcut);
    ++i;
  }
  return TextResult(key ? ShortCutToText(TShortCut(key)) : String(), shortcut);
}

HRESULT TcxAccessibilityHelper::get_accFocus(VARIANT* child) {
  ClearVariant(child);
  QV_ACC_LIVE_OR_DONE;
  QV_ACC_TRY(CheckProperty(0, aopFocus));
  bool isChild = false;
  Integer index = -1;
  if (!FindFocusedObject(isChild, index)) return S_FALSE;
  *child = VariantChild(isChild ? index + 1 : CHILDID_SELF);
  ReplaceChildByHelper(child);
  return S_OK;
}

HRESULT TcxAccessibilityHelper::get_accDefaultAction(VARIANT child, String* action) {
  return TextEntry(child, action, aopDefaultAction, &TcxAccessibilityHelper::GetDefaultActionDescription);
}

HRESULT TcxAccessibilityHelper::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) {
  *left = *top = *width = *height = 0;
  QV_ACC_LIVE_OR_DONE;
  TcxAccessibleSimpleChildElementID id;
  QV_ACC_TRY(ResolveChildID(child, id));
  QV_ACC_TRY(CheckProperty(id, aopLocation));
  const TRect r = GetScreenBounds(id);
  *left = r.Left;
  *top = r.Top;
  *width = r.Width();
  *height = r.Height();
  return S_OK;
}

HRESULT TcxAccessibilityHelper::accNavigate(LONG direction, VARIANT start, VARIANT* end) {
  ClearVariant(end);
  QV_ACC_LIVE_OR_DONE;
  if (start.vt != VT_I4) return E_INVALIDARG;
  if (direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD) {
    if (start.lVal != CHILDID_SELF) return E_INVALIDARG;
    QV_ACC_TRY(CheckProperty(0, aopLocation));
    if (ChildCount() == 0) return S_FALSE;
    *end = VariantChild(direction == NAVDIR_FIRSTCHILD ? 1 : ChildCount());
  } else if (start.lVal == CHILDID_SELF) {
    // The object moves among its parent's children.
    TcxAccessibilityHelper* parent = Parent();
    if (!parent || !parent->IsOwnerObjectLive() || !parent->GetSupportedProperties(0).Contains(aopLocation))
      return S_FALSE;
    // whatever else the parent answers, for the client there is just no neighbour
    return parent->accNavigate(direction, VariantChild(parent->IndexOfChild(this) + 1), end) == S_OK ? S_OK : S_FALSE;
  } else {
    if (start.lVal < 0 || start.lVal > ChildCount()) return E_INVALIDARG;
    QV_ACC_TRY(CheckProperty(0, aopLocation));
    TcxAccessibilityNavigationDirection dir = andUp;
    switch (direction) {
      case NAVDIR_DOWN: dir = andDown; break;
      case NAVDIR_LEFT: dir = andLeft; break;
      case NAVDIR_RIGHT: dir = andRight; break;
      case NAVDIR_NEXT: dir = andNext; break;
      case NAVDIR_PREVIOUS: dir = andPrev; break;
      default: dir = andUp; break;
    }
    const Integer current = start.lVal - 1, next = NavigateToChild(current, dir);
    if (next == current) return S_FALSE;
    *end = VariantChild(next + 1);
  }
  ReplaceChildByHelper(end);
  return S_OK;
}

HRESULT TcxAccessibilityHelper::accHitTest(LONG x, LONG y, VARIANT* child) {
  ClearVariant(child);
  QV_ACC_LIVE_OR_DONE;
  QV_ACC_TRY(CheckProperty(0, aopLocation));
  const TRect bounds = GetScreenBounds(0);
  if (!(x >= bounds.Left && x < bounds.Right && y >= bounds.Top && y < bounds.Bottom)) return S_FALSE;
  Integer index = -1;
  switch (LocateChildAtPoint({x, y}, index)) {
    case cxAccessibleObjectHitTestResultSelf: *child = VariantChild(CHILDID_SELF); return S_OK;
    case cxAccessibleObjectHitTestResultChild:
      *child = VariantChild(index + 1);
      ReplaceChildByHelper(child);
      return S_OK;
    default: return S_FALSE;
  }
}

HRESULT TcxAccessibilityHelper::accDoDefaultAction(VARIANT child) {
  QV_ACC_LIVE_OR_DONE;
  TcxAccessibleSimpleChildElementID id;
  QV_ACC_TRY(ResolveChildID(child, id));
  QV_ACC_TRY(CheckProperty(id, aopDefaultAction));
  PerformDefaultAction(id);
  return S_OK;
}

HRESULT TcxAccessibilityHelper::put_accValue(VARIANT child, const String& value) {
  QV_ACC_LIVE_OR_DONE;
  TcxAccessibleSimpleChildElementID id;
  QV_ACC_TRY(ResolveChildID(child, id));
  QV_ACC_TRY(CheckProperty(id, aopValue));
  AssignValue(id, value);
  return S_OK;
}

#undef QV_ACC_TRY
#undef QV_ACC_LIVE_OR_DONE

HRESULT TcxAccessibilityHelper::GetTypeInfoCount(UINT*) { return E_NOTIMPL; }
HRESULT TcxAccessibilityHelper::GetTypeInfo(UINT, UINT, void**) { return E_NOTIMPL; }
HRESULT TcxAccessibilityHelper::GetIDsOfNames(const void*, const char16_t**, UINT, UINT, LONG*) { return E_NOTIMPL; }
HRESULT TcxAccessibilityHelper::Invoke(LONG, const void*, UINT, WORD, void*, VARIANT*, void*, UINT*) {
  return E_NOTIMPL;
}

HRESULT TcxAccessibilityHelper::GetWindow(HWND* wnd) {
  *wnd = nullptr;
  if (FIsOwnerObjectLive) *wnd = OwnerObjectWindow();
  return S_OK;
}

HRESULT TcxAccessibilityHelper::ContextSensitiveHelp(BOOL) { return S_OK; }

namespace cxAccessibility {

void RegisterUnit() {
  zqCore::RegisterUnit();
  ::RegisterUnit(
      u"cxAccessibility",
      [] {
        qvShell::RegisterModules();
        TOleAcc& o = OleAcc();
        o.Library = LoadLibrary(u"oleacc.dll");
        if (!o.Library) return;
        o.AccessibleObjectFromWindow =
            reinterpret_cast<TAccessibleObjectFromWindow>(GetProcAddress(o.Library, "AccessibleObjectFromWindow"));
        o.LresultFromObject = reinterpret_cast<TLresultFromObject>(GetProcAddress(o.Library, "LresultFromObject"));
      },
      [] {
        TOleAcc& o = OleAcc();
        if (o.Library) FreeLibrary(o.Library);
        o = TOleAcc{};
      });
}

}  // namespace cxAccessibility
