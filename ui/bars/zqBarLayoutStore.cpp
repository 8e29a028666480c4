/*
 * Saves and restores the toolbars, items and links of a bar manager as sections of an INI-style
 * store, which is either the registry or INI text in a file or stream. The manager writes its
 * options, the names of its items, the toolbars and then the items' own menus; a toolbar or item
 * passes its section on to its link list, which gives a numbered section to each link it stores.
 * Reading takes the same path, but a link list first rebuilds its links and only then applies
 * visibility and recency. The same format fills the in-memory snapshot FSavedState, from which
 * toolbars and usage data are reset, so those resets do nothing until a snapshot exists.
 */
#include "ui/bars/zqBarLayoutStore.h"

#include <algorithm>
#include <string>

#include "core/IniFiles.h"
#include "core/NumConv.h"
#include "core/Registry.h"
#include "core/ScopeGuard.h"
#include "core/Streams.h"
#include "core/Strings.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarDock.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/foundation/zqCore.h"
#include "ui/foundation/cxClasses.h"

namespace zqBarLayoutStore {

// A set of up to eight members as the one byte the store keeps.
template <class E>
Byte SetToByte(TSet<E> ASet, int AMembers) {
  // Member i takes bit i: a set holding members 0 and 2 gives 1 + 4 = 5.
  Byte b = 0;
  for (int i = 0; i < AMembers; ++i)
    if (ASet.Contains(E(i))) b |= Byte(1u << i);
  return b;
}

// The reverse of SetToByte. Bits from AMembers upwards are ignored, so a damaged byte cannot bring
// in members the enum lacks: 0x15 read with four members gives only members 0 and 2.
template <class E>
TSet<E> ByteToSet(Byte AByte, int AMembers) {
  TSet<E> set;
  for (int i = 0; i < AMembers; ++i)
    if (AByte & (1u << i)) set.Include(E(i));
  return set;
}

void WriteByte(TCustomIniFile* AIniFile, const String& ASection, const String& AIdent, Byte AValue) {
  TMemoryStream stream;
  stream.WriteBuffer(&AValue, 1);
  // Writing has moved the position past the byte; it goes back so that the store reads the byte
  // and not the empty rest.
  stream.SetPosition(0);
  AIniFile->WriteBinaryStream(ASection, AIdent, &stream);
}

// False when the value is missing or empty.
bool ReadByte(TCustomIniFile* AIniFile, const String& ASection, const String& AIdent, Byte& AValue) {
  // On false AValue stays as the caller set it, so callers preset their default before the call.
  if (!AIniFile->ValueExists(ASection, AIdent)) return false;
  TMemoryStream stream;
  if (AIniFile->ReadBinaryStream(ASection, AIdent, &stream) <= 0) return false;
  AValue = static_cast<const Byte*>(stream.Memory())[0];
  return true;
}

// How many of ACount numbered sections the store really holds: a count read
// from the store is not trusted beyond the sections that follow it.
Integer PresentSections(TCustomIniFile* AIniFile, Integer ACount, const std::function<String(Integer)>& AName) {
  // Counting stops at the first gap: a stored count of 5 with sections 0, 1 and 3 present gives 2.
  // A negative count gives 0.
  Integer n = 0;
  while (n < ACount && AIniFile->SectionExists(AName(n))) ++n;
  return n;
}

bool StartsWithText(const String& AText, const String& APrefix) {
  // The size test comes first because substr would quietly return a shorter text. Case is ignored,
  // and an empty prefix matches every text.
  return AText.size() >= APrefix.size() && SameText(AText.substr(0, APrefix.size()), APrefix);
}

// The toolbars the store numbers: those not made by merging, in their order.
std::vector<TzqBar*> StoredBars(TzqBars* ABars) {
  // The place in this vector is the number in the toolbar's section name. Writing and reading both
  // number through this function, so toolbar n is matched with section n as long as the order
  // stays the same.
  std::vector<TzqBar*> bars;
  for (Integer i = 0; i < ABars->Count(); ++i)
    if (!ABars->Items(i)->MergeData()->CreatedByMerging) bars.push_back(ABars->Items(i));
  return bars;
}

String JoinIniLines(const std::vector<String>& ALines) {
  String text;
  for (const String& line : ALines) text += line + u"\r\n";
  return text;
}

}  // namespace zqBarLayoutStore

using namespace zqBarLayoutStore;

// ---- names ---------------------------------------------------------------------------------------

namespace zqBar {

// A component owned directly by ARoot gets its plain name. One that lies deeper gets its owners'
// names in front, up to and including the nearest form, as in "MainForm.Frame1.DockTop".
// FindComponentByPath resolves both forms, so the two must change together. An unnamed component
// gives an empty path, which callers do not store.
String ComponentPathName(TComponent* AComponent, TComponent* ARoot) {
  if (!AComponent) return String();
  String path = AComponent->Name();
  if (path.empty() || AComponent->Owner() == ARoot) return path;
  for (TComponent* owner = AComponent->Owner(); owner && !owner->Name().empty(); owner = owner->Owner()) {
    path = owner->Name() + u"." + path;
    // The path must start at a form, because the reader looks up the first part among the screen's
    // forms.
    if (dynamic_cast<TCustomForm*>(owner)) break;
  }
  return path;
}

// With the INI base "MainForm.BarManager." the third stored toolbar gets
// "MainForm.BarManager.Bar2".
String BarSectionName(const String& ABaseSection, Integer AIndex) { return ABaseSection + u"Bar" + IntToStr(AIndex); }

String LinkSectionName(const String& AOwnerSection, TzqBarStoringKind AKind, Integer AIndex) {
  return AOwnerSection + SectionDelimiter(AKind) + u"ItemLink" + IntToStr(AIndex);
}

String NormalizeRegistryPath(const String& APath) {
  String path = Trim(APath);
  // This also catches the empty string, so front() and back() below have a character to look at.
  // "Software\App" becomes "\Software\App\"; a path of nothing but blanks or backslashes becomes
  // empty, which the registry methods take as nothing to do.
  if (path.find_first_not_of(u"\\") == String::npos) return String();
  if (path.front() != u'\\') path.insert(path.begin(), u'\\');
  if (path.back() != u'\\') path += u'\\';
  return path;
}

}  // namespace zqBar

