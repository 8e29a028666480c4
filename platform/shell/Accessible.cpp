// In-process accessibility objects: the default members, the standard
// object of a window, and the WM_GETOBJECT hand-over.

#include <mutex>
#include <vector>

#include "platform/shell/ShellPrivate.h"

// Answers accessibility queries about windows, either with an object the window supplies or with a
// standard one built from window manager calls. AccessibleObjectFromWindow sends WM_GETOBJECT
// first. A positive answer is a number that LresultFromObject gave out and ObjectFromLresult turns
// back into the object; otherwise CreateStdAccessibleObject makes a TStdAccessible. That object
// reaches its parent and children through the same entry point, so a child with its own object is
// found too. The table of handed-over objects is shared state under gLock. Members a class does
// not override answer DISP_E_MEMBERNOTFOUND.
HRESULT IAccessible::get_accParent(IDispatch**) { return DISP_E_MEMBERNOTFOUND; }
HRESULT IAccessible::get_accChildCount(LONG*) { return DISP_E_MEMBERNOTFOUND; }
HRESULT IAccessible::get_accChild(VARIANT, IDispatch**) { return DISP_E_MEMBERNOTFOUND; }
HRESULT IAccessible::get_accName(VARIANT, String*) { return DISP_E_MEMBERNOTFOUND; }
HRESULT IAccessible::get_accValue(VARIANT, String*) { return DISP_E_MEMBERNOTFOUND; }
HRESULT IAccessible::get_accDescription(VARIANT, String*) { return DISP_E_MEMBERNOTFOUND; }
HRESULT IAccessible::get_accRole(VARIANT, VARIANT*) { return DISP_E_MEMBERNOTFOUND; }
HRESULT IAccessible::get_accState(VARIANT, VARIANT*) { return DISP_E_MEMBERNOTFOUND; }
HRESULT IAccessible::get_accHelp(VARIANT, String*) { return DISP_E_MEMBERNOTFOUND; }
HRESULT IAccessible::get_accKeyboardShortcut(VARIANT, String*) { return DISP_E_MEMBERNOTFOUND; }
HRESULT IAccessible::get_accFocus(VARIANT*) { return DISP_E_MEMBERNOTFOUND; }
HRESULT IAccessible::get_accSelection(VARIANT*) { return DISP_E_MEMBERNOTFOUND; }
HRESULT IAccessible::get_accDefaultAction(VARIANT, String*) { return DISP_E_MEMBERNOTFOUND; }
HRESULT IAccessible::accSelect(LONG, VARIANT) { return DISP_E_MEMBERNOTFOUND; }
HRESULT IAccessible::accLocation(LONG*, LONG*, LONG*, LONG*, VARIANT) { return DISP_E_MEMBERNOTFOUND; }
HRESULT IAccessible::accNavigate(LONG, VARIANT, VARIANT*) { return DISP_E_MEMBERNOTFOUND; }
HRESULT IAccessible::accHitTest(LONG, LONG, VARIANT*) { return DISP_E_MEMBERNOTFOUND; }
HRESULT IAccessible::accDoDefaultAction(VARIANT) { return DISP_E_MEMBERNOTFOUND; }
HRESULT IAccessible::put_accName(VARIANT, const String&) { return DISP_E_MEMBERNOTFOUND; }
HRESULT IAccessible::put_accValue(VARIANT, const String&) { return DISP_E_MEMBERNOTFOUND; }

