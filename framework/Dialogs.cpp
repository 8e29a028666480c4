/*
 * Wraps the Windows file, colour and font dialogs as components. Each Execute copies the
 * component's fields into the API structure, calls OnShow, runs the modal dialog, calls OnClose,
 * and copies the result back only if the user confirmed. The file dialogs share one path,
 * DoExecute, and differ in the virtual RunDialog that picks the open or save call. Property tables
 * near the top publish the settings by name, and their defaults repeat the field initialisers in
 * the header.
 */
#include "framework/Dialogs.h"

#include "framework/Graphics.h"

#include <vector>

#include "core/Exceptions.h"
#include "core/Files.h"
#include "core/NumConv.h"
#include "core/StringList.h"
#include "core/TypInfo.h"
#include "platform/WinGdi.h"
#include "platform/WinShell.h"
#include "platform/WinText.h"

namespace {
// Indexed by the value of TOpenOption, so the order must match the enum and the count of 22 given
// below must grow with it.
constexpr const char16_t* kOpenOptionNames[] = {
    u"ofReadOnly",         u"ofOverwritePrompt",    u"ofHideReadOnly",        u"ofNoChangeDir",
    u"ofShowHelp",         u"ofNoValidate",         u"ofAllowMultiSelect",    u"ofExtensionDifferent",
    u"ofPathMustExist",    u"ofFileMustExist",      u"ofCreatePrompt",        u"ofShareAware",
    u"ofNoReadOnlyReturn", u"ofNoTestFileCreate",   u"ofNoNetworkButton",     u"ofNoLongNames",
    u"ofOldStyleDialog",   u"ofNoDereferenceLinks", u"ofEnableIncludeNotify", u"ofEnableSizing",
    u"ofDontAddToRecent",  u"ofForceShowHidden"};
}  // namespace

const TEnumInfo OpenOptionInfo{u"TOpenOption", kOpenOptionNames, 22};

// Shared by the open and save dialogs, which publish the same properties but each need a table
// built for their own class. The defaults, FilterIndex 1 and the two options in the mask, equal
// those of a new dialog; change them together with the header.
#define QV_FILE_DIALOG_PROPS(C)                                                                                 \
  QV_PROP_STR(C, Filter), QV_PROP_INT(C, FilterIndex, 1), QV_PROP_STR(C, FileName), QV_PROP_STR(C, InitialDir), \
      QV_PROP_STR(C, DefaultExt), QV_PROP_STR(C, Title),                                                        \
      QV_PROP_SET(C, Options, &OpenOptionInfo, qvTypInfo::SetMask({ofHideReadOnly, ofEnableSizing})),           \
      QV_PROP_INT(C, HelpContext, 0), QV_PROP_EVENT(C, OnShow), QV_PROP_EVENT(C, OnClose)

namespace {
const TPropInfo OpenDialogProps[] = {QV_FILE_DIALOG_PROPS(TOpenDialog)};
const TPropInfo SaveDialogProps[] = {QV_FILE_DIALOG_PROPS(TSaveDialog)};
}  // namespace

QV_CLASS_IMPL(TCommonDialog, TComponent)
QV_CLASS_IMPL_PUBLISHED(TOpenDialog, TCommonDialog, OpenDialogProps)
QV_CLASS_IMPL_PUBLISHED(TSaveDialog, TOpenDialog, SaveDialogProps)
QV_CLASS_IMPL(TOpenPictureDialog, TOpenDialog)
QV_CLASS_IMPL(TSavePictureDialog, TOpenPictureDialog)