// ---- links ---------------------------------------------------------------------------------------

namespace zqBar {

// Links are found again by item name, so a link without a named item could not be restored. The
// numbering of the link sections and the stored recent index both rely on this one test and would
// drift apart if they used different ones.
bool IsStoredLink(TzqBarItemLink* ALink) {
  return ALink && ALink->Item() && !ALink->Item()->Name().empty() && !ALink->CreatedFromMergingWith();
}

}  // namespace zqBar

void TzqBarItemLink::WriteLayout(TCustomIniFile* AIniFile, const String& ASection, TzqBarStoringKind AKind,
                                 bool AOfToolbar) {
  AIniFile->WriteString(ASection, u"ItemName", FItem ? FItem->Name() : String());
  AIniFile->WriteBool(ASection, u"BeginGroup", FBeginGroup);
  WriteByte(AIniFile, ASection, u"UserDefine", SetToByte(FUserDefine, 4));
  if (FUserDefine.Contains(udCaption)) AIniFile->WriteString(ASection, u"UserCaption", FUserCaption);
  if (FUserDefine.Contains(udPaintStyle)) AIniFile->WriteInteger(ASection, u"UserPaintStyle", FUserPaintStyle);
  if (FUserDefine.Contains(udWidth)) AIniFile->WriteInteger(ASection, u"UserWidth", FUserWidth);
  // Only the registry layout holds the picture itself.
  if (FUserDefine.Contains(udGlyph) && AKind == skReg) {
    TMemoryStream stream;
    FUserGlyph->SaveToStream(&stream);
    stream.SetPosition(0);
    AIniFile->WriteBinaryStream(ASection, u"UserGlyph", &stream);
  }
  // These values are kept for links of toolbars only. A menu link has no stored "Visible", and
  // ReadLayout loads it as visible.
  if (AOfToolbar) {
    AIniFile->WriteInteger(ASection, u"ButtonGroup", FButtonGroup);
    AIniFile->WriteInteger(ASection, u"Position", FPosition);
    WriteByte(AIniFile, ASection, u"ViewLevels", SetToByte(FViewLevels, 5));
    AIniFile->WriteBool(ASection, u"Visible", FVisible);
  }
  TzqBarItemLinks* links = Owner();
  if (links && links->UsesRecentItems()) {
    AIniFile->WriteInteger(ASection, u"UseCount", FUseCount);
    // The place among the links written: links the store leaves out
    // (merged ones, ones without item) would shift it on reading.
    Integer recent = links->RecentIndexOf(this);
    // Takes off one place for each link ahead that is not stored: at recent place 4, with the
    // links at places 1 and 3 left out, the stored index is 2. An index of -1 skips the loop and
    // is written as it is.
    Integer stored = recent;
    for (Integer r = 0; r < recent; ++r)
      if (!zqBar::IsStoredLink(links->RecentItems(r))) --stored;
    AIniFile->WriteInteger(ASection, u"RecentIndex", stored);
  }
  // The flag is written only while SnapshotDesignLayout runs. It serves the reset of usage data,
  // so layouts saved for the user do not carry it.
  TzqBarManager* manager = BarManager();
  if (manager && manager->InternalState().Contains(bisStateSaving))
    AIniFile->WriteBool(ASection, u"MostRecentlyUsed", FMostRecentlyUsed);
}

// Visibility, use count and recent index go into the FLoaded fields and not into the live ones.
// They can be applied only when all links of the list exist, which TzqBarItemLinks::ReadLayout
// does at its end.
void TzqBarItemLink::ReadLayout(TCustomIniFile* AIniFile, const String& ASection, TzqBarStoringKind AKind,
                                bool AOfToolbar) {
  FBeginGroup = AIniFile->ReadBool(ASection, u"BeginGroup", false);
  Byte define = 0;
  // A one-character text such as "5" is taken as a number and sets bits 0 and 2. Other texts go
  // through ReadByte, and a missing value leaves the set empty.
  String text = AIniFile->ReadString(ASection, u"UserDefine", String());
  // Older INI layouts kept the set as one decimal digit.
  if (AKind == skIni && text.size() == 1)
    define = Byte(StrToIntDef(text, 0));
  else
    ReadByte(AIniFile, ASection, u"UserDefine", define);
  TzqBarUserDefines defines = ByteToSet<TzqBarUserDefine>(define, 4);
  if (defines.Contains(udCaption)) FUserCaption = AIniFile->ReadString(ASection, u"UserCaption", FUserCaption);
  // The value may have been edited or damaged, so it is clamped before the cast; 9 becomes 3, the
  // last paint style.
  if (defines.Contains(udPaintStyle))
    FUserPaintStyle = TzqBarPaintStyle(std::clamp(AIniFile->ReadInteger(ASection, u"UserPaintStyle", 0), 0, 3));
  if (defines.Contains(udWidth)) FUserWidth = AIniFile->ReadInteger(ASection, u"UserWidth", 100);
  if (defines.Contains(udGlyph) && AKind == skReg) {
    TMemoryStream stream;
    if (AIniFile->ReadBinaryStream(ASection, u"UserGlyph", &stream) > 0) {
      stream.SetPosition(0);
      try {
        FUserGlyph->LoadFromStream(&stream);
      } catch (const Exception&) {
        // A damaged picture leaves the link without its own glyph.
        defines.Exclude(udGlyph);
      }
    } else {
      defines.Exclude(udGlyph);
    }
  }
  // Assigned only now, because the glyph step above may have taken udGlyph out again. The flag
  // must not stand for a picture that failed to load.
  FUserDefine = defines;
  if (AOfToolbar) {
    FButtonGroup = TzqBarButtonGroupPosition(std::clamp(AIniFile->ReadInteger(ASection, u"ButtonGroup", 0), 0, 2));
    FPosition = TzqBarItemPosition(std::clamp(AIniFile->ReadInteger(ASection, u"Position", 0), 0, 2));
    Byte levels = 0;
    // Unlike the values around it, missing view levels leave the link's present ones alone.
    if (ReadByte(AIniFile, ASection, u"ViewLevels", levels)) FViewLevels = ByteToSet<TzqBarItemViewLevel>(levels, 5);
    FLoadedVisible = AIniFile->ReadBool(ASection, u"Visible", true);
  } else {
    FLoadedVisible = true;
  }
  TzqBarItemLinks* links = Owner();
  if (links && links->UsesRecentItems()) {
    // The default index -1 matches no place in the recency loop, so a link without a stored index
    // is not moved there.
    FLoadedUseCount = AIniFile->ReadInteger(ASection, u"UseCount", 0);
    FLoadedRecentIndex = AIniFile->ReadInteger(ASection, u"RecentIndex", -1);
  }
}