namespace {

// Lists the direct children in Z order, topmost first, hidden ones included. Child ids are
// positions in this list, so an id can mean another window once children are added, removed or
// restacked. It stands outside the class because GetWindow would name the member there.
std::vector<HWND> ChildWindows(HWND wnd) {
  std::vector<HWND> list;
  for (HWND c = GetWindow(wnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) list.push_back(c);
  return list;
}

// The standard object of a window: what the window manager knows of it.
class TStdAccessible : public IAccessible, public IOleWindow {
 public:
  TStdAccessible(HWND wnd, LONG objectId) : FWnd(wnd), FObjectId(objectId) {}

  HRESULT GetWindow(HWND* wnd) override {
    if (!wnd) return E_POINTER;
    *wnd = FWnd;
    return S_OK;
  }
  // No count is kept: the first Release deletes the object, so nothing may touch it afterwards.
  ULONG Release() override {
    delete this;
    return 0;
  }

  HRESULT get_accChildCount(LONG* count) override {
    if (!count) return E_POINTER;
    if (!IsWindow(FWnd)) return E_FAIL;
    *count = LONG(ChildWindows(FWnd).size());
    return S_OK;
  }
  HRESULT get_accChild(VARIANT child, IDispatch** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    HWND c;
    // Id 0 passes ChildOf with a null c; it names the window itself, which is no child, hence the
    // second test.
    if (!ChildOf(child, c) || !c) return E_INVALIDARG;
    IAccessible* a = nullptr;
    const HRESULT hr = AccessibleObjectFromWindow(c, DWORD(OBJID_WINDOW), &a);
    *object = a;
    return hr;
  }
  HRESULT get_accParent(IDispatch** parent) override {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    HWND p = GetAncestor(FWnd, GA_PARENT);
    // A top-level window has the desktop as its parent; that is reported as "no parent", with a
    // null object and S_FALSE rather than an error.
    if (!p || p == GetDesktopWindow()) return S_FALSE;
    IAccessible* a = nullptr;
    const HRESULT hr = AccessibleObjectFromWindow(p, DWORD(OBJID_WINDOW), &a);
    *parent = a;
    return hr;
  }
  HRESULT get_accName(VARIANT child, String* name) override {
    if (!name) return E_POINTER;
    HWND c;
    if (!ChildOf(child, c)) return E_INVALIDARG;
    // A null c after a successful ChildOf means the window itself; the other queries below follow
    // the same convention.
    const HWND w = c ? c : FWnd;
    const int n = GetWindowTextLength(w);
    // GetWindowText also writes a terminator, which the length leaves out: a title of 5 characters
    // needs a buffer of 6 and is cut back to 5.
    String text(size_t(n) + 1, u'\0');
    GetWindowText(w, text.data(), n + 1);
    text.resize(size_t(n));
    *name = text;
    return S_OK;
  }
  // A child is reported as a window whichever object was asked. The client role is left for an
  // OBJID_CLIENT object asked about itself.
  HRESULT get_accRole(VARIANT child, VARIANT* role) override {
    if (!role) return E_POINTER;
    HWND c;
    if (!ChildOf(child, c)) return E_INVALIDARG;
    *role = VariantChild(LONG(c || FObjectId == OBJID_WINDOW ? ROLE_SYSTEM_WINDOW : ROLE_SYSTEM_CLIENT));
    return S_OK;
  }
  HRESULT get_accState(VARIANT child, VARIANT* state) override {
    if (!state) return E_POINTER;
    HWND c;
    if (!ChildOf(child, c)) return E_INVALIDARG;
    const HWND w = c ? c : FWnd;
    DWORD s = 0;
    if (!IsWindowVisible(w)) s |= STATE_SYSTEM_INVISIBLE;
    if (!IsWindowEnabled(w))
      s |= STATE_SYSTEM_UNAVAILABLE;
    else
      s |= STATE_SYSTEM_FOCUSABLE;
    if (GetFocus() == w) s |= STATE_SYSTEM_FOCUSED;
    *state = VariantChild(LONG(s));
    return S_OK;
  }
  // Gives screen coordinates. An OBJID_CLIENT object asked about itself measures its client area;
  // a child, or an OBJID_WINDOW object, is measured with its frame.
  HRESULT accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
    if (!left || !top || !width || !height) return E_POINTER;
    HWND c;
    if (!ChildOf(child, c)) return E_INVALIDARG;
    const HWND w = c ? c : FWnd;
    RECT r{};
    if (FObjectId == OBJID_CLIENT && !c) {
      GetClientRect(w, &r);
      // GetClientRect starts at 0,0, so the origin has to be moved to the screen. A client area of
      // 300 by 120 whose corner lies at 50,80 becomes 50,80,350,200.
      POINT p{0, 0};
      ClientToScreen(w, &p);
      r = RECT{p.X, p.Y, p.X + r.Width(), p.Y + r.Height()};
    } else if (!GetWindowRect(w, &r)) {
      return E_FAIL;
    }
    *left = r.Left;
    *top = r.Top;
    *width = r.Width();
    *height = r.Height();
    return S_OK;
  }
  HRESULT accHitTest(LONG x, LONG y, VARIANT* child) override {
    if (!child) return E_POINTER;
    RECT r{};
    GetWindowRect(FWnd, &r);
    // Right and bottom edges lie outside: a window from 10 to 110 holds x from 10 to 109.
    if (x < r.Left || x >= r.Right || y < r.Top || y >= r.Bottom) {
      *child = VARIANT();
      return S_FALSE;
    }
    const std::vector<HWND> kids = ChildWindows(FWnd);
    // The list runs from the top of the Z order, so where children overlap the first match is the
    // one in front. Its index plus 1 is the child id, the same id ChildOf resolves; a point over
    // no visible child gives CHILDID_SELF.
    for (size_t i = 0; i < kids.size(); ++i) {
      RECT k{};
      if (IsWindowVisible(kids[i]) && GetWindowRect(kids[i], &k) && x >= k.Left && x < k.Right && y >= k.Top &&
          y < k.Bottom) {
        *child = VariantChild(LONG(i + 1));
        return S_OK;
      }
    }
    *child = VariantChild(CHILDID_SELF);
    return S_OK;
  }

  HWND Window() const { return FWnd; }

 private:
  // Child ids count the child windows from 1; 0 is the window itself.
  bool ChildOf(const VARIANT& v, HWND& c) const {
    c = nullptr;
    if (v.vt != VT_I4 || !IsWindow(FWnd)) return false;
    if (v.lVal == CHILDID_SELF) return true;
    const std::vector<HWND> kids = ChildWindows(FWnd);
    if (v.lVal < 1 || size_t(v.lVal) > kids.size()) return false;
    c = kids[size_t(v.lVal - 1)];
    return true;
  }

  // Not owned: the window can be destroyed while this object lives, which is why ChildOf and
  // get_accChildCount test it with IsWindow.
  HWND FWnd;
  // OBJID_WINDOW or OBJID_CLIENT; CreateStdAccessibleObject refuses other values.
  LONG FObjectId;
};

// Objects handed over as WM_GETOBJECT answers: a table, so that an answer
// never carries a raw pointer and a stale one is refused.
std::mutex gLock;
// The answer for an object is its index plus 1, so entries must keep their places: erasing one
// would make later numbers point to the wrong object.
std::vector<IAccessible*> gHanded;

}  // namespace

