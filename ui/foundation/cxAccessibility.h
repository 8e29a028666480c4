#pragma once
// Makes the library's owner-drawn objects visible to accessibility clients:
// a helper answers the platform's IAccessible calls through a few virtual
// operations that the owner's helper class overrides. Children are objects
// with helpers of their own or simple elements answered by the parent.
//
// Child ids: the client's CHILDID_SELF reaches the operations as 0 and a
// client id k (1-based) of a simple element as k - 1.
//
// The helper is the one counted interface object of the library: it may
// outlive its owner while a client holds it. It starts with one reference
// (its creator's); every IAccessible or IDispatch a call hands out carries
// one more, given back with Release. Main thread only.

#include "core/Classes.h"
#include "core/Sets.h"
#include "platform/WinShell.h"
#include "ui/foundation/zqCore.h"

class TcxAccessibilityHelper;

class IcxAccessibilityHelper {
 public:
  virtual ~IcxAccessibilityHelper() = default;
  virtual TcxAccessibilityHelper* ResolveHelperObject() = 0;
  virtual void DetachOwnerObject() = 0;
};

// Objects that offer an accessibility helper.
class IcxAccessible {
 public:
  virtual ~IcxAccessible() = default;
  virtual IcxAccessibilityHelper* GetHelper() = 0;
};

enum TcxAccessibilityNavigationDirection { andLeft, andUp, andRight, andDown, andPrev, andNext };
using TcxAccessibleSimpleChildElementID = Integer;

enum TcxAccessibleObjectProperty { aopDefaultAction, aopDescription, aopFocus, aopLocation, aopShortcut, aopValue };
using TcxAccessibleObjectProperties = TSet<TcxAccessibleObjectProperty>;

// What LocateChildAtPoint found.
constexpr Integer cxAccessibleObjectHitTestResultNone = 0, cxAccessibleObjectHitTestResultSelf = 1,
                  cxAccessibleObjectHitTestResultChild = 2;

class TcxAccessibilityHelper : public TObject, public IcxAccessibilityHelper, public IAccessible, public IOleWindow {
  QV_CLASS(TcxAccessibilityHelper, TObject)
 public:
  explicit TcxAccessibilityHelper(TObject* AOwnerObject);
  ~TcxAccessibilityHelper() override;

  ULONG AddRef();
  // Frees the helper with the last reference.
  ULONG Release() override;

  TcxAccessibilityHelper* ResolveHelperObject() override { return this; }
  void DetachOwnerObject() override { FIsOwnerObjectLive = false; }

  TObject* OwnerObject() const { return FOwnerObject; }
  bool IsOwnerObjectLive() const { return FIsOwnerObjectLive; }
  Integer ChildCount() { return GetChildCount(); }
  HWND OwnerObjectWindow() { return GetOwnerObjectWindow(); }
  TcxAccessibilityHelper* Parent() { return GetParent(); }
  bool Selectable() { return GetSelectable(); }
  bool Visible();

  // The first child from AStartIndex on (not included) whose helper is
  // selectable; -1 when none. A negative start begins before the first
  // child going forward and after the last going back.
  Integer GetNextSelectableChildIndex(Integer AStartIndex, bool AGoForward);
  static TcxAccessibilityHelper* FindRootHelper(TcxAccessibilityHelper* AHelper);

  // IAccessible.
  HRESULT get_accParent(IDispatch** parent) override;
  HRESULT get_accChildCount(LONG* count) override;
  HRESULT get_accChild(VARIANT child, IDispatch** object) override;
  HRESULT get_accName(VARIANT child, String* name) override;
  HRESULT get_accValue(VARIANT child, String* value) override;
  HRESULT get_accDescription(VARIANT child, String* description) override;
  HRESULT get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT get_accState(VARIANT child, VARIANT* state) override;
  HRESULT get_accHelp(VARIANT child, String* help) override;
  HRESULT get_accKeyboardShortcut(VARIANT child, String* shortcut) override;
  HRESULT get_accFocus(VARIANT* child) override;
  HRESULT get_accSelection(VARIANT* children) override;
  HRESULT get_accDefaultAction(VARIANT child, String* action) override;
  HRESULT accSelect(LONG flags, VARIANT child) override;
  HRESULT accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override;
  HRESULT accNavigate(LONG direction, VARIANT start, VARIANT* end) override;
  HRESULT accHitTest(LONG x, LONG y, VARIANT* child) override;
  HRESULT accDoDefaultAction(VARIANT child) override;
  HRESULT put_accName(VARIANT child, const String& name) override;
  HRESULT put_accValue(VARIANT child, const String& value) override;