void TzqBarItemLink::ReadUsageFlag(TCustomIniFile* AIniFile, const String& ASection) {
  FMostRecentlyUsed = AIniFile->ReadBool(ASection, u"MostRecentlyUsed", true);
}

// ---- link lists ----------------------------------------------------------------------------------

void TzqBarItemLinks::WriteLayout(TCustomIniFile* AIniFile, const String& ASection, TzqBarStoringKind AKind) {
  const bool ofToolbar = dynamic_cast<TzqBar*>(Owner()) != nullptr;
  // Sections are numbered by links written, not by list index. A skipped link therefore leaves no
  // gap, at which PresentSections would stop and lose the links behind it.
  Integer written = 0;
  for (Integer i = 0; i < Count(); ++i) {
    TzqBarItemLink* link = Items(i);
    if (!zqBar::IsStoredLink(link)) continue;
    link->WriteLayout(AIniFile, zqBar::LinkSectionName(ASection, AKind, written++), AKind, ofToolbar);
  }
  // Written even when it is 0: ReadOwnLayout tells an empty stored list from one that was never
  // stored by the presence of this value.
  AIniFile->WriteInteger(ASection, u"ItemLinkCount", written);
}

// Replaces the links by the stored ones in four steps: set aside links to new items, delete the
// rest, build the stored links, then put the kept ones back. Items count as new only while the
// manager's own ReadLayout runs, so a toolbar reset outside it keeps nothing and rebuilds every
// link from the store.
void TzqBarItemLinks::ReadLayout(TCustomIniFile* AIniFile, const String& ASection, TzqBarStoringKind AKind) {
  const bool ofToolbar = dynamic_cast<TzqBar*>(Owner()) != nullptr;
  std::vector<TzqBarItemLink*> kept;
  BeginUpdate();
  {
    auto unlock = ScopeExit([&] { EndUpdate(); });
    // Links to items the stored layout did not know yet stay, after the link they followed.
    for (Integer i = 0; i < Count(); ++i) {
      TzqBarItemLink* link = Items(i);
      if (!FBarManager || !link->Item() || !FBarManager->IsNewItem(link->Item())) continue;
      link->FCreatedFromMergingWith = nullptr;
      // The neighbour is remembered by its item's name, because its link object is usually deleted
      // in the next step. An empty name means the link goes back to the front.
      link->FPrevItemName.clear();
      if (i > 0 && Items(i - 1)->Item()) link->FPrevItemName = Items(i - 1)->Item()->Name();
      kept.push_back(link);
    }
    // Runs downwards so that the indexes still to visit stay right while deleted links leave the
    // list.
    for (Integer i = Count() - 1; i >= 0; --i)
      if (std::find(kept.begin(), kept.end(), Items(i)) == kept.end()) delete Items(i);
    // The links of the store, from the last to the first, each at the front.
    Integer count = PresentSections(AIniFile, AIniFile->ReadInteger(ASection, u"ItemLinkCount", 0),
                                    [&](Integer j) { return zqBar::LinkSectionName(ASection, AKind, j); });
    // Sections 2, 1 and 0, each inserted at place 0, end up in the order 0, 1, 2, ahead of the
    // kept links. A link that is dropped on the way does not disturb the order of the others.
    for (Integer j = count - 1; j >= 0; --j) {
      String section = zqBar::LinkSectionName(ASection, AKind, j);
      TzqBarItemLink* link = Insert(0);
      // A section without an item name still yields a link, one without an item. A name the
      // manager does not know removes the link again.
      if (AIniFile->ValueExists(section, u"ItemName")) {
        TzqBarItem* item =
            FBarManager ? FBarManager->GetItemByName(AIniFile->ReadString(section, u"ItemName", String())) : nullptr;
        if (!item) {
          delete link;
          continue;
        }
        try {
          link->SetItem(item);
        } catch (const Exception&) {
          // An item this list may not hold (a sub item inside itself) is dropped.
          continue;
        }
      }
      link->ReadLayout(AIniFile, section, AKind, ofToolbar);
    }
    // Each kept link goes back after the link of the item it followed.
    for (TzqBarItemLink* link : kept) {
      // The kept links come in their old order, so one that followed another kept link finds it
      // already in its new place.
      if (link->FPrevItemName.empty()) {
        link->SetIndex(0);
        continue;
      }
      for (Integer i = 0; i < Count(); ++i)
        if (Items(i) != link && Items(i)->Item() && SameText(Items(i)->Item()->Name(), link->FPrevItemName)) {
          // Moving a link down the list first closes the gap it leaves. From index 5 to behind
          // index 2 the target is 3; from index 0 to behind index 3 the followed link slides to 2,
          // so the target is 3 again, which is i itself.
          link->SetIndex(i < link->Index() ? i + 1 : i);
          break;
        }
      link->FPrevItemName.clear();
    }
  }
  // The stored values apply: usage, visibility, then the recency order.
  for (Integer i = Count() - 1; i >= 0; --i)
    if (Items(i)->Item()) Items(i)->ApplyMostRecentlyUsed();
  for (Integer i = 0; i < Count(); ++i) Items(i)->SetVisible(Items(i)->FLoadedVisible);
  // Places are filled from the front, so a move to place r leaves the places already filled before
  // it alone. An index of -1 or one not below Count() matches no r, and that link keeps its
  // present use count.
  for (Integer r = 0; r < Count(); ++r)
    for (Integer i = 0; i < Count(); ++i)
      if (Items(i)->FLoadedRecentIndex == r) {
        Items(i)->FUseCount = Items(i)->FLoadedUseCount;
        MoveInRecentList(Items(i), r);
        // Cleared so that the value is used once and a later read does not apply it again.
        Items(i)->FLoadedRecentIndex = -1;
      }
  // As after reading usage data: what can be shown comes first in the recency order.
  RebuildViews();
  CompactRecentList();
  // Compacting has changed the recency order, so the views are built once more from the final one.
  RebuildViews();
  MarkBarChanged();
}

