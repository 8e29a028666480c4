// In-process accessibility objects: what a window hands out for
// WM_GETOBJECT, and the standard object of a window that hands out nothing.

#include "tests/platform/WmRecorder.h"
#include "platform/WinShell.h"

namespace {

using ShellAccessible = wmtest::WmTest;

class TCustomAccessible : public IAccessible {
 public:
  HRESULT get_accName(VARIANT child, String* name) override {
    if (child.vt != VT_I4) return E_INVALIDARG;
    *name = child.lVal == CHILDID_SELF ? String(u"Bar") : String(u"Item");
    return S_OK;
  }
};

TEST_F(ShellAccessible, AWindowHandsOutItsOwnObjectForWmGetObject) {
  HWND bar = Make("Bar", WS_POPUP | WS_VISIBLE, 0, 0, 100, 30);
  TCustomAccessible object;
  R.On(bar, WM_GETOBJECT, [&](HWND, UINT, WPARAM, LPARAM l) -> LRESULT {
    return LONG(l) == OBJID_CLIENT ? LresultFromObject(&object) : 0;
  });
  IAccessible* a = nullptr;
  ASSERT_EQ(AccessibleObjectFromWindow(bar, DWORD(OBJID_CLIENT), &a), S_OK);
  EXPECT_EQ(a, &object);
  String name;
  EXPECT_EQ(a->get_accName(VariantChild(CHILDID_SELF), &name), S_OK);
  EXPECT_EQ(name, u"Bar");
  // members the class leaves alone answer "not found"
  LONG count = -1;
  EXPECT_EQ(a->get_accChildCount(&count), DISP_E_MEMBERNOTFOUND);
  // handing the same object out again gives the same answer; unknown answers are refused
  EXPECT_EQ(LresultFromObject(&object), LresultFromObject(&object));
  IAccessible* none = reinterpret_cast<IAccessible*>(1);
  EXPECT_EQ(ObjectFromLresult(12345, &none), E_INVALIDARG);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(ObjectFromLresult(-1, &none), E_INVALIDARG);
  // the window answers 0 for the window object: the standard object steps in
  ASSERT_EQ(AccessibleObjectFromWindow(bar, DWORD(OBJID_WINDOW), &a), S_OK);
  EXPECT_NE(a, &object);
  HWND of = nullptr;
  EXPECT_EQ(WindowFromAccessibleObject(a, &of), S_OK);
  EXPECT_EQ(of, bar);
  a->Release();
}

TEST_F(ShellAccessible, TheStandardObjectTellsNameStateLocationAndChildren) {
  HWND form = Make("Form", WS_POPUP | WS_VISIBLE, 10, 20, 200, 100);
  SetWindowText(form, u"Settings");
  HWND ok = Make("OK", WS_CHILD | WS_VISIBLE, 5, 5, 50, 20, form);
  SetWindowText(ok, u"OK");
  HWND hidden = Make("Hidden", WS_CHILD | WS_DISABLED, 60, 5, 50, 20, form);
  (void)hidden;
  IAccessible* a = nullptr;
  ASSERT_EQ(AccessibleObjectFromWindow(form, DWORD(OBJID_WINDOW), &a), S_OK);
  LONG count = 0;
  ASSERT_EQ(a->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 2);
  String name;
  a->get_accName(VariantChild(CHILDID_SELF), &name);
  EXPECT_EQ(name, u"Settings");
  a->get_accName(VariantChild(1), &name);
  EXPECT_EQ(name, u"OK");
  VARIANT state;
  ASSERT_EQ(a->get_accState(VariantChild(2), &state), S_OK);
  EXPECT_EQ(DWORD(state.lVal) & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE),
            STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE);
  ASSERT_EQ(a->get_accState(VariantChild(1), &state), S_OK);
  EXPECT_EQ(DWORD(state.lVal) & STATE_SYSTEM_INVISIBLE, 0u);
  LONG x, y, w, h;
  ASSERT_EQ(a->accLocation(&x, &y, &w, &h, VariantChild(1)), S_OK);
  EXPECT_EQ((std::vector<LONG>{x, y, w, h}), (std::vector<LONG>{15, 25, 50, 20}));
  VARIANT hit;
  ASSERT_EQ(a->accHitTest(20, 30, &hit), S_OK);
  EXPECT_EQ(hit.lVal, 1);
  EXPECT_EQ(a->accHitTest(500, 500, &hit), S_FALSE);
  // child ids past the children, and other variants, are refused
  EXPECT_EQ(a->get_accName(VariantChild(3), &name), E_INVALIDARG);
  EXPECT_EQ(a->get_accName(VARIANT(), &name), E_INVALIDARG);
  IDispatch* child = nullptr;
  ASSERT_EQ(a->get_accChild(VariantChild(1), &child), S_OK);
  auto* okObject = dynamic_cast<IAccessible*>(child);
  ASSERT_NE(okObject, nullptr);
  VARIANT role;
  okObject->get_accRole(VariantChild(CHILDID_SELF), &role);
  EXPECT_EQ(DWORD(role.lVal), ROLE_SYSTEM_WINDOW);
  child->Release();
  a->Release();
  // a destroyed window has no object
  DestroyWindow(form);
  IAccessible* gone = nullptr;
  EXPECT_EQ(AccessibleObjectFromWindow(form, DWORD(OBJID_WINDOW), &gone), E_INVALIDARG);
}

}  // namespace