  // IDispatch: no type information.
  HRESULT GetTypeInfoCount(UINT* count);
  HRESULT GetTypeInfo(UINT index, UINT locale, void** info);
  HRESULT GetIDsOfNames(const void* iid, const char16_t** names, UINT count, UINT locale, LONG* ids);
  HRESULT Invoke(LONG id, const void* iid, UINT locale, WORD flags, void* params, VARIANT* result, void* exception,
                 UINT* argError);

  // IOleWindow.
  HRESULT GetWindow(HWND* wnd) override;
  HRESULT ContextSensitiveHelp(BOOL enterMode);

 protected:
  virtual bool IsChildSimpleElement(Integer AIndex);
  virtual void PerformDefaultAction(TcxAccessibleSimpleChildElementID AChildID) { (void)AChildID; }
  virtual bool FindFocusedObject(bool& AIsChild, Integer& AIndex);
  virtual TcxAccessibilityHelper* GetChild(Integer AIndex) {
    (void)AIndex;
    return nullptr;
  }
  virtual Integer GetChildCount() { return 0; }
  virtual Integer IndexOfChild(TcxAccessibilityHelper* AChild);
  virtual String GetDefaultActionDescription(TcxAccessibleSimpleChildElementID AChildID);
  virtual String GetDescription(TcxAccessibleSimpleChildElementID AChildID);
  virtual Integer LocateChildAtPoint(const TPoint& APoint, Integer& AIndex);
  virtual void GetKeyboardAccessParameters(TcxAccessibleSimpleChildElementID AChildID, Integer& AShortCut,
                                           String& ACaptionText);
  virtual String GetName(TcxAccessibleSimpleChildElementID AChildID);
  virtual HWND GetOwnerObjectWindow() { return nullptr; }
  virtual TcxAccessibilityHelper* GetParent() { return nullptr; }
  virtual Integer GetRole(TcxAccessibleSimpleChildElementID AChildID);
  virtual bool GetSelectable() { return false; }
  virtual Cardinal GetState(TcxAccessibleSimpleChildElementID AChildID);
  virtual TcxAccessibleObjectProperties GetSupportedProperties(TcxAccessibleSimpleChildElementID AChildID);
  virtual String GetValue(TcxAccessibleSimpleChildElementID AChildID);
  virtual Integer NavigateToChild(Integer ACurrentIndex, TcxAccessibilityNavigationDirection ADirection);
  virtual void AssignValue(TcxAccessibleSimpleChildElementID AChildID, const String& AValue);
  virtual TRect GetScreenBounds(TcxAccessibleSimpleChildElementID AChildID);

 private:
  // E_INVALIDARG for an id beyond the children or of a child with a helper.
  HRESULT ResolveChildID(const VARIANT& AChild, TcxAccessibleSimpleChildElementID& AID);
  HRESULT CheckProperty(TcxAccessibleSimpleChildElementID AID, TcxAccessibleObjectProperty AProperty);
  // A text entry: the id resolved, the property checked (unless -1), the
  // text asked for; S_FALSE when it is empty.
  HRESULT TextEntry(const VARIANT& AChild, String* AText, Integer AProperty,
                    String (TcxAccessibilityHelper::*AGetter)(TcxAccessibleSimpleChildElementID));
  // A child id naming a child with its own helper becomes that helper.
  void ReplaceChildByHelper(VARIANT* AValue);

  TObject* FOwnerObject;
  bool FIsOwnerObjectLive = true;
  ULONG FRefCount = 1;
};

namespace cxAccessibility {

// Enters the unit: its start loads "oleacc.dll", its end frees it.
void RegisterUnit();

}  // namespace cxAccessibility