// Matches flags by position: link i takes the flag of section i. The list should therefore hold
// the same links as the stored one, which is why resets call this after ReadLayout. With 5 stored
// links and 3 present, only the first 3 sections are read.
void TzqBarItemLinks::ReadUsageData(TCustomIniFile* AIniFile, const String& ASection) {
  Integer count = std::min(AIniFile->ReadInteger(ASection, u"ItemLinkCount", 0), Count());
  for (Integer i = 0; i < count; ++i) Items(i)->ReadUsageFlag(AIniFile, zqBar::LinkSectionName(ASection, skIni, i));
  for (Integer i = Count() - 1; i >= 0; --i)
    if (Items(i)->Item()) Items(i)->ApplyMostRecentlyUsed();
  CompactRecentList();
  RebuildViews();
  MarkBarChanged();
}

// Moves links that can be shown ahead of the others and keeps the order within both groups. With A
// and C not showable, the order A, B, C, D becomes B, D, A, C.
void TzqBarItemLinks::CompactRecentList() {
  std::vector<TzqBarItemLink*> order;
  for (Integer i = 0; i < FRecentItems.Count(); ++i)
    order.push_back(static_cast<TzqBarItemLink*>(FRecentItems.Items(i)));
  std::stable_partition(order.begin(), order.end(),
                        [this](TzqBarItemLink* ALink) { return CanVisibleIndexOf(ALink) >= 0; });
  FRecentItems.Clear();
  for (TzqBarItemLink* link : order) FRecentItems.Add(link);
}

// ---- items with link lists -----------------------------------------------------------------------

void TzqBarButtonLikeItem::WriteOwnLayout(TCustomIniFile* AIniFile, const String& ASection, TzqBarStoringKind AKind) {
  // The section name ends in the item's name, so unnamed items would all share one section and
  // overwrite each other; they are left out.
  if (TzqBarItemLinks* links = GetItemLinks(); links && !Name().empty())
    links->WriteLayout(AIniFile, GetLinksSectionName(ASection), AKind);
}

void TzqBarButtonLikeItem::ReadOwnLayout(TCustomIniFile* AIniFile, const String& ASection, TzqBarStoringKind AKind) {
  TzqBarItemLinks* links = GetItemLinks();
  if (!links || Name().empty()) return;
  String section = GetLinksSectionName(ASection);
  // The default -1 means that no list was stored, and the present links stay. A stored count of 0
  // is a real, empty list and does clear them.
  if (AIniFile->ReadInteger(section, u"ItemLinkCount", -1) >= 0) links->ReadLayout(AIniFile, section, AKind);
}

void TzqBarButtonLikeItem::RestoreUsageData(TCustomIniFile* AIniFile, const String& ASection) {
  if (TzqBarItemLinks* links = GetItemLinks(); links && !Name().empty())
    links->ReadUsageData(AIniFile, GetLinksSectionName(ASection));
}

// The links are rebuilt before the usage flags are read, because the flags are matched by
// position. The nested menus come last, found through the links just restored.
void TzqBarButtonLikeItem::RestoreDesignLinks(TCustomIniFile* AIniFile, const String& ASection) {
  TzqBarItemLinks* links = GetItemLinks();
  if (!links) return;
  ReadOwnLayout(AIniFile, ASection, skIni);
  RestoreUsageData(AIniFile, ASection);
  // Menus inside the menu go back to their design too; recursive menus are refused, so this ends.
  for (Integer i = 0; i < links->Count(); ++i)
    if (TzqBarItem* item = links->Items(i)->Item()) item->RestoreDesignLinks(AIniFile, ASection);
}

