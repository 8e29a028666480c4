// A form designer for tests: it keeps what it is told to select, names new
// components from their base name, and records what it was asked.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "ui/bars/zqBarComponents.h"

class TTestBarDesigner : public IzqBarDesigner {
 public:
  bool CanDeleteComponent(TComponent*) override { return AllowDeletion; }
  void GetSelection(TList* AList) override {
    for (TPersistent* p : Selection) AList->Add(p);
  }
  TzqBarSelectionStatus GetSelectionStatus(TPersistent* AObject) override {
    return IsComponentSelected(AObject) ? ssActiveSelected : ssUnselected;
  }
  bool IsComponentSelected(TPersistent* AObject) override {
    return std::find(Selection.begin(), Selection.end(), AObject) != Selection.end();
  }
  void SelectComponent(TPersistent* AObject, TzqBarSelectionOperation AOperation) override {
    std::erase(Selection, AObject);
    if (AOperation == soExclusive) Selection.clear();
    if (AOperation != soExclude && AObject) Selection.push_back(AObject);
    if (OnSelectionChanged) OnSelectionChanged();
  }
  void SetSelection(TList* AList) override {
    Selection.clear();
    for (Integer i = 0; i < AList->Count(); ++i) Selection.push_back(static_cast<TPersistent*>(AList->Items(i)));
    if (OnSelectionChanged) OnSelectionChanged();
  }
  void ShowDefaultEventHandler(TComponent* AItem) override { EventHandlersShown.push_back(AItem); }
  String UniqueName(const String& ABaseName) override {
    Asked.push_back(ABaseName);
    return ABaseName + u"Designed";
  }

  // The one object selected (nil clears the selection), as a click in the form designer does.
  void Select(TPersistent* AObject) {
    Selection.clear();
    if (AObject) Selection.push_back(AObject);
  }
  // The object selected last, or nil.
  TPersistent* Selected() const { return Selection.empty() ? nullptr : Selection.back(); }

  bool AllowDeletion = true;
  std::vector<TPersistent*> Selection;
  std::vector<TComponent*> EventHandlersShown;
  std::vector<String> Asked;
  std::function<void()> OnSelectionChanged;
};