namespace {
const TPropInfo ColorDialogProps[] = {
    QV_PROP_INT(TColorDialog, Color, clBlack).WithIdents(ColorIdentMap()),
    QV_PROP_CLASS(TColorDialog, CustomColors, TStrings),
    QV_PROP_INT(TColorDialog, HelpContext, 0),
};
const TPropInfo FontDialogProps[] = {
    QV_PROP_CLASS(TFontDialog, Font, TFont),
    QV_PROP_INT(TFontDialog, MinFontSize, 0),
    QV_PROP_INT(TFontDialog, MaxFontSize, 0),
    QV_PROP_INT(TFontDialog, HelpContext, 0),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TColorDialog, TCommonDialog, ColorDialogProps)
QV_CLASS_IMPL_PUBLISHED(TFontDialog, TCommonDialog, FontDialogProps)

namespace {
// The comma expression runs the registration during static initialisation and then gives the
// constant its value, true.
const bool DialogClassesRegistered = (RegisterClasses({TOpenDialog::StaticClass(), TSaveDialog::StaticClass(),
                                                       TColorDialog::StaticClass(), TFontDialog::StaticClass()}),
                                      true);

// The options in the dialog's flags; they follow the flags' own order, with
// the old style standing for the absence of the explorer look.
DWORD OptionFlags(TOpenOptions Options) {
  // Entry i belongs to TOpenOption(i). The 0 at index 16 keeps ofOldStyleDialog's place, so the
  // later entries still line up.
  static constexpr DWORD kFlags[] = {OFN_READONLY,
                                     OFN_OVERWRITEPROMPT,
                                     OFN_HIDEREADONLY,
                                     OFN_NOCHANGEDIR,
                                     OFN_SHOWHELP,
                                     OFN_NOVALIDATE,
                                     OFN_ALLOWMULTISELECT,
                                     OFN_EXTENSIONDIFFERENT,
                                     OFN_PATHMUSTEXIST,
                                     OFN_FILEMUSTEXIST,
                                     OFN_CREATEPROMPT,
                                     OFN_SHAREAWARE,
                                     OFN_NOREADONLYRETURN,
                                     OFN_NOTESTFILECREATE,
                                     OFN_NONETWORKBUTTON,
                                     OFN_NOLONGNAMES,
                                     0,
                                     OFN_NODEREFERENCELINKS,
                                     OFN_ENABLEINCLUDENOTIFY,
                                     OFN_ENABLESIZING,
                                     OFN_DONTADDTORECENT,
                                     OFN_FORCESHOWHIDDEN};
  DWORD flags = Options.Contains(ofOldStyleDialog) ? 0 : OFN_EXPLORER;
  // For the default options, indexes 2 and 19 are set, which gives OFN_EXPLORER with
  // OFN_HIDEREADONLY and OFN_ENABLESIZING.
  for (Integer i = 0; i < Integer(std::size(kFlags)); ++i)
    if (Options.Contains(TOpenOption(i))) flags |= kFlags[i];
  return flags;
}

// "desc|pattern|desc|pattern" as the dialog wants it: NUL after each part, then a NUL.
String FilterBuffer(const String& Filter) {
  String out;
  for (Char c : Filter) out.push_back(c == u'|' ? Char(0) : c);
  // A filter that already ends in "|" has its last NUL, so none is added twice. "Text|*.txt"
  // becomes Text, NUL, *.txt, NUL, NUL.
  if (!out.empty() && out.back() != 0) out.push_back(0);
  out.push_back(0);
  return out;
}
}  // namespace

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFiles(std::make_unique<TStringList>()) {}

TOpenDialog::~TOpenDialog() = default;

// FALSE stands for a cancelled dialog as well as a failed call, so Execute reports false for both.
bool TOpenDialog::RunDialog(OPENFILENAMEW* Ofn) { return GetOpenFileName(Ofn) != FALSE; }
bool TSaveDialog::RunDialog(OPENFILENAMEW* Ofn) { return GetSaveFileName(Ofn) != FALSE; }

TOpenPictureDialog::TOpenPictureDialog(TComponent* AOwner) : TOpenDialog(AOwner) {
  // The filter is built once, at construction; a graphic format registered later does not show up
  // in this dialog. The save variant inherits this constructor and so the same filter.
  SetFilter(TPicture::GraphicFilter(TGraphic::StaticClass()));
}

// Needed here again because this class descends from the open dialog, not from TSaveDialog.
bool TSavePictureDialog::RunDialog(OPENFILENAMEW* Ofn) { return GetSaveFileName(Ofn) != FALSE; }

bool TOpenDialog::Execute() { return DoExecute(); }

bool TOpenDialog::DoExecute() {
  // room for many names when several may be chosen
  const size_t size = FOptions.Contains(ofAllowMultiSelect) ? 0xFFFF : MAX_PATH * 4;
  std::vector<Char> file(size, 0);
  // The buffer starts zeroed, and keeping two characters free leaves the initial name terminated.
  // Without multiple selection the size is 260 * 4 = 1040, so a longer name is cut to 1038
  // characters.
  const size_t keep = std::min(FFileName.size(), size - 2);
  std::copy_n(FFileName.begin(), keep, file.begin());
  // These two strings stay in named locals because the structure holds only pointers into them
  // until the dialog returns.
  const String filter = FilterBuffer(FFilter);
  // The dialog expects the extension without its dot, so ".txt" is passed as "txt".
  const String defExt = FDefaultExt.size() > 0 && FDefaultExt[0] == u'.' ? FDefaultExt.substr(1) : FDefaultExt;

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = GetActiveWindow();
  // An empty text is passed as null here and below, which lets the dialog use its own behaviour
  // for that field.
  ofn.lpstrFilter = FFilter.empty() ? nullptr : filter.c_str();
  ofn.nFilterIndex = DWORD(FFilterIndex);
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = DWORD(size);
  ofn.lpstrInitialDir = FInitialDir.empty() ? nullptr : FInitialDir.c_str();
  ofn.lpstrTitle = FTitle.empty() ? nullptr : FTitle.c_str();
  ofn.lpstrDefExt = defExt.empty() ? nullptr : defExt.c_str();
  ofn.Flags = OptionFlags(FOptions);

  OnShow()(this);
  const bool chosen = RunDialog(&ofn);
  OnClose()(this);
  if (!chosen) return false;

  // Cleared only after the user confirmed, so a cancelled dialog keeps the previous Files and
  // FileName.
  FFiles->Clear();
  // one name, or the folder then each name, NUL-separated and NUL-ended
  std::vector<String> parts;
  size_t i = 0;
  // An empty part ends the list. "C:\pics", "a.bmp" and "b.bmp" give three parts, and the branch
  // below turns them into "C:\pics\a.bmp" and "C:\pics\b.bmp".
  while (i < size && file[i] != 0) {
    size_t start = i;
    while (i < size && file[i] != 0) ++i;
    parts.emplace_back(file.begin() + std::ptrdiff_t(start), file.begin() + std::ptrdiff_t(i));
    ++i;
  }
  if (parts.empty()) return false;
  // A single part is already a full path, even when several files were allowed.
  if (parts.size() == 1) {
    FFiles->Add(parts[0]);
  } else {
    const String folder = IncludeTrailingPathDelimiter(parts[0]);
    for (size_t k = 1; k < parts.size(); ++k) FFiles->Add(folder + parts[k]);
  }
  FFileName = FFiles->Strings(0);
  FFilterIndex = Integer(ofn.nFilterIndex);
  // The option is both input and result: it is removed first so that it ends up matching the
  // read-only box as the user left it.
  FOptions -= ofReadOnly;
  if (ofn.Flags & OFN_READONLY) FOptions += ofReadOnly;
  return true;
}

// ---- Colour dialog ----------------------------------------------------------------------

TColorDialog::TColorDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), FCustomColors(std::make_unique<TStringList>()) {}