namespace zqBarLayoutStore {

// The component a stored path names: a dotted path starts at a form, a plain
// one is a component of the manager's owner.
TComponent* FindComponentByPath(const TzqBarManager* AManager, const String& APath) {
  if (APath.empty()) return nullptr;
  std::vector<String> parts;
  // Splits at the dots: "MainForm.Frame1.DockTop" gives three parts, and a name without a dot
  // gives one.
  for (size_t start = 0;;) {
    size_t dot = APath.find(u'.', start);
    parts.push_back(APath.substr(start, dot == String::npos ? String::npos : dot - start));
    if (dot == String::npos) break;
    start = dot + 1;
  }
  TComponent* c = nullptr;
  size_t first = 0;
  if (parts.size() > 1) {
    for (Integer i = 0; Screen && i < Screen->CustomFormCount() && !c; ++i)
      if (SameText(Screen->CustomForms(i)->Name(), parts[0])) c = Screen->CustomForms(i);
    first = 1;
  } else {
    c = AManager->TComponent::Owner();
  }
  // Goes down one owner per part; a name that is not found at some level ends the walk with null.
  for (size_t i = first; c && i < parts.size(); ++i) c = c->FindComponent(parts[i]);
  return c;
}

}  // namespace zqBarLayoutStore

// ---- toolbars ------------------------------------------------------------------------------------

void TzqBar::WriteLayout(TCustomIniFile* AIniFile, const String& ASection, TzqBarStoringKind AKind) {
  // Docks owned by the manager's owner are stored by plain name, so their paths stay valid when
  // the form's name changes.
  TComponent* root = FBarManager ? FBarManager->TComponent::Owner() : nullptr;
  AIniFile->WriteString(ASection, u"Caption", FCaption);
  // An internal dock is not named in the store; without a name to follow, ReadLayout can fall back
  // on "DockingStyle".
  if (FDockControl && !FDockControl->IsInternal()) {
    String path = zqBar::ComponentPathName(FDockControl, root);
    if (!path.empty()) AIniFile->WriteString(ASection, u"DockControl", path);
  }
  if (FDockedDockControl) {
    String path = zqBar::ComponentPathName(FDockedDockControl, root);
    if (!path.empty()) AIniFile->WriteString(ASection, u"DockedDockControl", path);
  }
  AIniFile->WriteInteger(ASection, u"DockedDockingStyle", FDockedDockingStyle);
  AIniFile->WriteInteger(ASection, u"DockedLeft", FDockedLeft);
  AIniFile->WriteInteger(ASection, u"DockedTop", FDockedTop);
  AIniFile->WriteInteger(ASection, u"DockingStyle", FDockingStyle);
  AIniFile->WriteInteger(ASection, u"FloatClientHeight", FFloatClientHeight);
  AIniFile->WriteInteger(ASection, u"FloatClientWidth", FFloatClientWidth);
  AIniFile->WriteInteger(ASection, u"FloatLeft", FFloatLeft);
  AIniFile->WriteInteger(ASection, u"FloatTop", FFloatTop);
  AIniFile->WriteBool(ASection, u"OneOnRow", FOneOnRow);
  AIniFile->WriteInteger(ASection, u"Row", Row());
  // A merged toolbar stores the visibility it had before merging, so the merge does not leak into
  // the layout. One waiting in the manager's restoring list counts as visible though it is hidden
  // just now.
  bool visible = FMergeData->MergedWith ? FMergeData->VisibleBeforeMerging
                                        : FVisible || (FBarManager && FBarManager->IndexInRestoringList(this) >= 0);
  AIniFile->WriteBool(ASection, u"Visible", visible);
  FItemLinks->WriteLayout(AIniFile, ASection, AKind);
}

// A path to a usable dock sets it. A path that finds nothing is treated like a missing one: the
// present dock is given up only when it is a TzqBarDockControl that allows it. The exception for a
// component of another kind ends up in ReadLayout, which then shows the toolbar.
void TzqBar::ReadDockControlKey(TCustomIniFile* AIniFile, const String& ASection) {
  String path = AIniFile->ReadString(ASection, u"DockControl", String());
  TComponent* named = path.empty() || !FBarManager ? nullptr : FindComponentByPath(FBarManager, path);
  auto* dock = dynamic_cast<TzqDockControl*>(named);
  // A path to something that is no dock is a damaged layout, not a wish to float.
  if (named && !dock) throw EzqException(u"'" + path + u"' is not a dock control");
  if (dock && !dock->IsInternal()) {
    SetDockControl(dock);
    return;
  }
  auto* user = dynamic_cast<TzqBarDockControl*>(FDockControl);
  if (user && user->AllowsLayoutReassign()) SetDockControl(nullptr);
}

// With AReadState false only the links are replaced; caption, place and visibility stay. Reset
// uses this when the manager does not ask for a full reset.
void TzqBar::ReadLayout(TCustomIniFile* AIniFile, const String& ASection, TzqBarStoringKind AKind, bool AReadState) {
  FItemLinks->ReadLayout(AIniFile, ASection, AKind);
  if (!AReadState) return;
  // The toolbar is hidden and taken out of its row first, so that it does not move about on screen
  // while its place is read piece by piece.
  SetVisible(false);
  SetDockRow(nullptr);
  // When a step throws, values read before it stay in force and those after it keep their old
  // state.
  try {
    auto readStyle = [&](const char16_t* AIdent, TzqBarDockingStyle ADefault) {
      return TzqBarDockingStyle(std::clamp(AIniFile->ReadInteger(ASection, AIdent, ADefault), 0, 4));
    };
    SetCaption(AIniFile->ReadString(ASection, u"Caption", FCaption));
    String docked = AIniFile->ReadString(ASection, u"DockedDockControl", String());
    SetDockedDockControl(docked.empty() || !FBarManager ? nullptr : FBarManager->FindDockControlByPath(docked));
    FDockedDockingStyle = readStyle(u"DockedDockingStyle", FDockedDockingStyle);
    FDockedLeft = AIniFile->ReadInteger(ASection, u"DockedLeft", FDockedLeft);
    FDockedTop = AIniFile->ReadInteger(ASection, u"DockedTop", FDockedTop);
    FOneOnRow = AIniFile->ReadBool(ASection, u"OneOnRow", FOneOnRow);
    FFloatLeft = AIniFile->ReadInteger(ASection, u"FloatLeft", FFloatLeft);
    FFloatTop = AIniFile->ReadInteger(ASection, u"FloatTop", FFloatTop);
    FFloatClientWidth = AIniFile->ReadInteger(ASection, u"FloatClientWidth", FFloatClientWidth);
    FFloatClientHeight = AIniFile->ReadInteger(ASection, u"FloatClientHeight", FFloatClientHeight);
    ReadDockControlKey(AIniFile, ASection);
    // A dock control has its own side, so the stored style counts only when none was set. The row
    // follows, since it belongs to the dock chosen here, and visibility comes last.
    if (!FDockControl) SetDockingStyle(readStyle(u"DockingStyle", FDockingStyle));
    SetRow(AIniFile->ReadInteger(ASection, u"Row", Row()));
    SetVisible(AIniFile->ReadBool(ASection, u"Visible", false));
    FMergeData->MergedWith = nullptr;
  } catch (const Exception&) {
    // A place that cannot be taken leaves the toolbar showing where it can.
    SetVisible(true);
  }
}