// Gives an object its number, the same one again if it is already in the table. The first object
// gets 1, which leaves 0 for "no object"; AccessibleObjectFromWindow takes 0 as no answer.
LRESULT LresultFromObject(IAccessible* object) {
  if (!object) return 0;
  std::lock_guard<std::mutex> g(gLock);
  for (size_t i = 0; i < gHanded.size(); ++i)
    if (gHanded[i] == object) return LRESULT(i + 1);
  gHanded.push_back(object);
  return LRESULT(gHanded.size());
}

HRESULT ObjectFromLresult(LRESULT result, IAccessible** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  std::lock_guard<std::mutex> g(gLock);
  // Numbers run from 1 to the table's size. The lower bound is tested first because a negative
  // result cast to size_t would become huge.
  if (result < 1 || size_t(result) > gHanded.size()) return E_INVALIDARG;
  *object = gHanded[size_t(result - 1)];
  return S_OK;
}

// Makes a new object with each successful call, and the caller has to Release it. On failure the
// out pointer is null.
HRESULT CreateStdAccessibleObject(HWND wnd, LONG objectId, IAccessible** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!IsWindow(wnd)) return E_INVALIDARG;
  if (objectId != OBJID_WINDOW && objectId != OBJID_CLIENT) return E_NOTIMPL;
  *object = new TStdAccessible(wnd, objectId);
  return S_OK;
}

HRESULT AccessibleObjectFromWindow(HWND wnd, DWORD objectId, IAccessible** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!IsWindow(wnd)) return E_INVALIDARG;
  // Object ids are negative numbers carried in a DWORD. The step through LONG keeps the sign when
  // LPARAM is wider: OBJID_CLIENT arrives as -4, not as 4294967292.
  const LRESULT r = SendMessage(wnd, WM_GETOBJECT, 0, LPARAM(LONG(objectId)));
  // Zero or a negative answer means the window offers no object of its own, and the standard one
  // takes its place.
  if (r > 0) return ObjectFromLresult(r, object);
  return CreateStdAccessibleObject(wnd, LONG(objectId), object);
}

HRESULT WindowFromAccessibleObject(IAccessible* object, HWND* wnd) {
  if (!wnd) return E_POINTER;
  *wnd = nullptr;
  // The cast asks the object at run time whether it is also an IOleWindow. A null object fails the
  // cast as well and ends in E_FAIL.
  if (auto* w = dynamic_cast<IOleWindow*>(object)) return w->GetWindow(wnd);
  return E_FAIL;
}

namespace qvShell {
// Empties the table without deleting the objects. Numbering starts again at 1, so answers given
// out earlier must not be used any more.
void ResetAccessibleForTests() {
  std::lock_guard<std::mutex> g(gLock);
  gHanded.clear();
}
}  // namespace qvShell
