/*
 * Gives rows and the grid typed access to styles that the base classes keep by index. Each
 * accessor pair wraps GetValue and SetValue with a fixed index, so the constants, not the accessor
 * names, decide which style is meant. The row classes build on one another: a category row has a
 * header style, and an editor row adds a content style beside it. The grid's class adds three
 * styles of its own and holds the events that can answer a style for a single row or cell.
 */
#pragma once
// The styles of the vertical grid and of its rows. A row's styles report
// every change to the row, which relayouts the grid; the grid's styles take
// their defaults from the grid.

#include "ui/vgrid/cxInplaceContainerViewInfo.h"

class TcxCustomRow;
class TcxCustomEditorRowProperties;

using TcxvgOnGetItemStyleEvent = TClosure<void(TObject* Sender, TcxCustomRow* ARow, TcxStyle*& AStyle)>;
using TcxvgOnGetContentStyleEvent = TClosure<void(TObject* Sender, TcxCustomEditorRowProperties* AEditProp,
                                                  bool AFocused, Integer ARecordIndex, TcxStyle*& AStyle)>;

class TcxvgCustomRowStyles : public TcxStyles {
  QV_CLASS(TcxvgCustomRowStyles, TcxStyles)
 public:
  explicit TcxvgCustomRowStyles(TPersistent* AOwner = nullptr) : TcxStyles(AOwner) {}
  TcxCustomRow* Row() const;
  // Called with the index of the changed style; the override ignores the index and notifies the
  // owning row, if there is one.
  void StyleIndexChanged(Integer Index) override;
};

class TcxCategoryRowStyles : public TcxvgCustomRowStyles {
  QV_CLASS(TcxCategoryRowStyles, TcxvgCustomRowStyles)
 public:
  // Editor rows inherit this index, and the grid looks up both kinds of header through it, so a
  // derived class must not reuse 0 for another style.
  static constexpr Integer vgrs_Header = 0;
  using TcxvgCustomRowStyles::TcxvgCustomRowStyles;
  void Assign(TPersistent* Source) override;
  // The cast gives null when no style is set, so callers must check the result.
  TcxStyle* Header() { return dynamic_cast<TcxStyle*>(GetValue(vgrs_Header)); }
  void SetHeader(TcxStyle* Value) { SetValue(vgrs_Header, Value); }
};

class TcxEditorRowStyles : public TcxCategoryRowStyles {
  QV_CLASS(TcxEditorRowStyles, TcxCategoryRowStyles)
 public:
  // Follows the inherited header index, which keeps the two values apart in the shared indexed
  // store.
  static constexpr Integer vgrs_Content = 1;
  using TcxCategoryRowStyles::TcxCategoryRowStyles;
  void Assign(TPersistent* Source) override;
  TcxStyle* Content() { return dynamic_cast<TcxStyle*>(GetValue(vgrs_Content)); }
  void SetContent(TcxStyle* Value) { SetValue(vgrs_Content, Value); }
};

// The grid's seven styles and the three events that answer a style for one
// row or cell.
class TcxVerticalGridStyles : public TcxCustomControlStyles {
  QV_CLASS(TcxVerticalGridStyles, TcxCustomControlStyles)
 public:
  // The numbering continues after the inherited styles. Assign loops from vgs_Category to
  // vgs_IncSearch, so the three must stay consecutive with these two at the ends.
  static constexpr Integer vgs_Category = 4, vgs_Header = 5, vgs_IncSearch = 6;
  explicit TcxVerticalGridStyles(TPersistent* AOwner = nullptr) : TcxCustomControlStyles(AOwner) {}
  void Assign(TPersistent* Source) override;

  TcxStyle* Category() { return Style(vgs_Category); }
  void SetCategory(TcxStyle* Value) { SetValue(vgs_Category, Value); }
  TcxStyle* Header() { return Style(vgs_Header); }
  void SetHeader(TcxStyle* Value) { SetValue(vgs_Header, Value); }
  TcxStyle* IncSearch() { return Style(vgs_IncSearch); }
  void SetIncSearch(TcxStyle* Value) { SetValue(vgs_IncSearch, Value); }
  // An event that was never set tests as false, and it must be tested before it is called.
  const TcxvgOnGetItemStyleEvent& OnGetCategoryStyle() const { return FOnGetCategoryStyle; }
  void SetOnGetCategoryStyle(const TcxvgOnGetItemStyleEvent& Value) { FOnGetCategoryStyle = Value; }
  const TcxvgOnGetItemStyleEvent& OnGetHeaderStyle() const { return FOnGetHeaderStyle; }
  void SetOnGetHeaderStyle(const TcxvgOnGetItemStyleEvent& Value) { FOnGetHeaderStyle = Value; }
  const TcxvgOnGetContentStyleEvent& OnGetContentStyle() const { return FOnGetContentStyle; }
  void SetOnGetContentStyle(const TcxvgOnGetContentStyleEvent& Value) { FOnGetContentStyle = Value; }

 private:
  TcxStyle* Style(Integer Index) { return dynamic_cast<TcxStyle*>(GetValue(Index)); }
  TcxvgOnGetItemStyleEvent FOnGetCategoryStyle;
  TcxvgOnGetItemStyleEvent FOnGetHeaderStyle;
  TcxvgOnGetContentStyleEvent FOnGetContentStyle;
};