void TzqBar::ReadUsageData(TCustomIniFile* AIniFile, const String& ASection) {
  FItemLinks->ReadUsageData(AIniFile, ASection);
}

namespace {
// A counter and not a flag, so that IsBarResetting stays true until the outermost of nested resets
// ends. All toolbars of all managers share it.
Integer BarResetCount = 0;
}  // namespace

bool zqBar::IsBarResetting() { return BarResetCount > 0; }

void TzqBar::Reset() {
  if (!FBarManager || !FBarManager->SavedState()) return;
  // The toolbar is found in the snapshot by its caption, so one whose caption has changed since
  // the snapshot is not found and stays as it is.
  Integer index = FBarManager->FindSavedBarSection(FCaption);
  if (index < 0) return;
  TzqBarManager* manager = FBarManager;
  if (manager->OnBarBeforeReset()) manager->OnBarBeforeReset()(manager, this);
  {
    manager->BeginUpdate();
    auto unlock = ScopeExit([&] { manager->EndUpdate(true); });
    ++BarResetCount;
    // The guards run in reverse order: the reset count drops first, then EndUpdate runs. Both also
    // run when reading throws.
    auto resetDone = ScopeExit([&] { --BarResetCount; });
    TCustomIniFile* saved = manager->SavedState();
    String base = manager->BaseSectionName(skIni);
    String section = zqBar::BarSectionName(base, index);
    ReadLayout(saved, section, skIni, manager->UseFullReset());
    ReadUsageData(saved, section);
    for (Integer i = 0; i < FItemLinks->Count(); ++i)
      if (TzqBarItem* item = FItemLinks->Items(i)->Item()) item->RestoreDesignLinks(saved, base);
  }
  // Raised after the update block has closed, so the handler sees the finished toolbar. It is
  // skipped when the reset throws.
  if (manager->OnBarAfterReset()) manager->OnBarAfterReset()(manager, this);
}