TColorDialog::~TColorDialog() = default;

// The dialog keeps its own list object and takes over the content; the passed pointer is not
// stored.
void TColorDialog::SetCustomColors(TStrings* Value) { FCustomColors->Assign(Value); }

namespace {
// "ColorA" .. "ColorP" name the 16 custom colours; a missing or unreadable
// one is white, as the dialog shows an empty slot.
void ReadCustomColors(TStrings* AList, COLORREF* AColors) {
  for (Integer i = 0; i < 16; ++i) {
    // White is set before parsing, so both an absent entry and a failed conversion leave it in
    // place.
    AColors[i] = 0xFFFFFF;
    const String value = AList->Values(String(u"Color") + Char(u'A' + i));
    if (value.empty()) continue;
    try {
      // The "$" makes the text read as hexadecimal, and the mask keeps the three colour bytes.
      // "ColorB=0000FF" puts 0x0000FF, which is red in a COLORREF, into slot 1.
      AColors[i] = COLORREF(StrToInt(u"$" + value)) & 0xFFFFFF;
    } catch (const Exception&) {
    }
  }
}

// Writes the form ReadCustomColors reads: slot 2 holding 0x00FF00 becomes "ColorC=00FF00".
// Clearing first means that other entries in the list are lost and all 16 names are present
// afterwards.
void WriteCustomColors(const COLORREF* AColors, TStrings* AList) {
  AList->BeginUpdate();
  AList->Clear();
  for (Integer i = 0; i < 16; ++i)
    AList->Add(String(u"Color") + Char(u'A' + i) + u"=" + IntToHex(Integer(AColors[i] & 0xFFFFFF), 6));
  AList->EndUpdate();
}
}  // namespace

