#pragma once
// What the tests of the editors' published lists share: the names of the
// control settings and events every stand-alone editor keeps in a form
// description, a form written out and read back, and a few settings given
// to a control before and looked for after.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Classes.h"
#include "core/Filer.h"
#include "core/Streams.h"
#include "core/TypInfo.h"
#include "core/Utf.h"
#include "framework/Forms.h"

namespace cxPublished {

// The control settings and events of every stand-alone editor.
inline std::vector<const char16_t*> ControlSettings() {
  return {u"Anchors",     u"AutoSize",    u"Constraints", u"DragCursor",     u"DragKind",       u"DragMode",
          u"Enabled",     u"ParentColor", u"ParentFont",  u"ParentShowHint", u"PopupMenu",      u"ShowHint",
          u"TabOrder",    u"TabStop",     u"Visible",     u"OnClick",        u"OnContextPopup", u"OnDblClick",
          u"OnDragDrop",  u"OnDragOver",  u"OnEndDock",   u"OnEndDrag",      u"OnEnter",        u"OnExit",
          u"OnKeyDown",   u"OnKeyPress",  u"OnKeyUp",     u"OnMouseDown",    u"OnMouseEnter",   u"OnMouseLeave",
          u"OnMouseMove", u"OnMouseUp",   u"OnStartDock", u"OnStartDrag"};
}

// Those of a text editor: the control settings, its styles, the Enter beep,
// the input method, the editing event and its Properties, with AOwn after.
inline std::vector<const char16_t*> TextEditorSettings(const std::vector<const char16_t*>& AOwn = {}) {
  std::vector<const char16_t*> names = ControlSettings();
  names.insert(names.end(), {u"Style", u"StyleDisabled", u"StyleFocused", u"StyleHot", u"BeepOnEnter", u"ImeMode",
                             u"ImeName", u"OnEditing", u"Properties"});
  names.insert(names.end(), AOwn.begin(), AOwn.end());
  return names;
}

// Fails for each name AObject's class does not publish.
inline void ExpectPublished(TObject* AObject, const std::vector<const char16_t*>& ANames,
                            const std::string& AWhat = "") {
  for (const char16_t* name : ANames)
    EXPECT_NE(nullptr, GetPropInfo(AObject, name)) << AWhat << (AWhat.empty() ? "" : " ") << StringToUTF8(name);
}

// AForm written to a stream and freed, and the stream read into a new form.
inline std::unique_ptr<TForm> ReadBack(std::unique_ptr<TForm> AForm) {
  TMemoryStream stream;
  WriteComponentToStream(&stream, AForm.get());
  AForm.reset();
  stream.SetPosition(0);
  auto read = std::make_unique<TForm>(nullptr);
  ReadComponentFromStream(&stream, read.get());
  return read;
}

// A few control settings other than their defaults, given to a control
// before its form is written and looked for after it is read.
template <class T>
void GiveSettings(T* AControl) {
  AControl->SetAnchors(TAnchors{akRight, akBottom});
  AControl->Constraints()->SetMinWidth(40);
  AControl->SetShowHint(true);
  AControl->SetDragMode(dmAutomatic);
}

template <class T>
T* FindWithSettings(TComponent* AOwner, const char16_t* AName) {
  auto* control = dynamic_cast<T*>(AOwner->FindComponent(AName));
  EXPECT_NE(nullptr, control) << StringToUTF8(AName);
  if (!control) return nullptr;
  EXPECT_EQ((TAnchors{akRight, akBottom}), control->Anchors()) << StringToUTF8(AName);
  EXPECT_EQ(40, control->Constraints()->MinWidth()) << StringToUTF8(AName);
  EXPECT_TRUE(control->ShowHint()) << StringToUTF8(AName);
  EXPECT_EQ(dmAutomatic, control->DragMode()) << StringToUTF8(AName);
  return control;
}

}  // namespace cxPublished