// True means that the user agreed, not that anything was restored; Reset may still find no
// snapshot of this toolbar.
bool TzqBar::ResetWithConfirmation() {
  String text = ResolveResourceString(&zqSBAR_WANTTORESETTOOLBAR);
  if (size_t p = text.find(u"%s"); p != String::npos) text.replace(p, 2, FCaption);
  if (zqBar::MessageBoxWithAppTitle(text, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) return false;
  Reset();
  return true;
}

// ---- the manager ---------------------------------------------------------------------------------

String TzqBarManager::BaseSectionName(TzqBarStoringKind AKind) const {
  if (AKind == skReg) return zqBar::NormalizeRegistryPath(FRegistryPath);
  // Gives for example "MainForm.BarManager1.". The closing dot matters to WriteLayout, which
  // erases by this prefix: without it, the sections of "BarManager10" would go as well.
  String path = Name();
  for (TComponent* owner = TComponent::Owner(); owner && !owner->Name().empty(); owner = owner->Owner()) {
    path = owner->Name() + u"." + path;
    if (dynamic_cast<TCustomForm*>(owner)) break;
  }
  return path + u".";
}

String TzqBarManager::ManagerSectionName(const String& ABaseSection, TzqBarStoringKind AKind) const {
  return AKind == skReg ? ABaseSection : ABaseSection + u"Main";
}

TzqDockControl* TzqBarManager::FindDockControlByPath(const String& APath) const {
  return dynamic_cast<TzqDockControl*>(zqBarLayoutStore::FindComponentByPath(this, APath));
}

bool TzqBarManager::IsNewItem(TzqBarItem* AItem) const {
  // The list exists only while ReadLayout restores toolbars and items; at other times no item
  // counts as new.
  if (!FNewItems || !AItem) return false;
  return std::any_of(FNewItems->begin(), FNewItems->end(), [&](const String& n) { return SameText(n, AItem->Name()); });
}

Integer TzqBarManager::FindSavedBarSection(const String& ACaption) const {
  if (!FSavedState) return -1;
  String base = BaseSectionName(skIni);
  Integer count = FSavedState->ReadInteger(ManagerSectionName(base, skIni), u"BarCount", 0);
  for (Integer i = 0; i < count; ++i) {
    String section = zqBar::BarSectionName(base, i);
    if (!FSavedState->SectionExists(section)) break;
    // Compared exactly, case included. Of several toolbars with the same caption the first section
    // wins.
    if (FSavedState->ReadString(section, u"Caption", String()) == ACaption) return i;
  }
  return -1;
}

void TzqBarManager::WriteLayout(TCustomIniFile* AIniFile, const String& ABaseSection, TzqBarStoringKind AKind) {
  if (AKind == skReg) {
    // Old sections go first; otherwise links, toolbars or optional values that no longer exist
    // would remain and be read back.
    AIniFile->EraseSection(ABaseSection);
  } else {
    std::vector<String> sections;
    TStringList names;
    // The names are copied before erasing, so the loop does not run over a list that changes under
    // it. Sections with another prefix survive, which lets several managers share one file.
    AIniFile->ReadSections(&names);
    for (Integer i = 0; i < names.Count(); ++i)
      if (StartsWithText(names.Strings(i), ABaseSection)) AIniFile->EraseSection(names.Strings(i));
  }
  String main = ManagerSectionName(ABaseSection, AKind);
  AIniFile->WriteInteger(main, u"Version", zqBar::LayoutVersion);
  if (CanShowRecentItems()) {
    AIniFile->WriteBool(main, u"MenusShowRecentItemsFirst", FMenusShowRecentItemsFirst);
    AIniFile->WriteBool(main, u"ShowFullMenusAfterDelay", FShowFullMenusAfterDelay);
  }
  AIniFile->WriteBool(main, u"LargeIcons", LargeIcons());
  AIniFile->WriteInteger(main, u"MenuAnimations", FMenuAnimations);
  AIniFile->WriteBool(main, u"ShowHint", FShowHint);
  AIniFile->WriteBool(main, u"ShowShortCutInHint", FShowShortCutInHint);
  std::vector<TzqBar*> bars = StoredBars(FBars.get());
  AIniFile->WriteInteger(main, u"BarCount", Integer(bars.size()));
  String items = ABaseSection + u"Items";
  // Each named item leaves a flag here. On loading, an item without a flag was unknown to this
  // layout, and links to it are kept where the rebuilt lists would otherwise lose them.
  AIniFile->WriteInteger(items, u"ItemCount", ItemCount());
  for (Integer i = 0; i < ItemCount(); ++i)
    if (!GetItem(i)->Name().empty()) AIniFile->WriteBool(items, GetItem(i)->Name(), true);
  for (size_t n = 0; n < bars.size(); ++n)
    bars[n]->WriteLayout(AIniFile, zqBar::BarSectionName(ABaseSection, Integer(n)), AKind);
  for (Integer i = 0; i < ItemCount(); ++i) GetItem(i)->WriteOwnLayout(AIniFile, ABaseSection, AKind);
  // The handlers run last, after the erasing, so what they add under the base section is not wiped
  // by this save.
  TzqBarIniFileEventData data{AIniFile, AKind, ABaseSection, zqBar::SectionDelimiter(AKind)};
  FWriteIniFileHandlers->CallEvents(this, &data);
}

void TzqBarManager::ReadLayout(TCustomIniFile* AIniFile, const String& ABaseSection, TzqBarStoringKind AKind) {
  BeginUpdate();
  // The guard also covers an exception, so the list of new items does not outlive the read and
  // make later resets keep links.
  auto unlock = ScopeExit([&] {
    FNewItems.reset();
    EndUpdate(true);
  });
  String main = ManagerSectionName(ABaseSection, AKind);
  if (CanShowRecentItems()) {
    SetMenusShowRecentItemsFirst(AIniFile->ReadBool(main, u"MenusShowRecentItemsFirst", FMenusShowRecentItemsFirst));
    SetShowFullMenusAfterDelay(AIniFile->ReadBool(main, u"ShowFullMenusAfterDelay", FShowFullMenusAfterDelay));
  }
  SetLargeIcons(AIniFile->ReadBool(main, u"LargeIcons", LargeIcons()));
  SetMenuAnimations(
      TzqBarMenuAnimations(std::clamp(AIniFile->ReadInteger(main, u"MenuAnimations", FMenuAnimations), 0, 4)));
  SetShowHint(AIniFile->ReadBool(main, u"ShowHint", FShowHint));
  SetShowShortCutInHint(AIniFile->ReadBool(main, u"ShowShortCutInHint", FShowShortCutInHint));
  Integer barCount = AIniFile->ReadInteger(main, u"BarCount", 0);
  String items = ABaseSection + u"Items";
  // A layout without this count cannot tell which items it knew, so no list is made and no item
  // counts as new.
  if (AIniFile->ValueExists(items, u"ItemCount")) {
    FNewItems = std::make_unique<std::vector<String>>();
    for (Integer i = 0; i < ItemCount(); ++i)
      if (!AIniFile->ReadBool(items, GetItem(i)->Name(), false)) FNewItems->push_back(GetItem(i)->Name());
  }
  if (barCount > 0) {
    std::vector<TzqBar*> bars = StoredBars(FBars.get());
    // All toolbars leave their places before the first is read, so none is placed next to a
    // neighbour that is still to move. With four toolbars and three stored sections the fourth
    // stays hidden. A count of 0 leaves all toolbars alone.
    for (TzqBar* bar : bars) {
      bar->SetVisible(false);
      bar->SetDockRow(nullptr);
    }
    Integer present =
        PresentSections(AIniFile, barCount, [&](Integer n) { return zqBar::BarSectionName(ABaseSection, n); });
    for (Integer n = 0; n < present; ++n) {
      // n grows by one per turn, so adding a single toolbar is enough to make bars[n] exist.
      if (size_t(n) >= bars.size()) {
        FBars->BeginUpdate();
        auto unlockBars = ScopeExit([&] { FBars->EndUpdate(); });
        bars.push_back(FBars->Add());
      }
      bars[size_t(n)]->ReadLayout(AIniFile, zqBar::BarSectionName(ABaseSection, n), AKind, true);
    }
  }
  for (Integer i = 0; i < ItemCount(); ++i) GetItem(i)->ReadOwnLayout(AIniFile, ABaseSection, AKind);
  // Dropped before the handlers are called, so a list they read is restored without regard to new
  // items.
  FNewItems.reset();
  TzqBarIniFileEventData data{AIniFile, AKind, ABaseSection, zqBar::SectionDelimiter(AKind)};
  FReadIniFileHandlers->CallEvents(this, &data);
}

void TzqBarManager::SaveToRegistry(const String& ARegistryPath) {
  String path = zqBar::NormalizeRegistryPath(ARegistryPath);
  if (path.empty()) return;
  TRegistryIniFile store(path);
  WriteLayout(&store, path, skReg);
  store.UpdateFile();
}

void TzqBarManager::LoadFromRegistry(const String& ARegistryPath) {
  String path = zqBar::NormalizeRegistryPath(ARegistryPath);
  if (path.empty()) return;
  TRegistryIniFile store(path);
  ReadLayout(&store, path, skReg);
}

void TzqBarManager::SaveToIniFile(const String& AFileName) {
  // A stream set by SaveToStream wins over the file name; with neither there is nowhere to write.
  if (AFileName.empty() && !FIniFileStream) return;
  TMemIniFile ini(FIniFileStream ? String() : AFileName);
  WriteLayout(&ini, BaseSectionName(skIni), skIni);
  ini.SetEncoding(ieUTF8);
  if (!FIniFileStream) {
    ini.UpdateFile();
    return;
  }
  // The stream gets the whole text in UTF-8 at its current position, with no length in front.
  // LoadFromIniFile reads to the end of its stream, so data placed behind the layout would be
  // taken for part of it.
  std::string bytes = qvIniFiles::EncodeText(JoinIniLines(ini.GetLines()), ieUTF8);
  FIniFileStream->WriteBuffer(bytes.data(), Integer(bytes.size()));
}

void TzqBarManager::LoadFromIniFile(const String& AFileName) {
  if (AFileName.empty() && !FIniFileStream) return;
  TMemIniFile ini(FIniFileStream ? String() : AFileName);
  if (FIniFileStream) {
    // Reading starts at the current position, not at the beginning. A position beyond the end
    // counts as no data.
    Int64 rest = FIniFileStream->Size() - FIniFileStream->Position();
    std::string bytes(size_t(std::max<Int64>(rest, 0)), '\0');
    if (!bytes.empty()) FIniFileStream->ReadBuffer(bytes.data(), Integer(bytes.size()));
    TIniEncoding encoding = ieDefault;
    ini.SetLines(qvIniFiles::SplitLines(qvIniFiles::DecodeText(bytes, ieDefault, encoding)));
  }
  ReadLayout(&ini, BaseSectionName(skIni), skIni);
}

void TzqBarManager::SaveToStream(TStream* AStream) {
  // The stream reaches SaveToIniFile through this field. It stays the caller's; the guard clears
  // the pointer even on an exception, so later saves go to their file again.
  FIniFileStream = AStream;
  auto done = ScopeExit([&] { FIniFileStream = nullptr; });
  SaveToIniFile(String());
}

void TzqBarManager::LoadFromStream(TStream* AStream) {
  FIniFileStream = AStream;
  auto done = ScopeExit([&] { FIniFileStream = nullptr; });
  LoadFromIniFile(String());
}

// Takes the snapshot that resets go back to, replacing an earlier one. It records the toolbars as
// they are now, so it has to run before LoadStoredLayout; afterwards it would capture the user's
// layout as the design.
void TzqBarManager::SnapshotDesignLayout() {
  if (Designing()) return;
  if (!FSavedState) FSavedState = std::make_unique<TMemIniFile>(String());
  FSavedState->Clear();
  FInternalState.Include(bisStateSaving);
  auto done = ScopeExit([&] { FInternalState.Exclude(bisStateSaving); });
  WriteLayout(FSavedState.get(), BaseSectionName(skIni), skIni);
}

// With both stores switched on, the INI layout is read second and wins where the two differ.
void TzqBarManager::LoadStoredLayout() {
  if (Designing()) return;
  if (FStoreInRegistry) LoadFromRegistry(FRegistryPath);
  if (FStoreInIniFile) LoadFromIniFile(FIniFileName);
}

void TzqBarManager::SaveStoredLayout() {
  if (Designing()) return;
  if (FStoreInRegistry) SaveToRegistry(FRegistryPath);
  if (FStoreInIniFile) SaveToIniFile(FIniFileName);
}

// Restores the usage flags only; links and places stay as the user left them. Toolbars whose
// caption is not in the snapshot are passed over.
void TzqBarManager::ResetUsageData() {
  if (!FSavedState) return;
  BeginUpdate();
  auto unlock = ScopeExit([&] { EndUpdate(true); });
  String base = BaseSectionName(skIni);
  for (Integer i = 0; i < ItemCount(); ++i) GetItem(i)->RestoreUsageData(FSavedState.get(), base);
  for (Integer i = 0; i < FBars->Count(); ++i) {
    TzqBar* bar = FBars->Items(i);
    Integer index = FindSavedBarSection(bar->Caption());
    if (index >= 0) bar->ReadUsageData(FSavedState.get(), zqBar::BarSectionName(base, index));
  }
}

void TzqBarManager::ResetUsageDataWithConfirmation() {
  // The second button, No, is the default, so pressing Enter by habit does not lose the usage
  // data.
  if (zqBar::MessageBoxWithAppTitle(ResolveResourceString(&zqSBAR_WANTTORESETUSAGEDATA),
                                    MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION) == IDYES)
    ResetUsageData();
}

void TzqBarManager::ResetToolBar(TzqBar* ABar) {
  if (ABar) ABar->ResetWithConfirmation();
}

void TzqBarManager::RenameToolBar(TzqBar* ABar) {
  if (!ABar || !zqBar::ShowNameDialog) return;
  // The dialog edits a copy, so cancelling leaves the toolbar's caption untouched.
  String caption = ABar->Caption();
  if (zqBar::ShowNameDialog(caption, 0, 1, ABar, this)) ABar->SetCaption(caption);
}