bool TColorDialog::Execute() {
  // ChooseColor requires room for 16 colours and edits them in place. Working on a local array
  // means changes to them are dropped if the user cancels.
  COLORREF custom[16];
  ReadCustomColors(FCustomColors.get(), custom);
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof(cc);
  cc.hwndOwner = GetActiveWindow();
  cc.rgbResult = COLORREF(ColorToRGB(FColor));
  cc.lpCustColors = custom;
  // Without this flag the dialog would ignore rgbResult and not start at the current colour.
  cc.Flags = CC_RGBINIT;
  if (FOptions.Contains(cdFullOpen)) cc.Flags |= CC_FULLOPEN;
  if (FOptions.Contains(cdPreventFullOpen)) cc.Flags |= CC_PREVENTFULLOPEN;
  if (FOptions.Contains(cdShowHelp)) cc.Flags |= CC_SHOWHELP;
  if (FOptions.Contains(cdSolidColor)) cc.Flags |= CC_SOLIDCOLOR;
  if (FOptions.Contains(cdAnyColor)) cc.Flags |= CC_ANYCOLOR;
  OnShow()(this);
  const bool chosen = ChooseColor(&cc) != FALSE;
  OnClose()(this);
  if (!chosen) return false;
  FColor = TColor(cc.rgbResult & 0xFFFFFF);
  WriteCustomColors(custom, FCustomColors.get());
  return true;
}

// ---- Font dialog ------------------------------------------------------------------------

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFont(std::make_unique<TFont>()) {}

TFontDialog::~TFontDialog() = default;

void TFontDialog::SetFont(TFont* Value) { FFont->Assign(Value); }

bool TFontDialog::Execute() {
  // The dialog edits this local description, so the font itself stays unchanged until the user
  // confirms.
  LOGFONTW lf{};
  FFont->GetLogFont(lf);
  CHOOSEFONTW cf{};
  cf.lStructSize = sizeof(cf);
  cf.hwndOwner = GetActiveWindow();
  cf.lpLogFont = &lf;
  cf.Flags = CF_INITTOLOGFONTSTRUCT;
  // Any device other than the screen or the printer offers the fonts of both.
  cf.Flags |= FDevice == fdScreen ? CF_SCREENFONTS : FDevice == fdPrinter ? CF_PRINTERFONTS : CF_BOTH;
  if (FOptions.Contains(fdEffects)) cf.Flags |= CF_EFFECTS;
  if (FOptions.Contains(fdTrueTypeOnly)) cf.Flags |= CF_TTONLY;
  if (FOptions.Contains(fdForceFontExist)) cf.Flags |= CF_FORCEFONTEXIST;
  if (FOptions.Contains(fdShowHelp)) cf.Flags |= CF_SHOWHELP;
  if (FOptions.Contains(fdApplyButton)) cf.Flags |= CF_APPLY;
  // With both bounds at 0 the limit flag stays off, even if the option is set.
  if (FOptions.Contains(fdLimitSize) && (FMinFontSize > 0 || FMaxFontSize > 0)) {
    cf.Flags |= CF_LIMITSIZE;
    cf.nSizeMin = FMinFontSize;
    cf.nSizeMax = FMaxFontSize;
  }
  // Windows uses this colour only together with CF_EFFECTS, which is why the result is read back
  // under the same option.
  cf.rgbColors = COLORREF(ColorToRGB(FFont->Color()));
  OnShow()(this);
  const bool chosen = ChooseFont(&cf) != FALSE;
  OnClose()(this);
  if (!chosen) return false;
  // The chosen description replaces the font's; its colour only with effects.
  const TColor color = FOptions.Contains(fdEffects) ? TColor(cf.rgbColors & 0xFFFFFF) : FFont->Color();
  const Integer ppi = FFont->PixelsPerInch();
  FFont->SetName(lf.lfFaceName);
  if (lf.lfHeight != 0)
    FFont->SetHeight(lf.lfHeight);
  else if (cf.iPointSize > 0)
    FFont->SetHeight(-MulDiv(cf.iPointSize, ppi, 720));
  TFontStyles style;
  // Weight is reduced to bold or not, with the border at 700. The style set is built from empty,
  // so styles the user switched off disappear from the font.
  if (lf.lfWeight >= FW_BOLD) style.Include(fsBold);
  if (lf.lfItalic) style.Include(fsItalic);
  if (lf.lfUnderline) style.Include(fsUnderline);
  if (lf.lfStrikeOut) style.Include(fsStrikeOut);
  FFont->SetStyle(style);
  FFont->SetCharset(TFontCharset(lf.lfCharSet));
  FFont->SetColor(color);
  return true;
}
