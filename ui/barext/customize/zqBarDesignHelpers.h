#pragma once
// What parametrizes a link's customize popup per kind of bar window: the
// design helpers (which actions a toolbar or a menu forbids, which editors it
// offers) and the editors, each giving one design-time entry that adds a new
// item next to the link. Both families work at class level: the registries
// keep class references, and an operation runs on a short-lived instance.

#include "core/Classes.h"
#include "ui/bars/zqBarComponents.h"

class TzqBarItemLink;
class TzqBarItemLinks;

class TCustomzqBarControlDesignHelper : public TObject {
  QV_CLASS(TCustomzqBarControlDesignHelper, TObject)
 public:
  virtual bool CanDynamicallyChangeViewLevels() { return false; }
  // Takes the forbidden actions out of AActions.
  virtual void FilterItemActions(TzqBarCustomizationActions& AActions);
  // Appends the registered editor classes, in registration order.
  virtual void GetEditors(TList* AList);
  virtual TzqBarCustomizationActions GetForbiddenActions();
};

// Toolbars: a button's paint style may change there.
class TzqBarControlDesignHelper : public TCustomzqBarControlDesignHelper {
  QV_CLASS(TzqBarControlDesignHelper, TCustomzqBarControlDesignHelper)
 public:
  TzqBarCustomizationActions GetForbiddenActions() override;
};

// Menus: the recent-list setting may change there, and a separator may be added.
class TzqBarSubMenuControlDesignHelper : public TCustomzqBarControlDesignHelper {
  QV_CLASS(TzqBarSubMenuControlDesignHelper, TCustomzqBarControlDesignHelper)
 public:
  void GetEditors(TList* AList) override;
  TzqBarCustomizationActions GetForbiddenActions() override;
};

class TzqBarControlEditor : public TObject {
  QV_CLASS(TzqBarControlEditor, TObject)
 public:
  // The class of the item an entry (or its sub-entry of that caption) adds.
  virtual TClass ItemClassForCaption(const String& ACaption) { return nullptr; }
  virtual String EntryCaption() { return String(); }
  virtual void PrepareEntry(TzqBarItemLink* AEntry) {}
  virtual TClass EntryItemClass() { return nullptr; }
  // After an item was added through the entry of that caption.
  virtual void ItemAdded(TzqBarItemLink* ANewLink, const String& AEntryCaption) {}
  // Adds the editor's entry to the popup's links.
  virtual void InitCustomizationPopup(TzqBarItemLinks* ALinks);

  // The click of an entry: adds an item of the editor class's choice after
  // the customizing link and selects it alone.
  static void EntryClick(TClass AEditorClass, TObject* Sender);
  static TNotifyEvent EntryClickHandler(TClass AEditorClass);
};

class TzqAddSubItemEditor : public TzqBarControlEditor {
  QV_CLASS(TzqAddSubItemEditor, TzqBarControlEditor)
 public:
  TClass ItemClassForCaption(const String& ACaption) override;
  String EntryCaption() override;
  // The entry clicks through EntryClick, enabled while components can be added.
  void PrepareEntry(TzqBarItemLink* AEntry) override;
  TClass EntryItemClass() override;
};

class TzqAddButtonEditor : public TzqAddSubItemEditor {
  QV_CLASS(TzqAddButtonEditor, TzqAddSubItemEditor)
 public:
  TClass ItemClassForCaption(const String& ACaption) override;
  String EntryCaption() override;
};

class TzqAddLargeButtonEditor : public TzqAddSubItemEditor {
  QV_CLASS(TzqAddLargeButtonEditor, TzqAddSubItemEditor)
 public:
  TClass ItemClassForCaption(const String& ACaption) override;
  String EntryCaption() override;
};

class TzqAddSeparatorEditor : public TzqAddSubItemEditor {
  QV_CLASS(TzqAddSeparatorEditor, TzqAddSubItemEditor)
 public:
  TClass ItemClassForCaption(const String& ACaption) override;
  String EntryCaption() override;
};

// "Add &Item": a sub menu with one entry per item class shown in customization.
class TzqItemsEditorEx : public TzqBarControlEditor {
  QV_CLASS(TzqItemsEditorEx, TzqBarControlEditor)
 public:
  TClass ItemClassForCaption(const String& ACaption) override;
  String EntryCaption() override;
  void PrepareEntry(TzqBarItemLink* AEntry) override;
  TClass EntryItemClass() override;
  virtual void FillClassEntries(TzqBarItemLinks* ALinks);
};
