#pragma once
// The "Enter value" dialog of a bar edit item shown as a button (on a
// vertical bar): the item's editor, or for an item that cannot be typed
// into its filter editor, with OK and Cancel.

class TcxCustomBarEditItem;
class TzqBarItemLink;

namespace cxBarEditItemValueEditor {
// True when the dialog was closed with OK and the value stored into the
// item. ALink may be nil. An item that is not editable and whose kind has no
// filter editor raises EzqException.
bool ShowValueEditor(TcxCustomBarEditItem* AItem, TzqBarItemLink* ALink);
}  // namespace cxBarEditItemValueEditor
