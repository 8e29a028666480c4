#include "framework/Dialogs.h"

#include "framework/Graphics.h"

#include <vector>

#include "core/Files.h"
#include "core/StringList.h"
#include "core/TypInfo.h"
#include "platform/WinShell.h"

namespace {
constexpr const char16_t* kOpenOptionNames[] = {
    u"ofReadOnly",         u"ofOverwritePrompt",   u"ofHideReadOnly",       u"ofNoChangeDir",
    u"ofShowHelp",         u"ofNoValidate",        u"ofAllowMultiSelect",   u"ofExtensionDifferent",
    u"ofPathMustExist",    u"ofFileMustExist",     u"ofCreatePrompt",       u"ofShareAware",
    u"ofNoReadOnlyReturn", u"ofNoTestFileCreate",  u"ofNoNetworkButton",    u"ofNoLongNames",
    u"ofOldStyleDialog",   u"ofNoDereferenceLinks", u"ofEnableIncludeNotify", u"ofEnableSizing",
    u"ofDontAddToRecent",  u"ofForceShowHidden"};
}  // namespace

const TEnumInfo OpenOptionInfo{u"TOpenOption", kOpenOptionNames, 22};

#define QV_FILE_DIALOG_PROPS(C)                                                                         \
  QV_PROP_STR(C, Filter), QV_PROP_INT(C, FilterIndex, 1), QV_PROP_STR(C, FileName),                     \
      QV_PROP_STR(C, InitialDir), QV_PROP_STR(C, DefaultExt), QV_PROP_STR(C, Title),                    \
      QV_PROP_SET(C, Options, &OpenOptionInfo, qvTypInfo::SetMask({ofHideReadOnly, ofEnableSizing})), \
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
const bool DialogClassesRegistered =
    (RegisterClasses({TOpenDialog::StaticClass(), TSaveDialog::StaticClass()}), true);

// The options in the dialog's flags; they follow the flags' own order, with
// the old style standing for the absence of the explorer look.
DWORD OptionFlags(TOpenOptions Options) {
  static constexpr DWORD kFlags[] = {
      OFN_READONLY,        OFN_OVERWRITEPROMPT,   OFN_HIDEREADONLY,   OFN_NOCHANGEDIR,    OFN_SHOWHELP,
      OFN_NOVALIDATE,      OFN_ALLOWMULTISELECT,  OFN_EXTENSIONDIFFERENT, OFN_PATHMUSTEXIST, OFN_FILEMUSTEXIST,
      OFN_CREATEPROMPT,    OFN_SHAREAWARE,        OFN_NOREADONLYRETURN, OFN_NOTESTFILECREATE, OFN_NONETWORKBUTTON,
      OFN_NOLONGNAMES,     0,                     OFN_NODEREFERENCELINKS, OFN_ENABLEINCLUDENOTIFY,
      OFN_ENABLESIZING,    OFN_DONTADDTORECENT,   OFN_FORCESHOWHIDDEN};
  DWORD flags = Options.Contains(ofOldStyleDialog) ? 0 : OFN_EXPLORER;
  for (Integer i = 0; i < Integer(std::size(kFlags)); ++i)
    if (Options.Contains(TOpenOption(i))) flags |= kFlags[i];
  return flags;
}

// "desc|pattern|desc|pattern" as the dialog wants it: NUL after each part, then a NUL.
String FilterBuffer(const String& Filter) {
  String out;
  for (Char c : Filter) out.push_back(c == u'|' ? Char(0) : c);
  if (!out.empty() && out.back() != 0) out.push_back(0);
  out.push_back(0);
  return out;
}
}  // namespace

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFiles(std::make_unique<TStringList>()) {}

TOpenDialog::~TOpenDialog() = default;

bool TOpenDialog::RunDialog(OPENFILENAMEW* Ofn) { return GetOpenFileName(Ofn) != FALSE; }
bool TSaveDialog::RunDialog(OPENFILENAMEW* Ofn) { return GetSaveFileName(Ofn) != FALSE; }

TOpenPictureDialog::TOpenPictureDialog(TComponent* AOwner) : TOpenDialog(AOwner) {
  SetFilter(TPicture::GraphicFilter(TGraphic::StaticClass()));
}

bool TSavePictureDialog::RunDialog(OPENFILENAMEW* Ofn) { return GetSaveFileName(Ofn) != FALSE; }

bool TOpenDialog::Execute() { return DoExecute(); }

bool TOpenDialog::DoExecute() {
  // room for many names when several may be chosen
  const size_t size = FOptions.Contains(ofAllowMultiSelect) ? 0xFFFF : MAX_PATH * 4;
  std::vector<Char> file(size, 0);
  const size_t keep = std::min(FFileName.size(), size - 2);
  std::copy_n(FFileName.begin(), keep, file.begin());
  const String filter = FilterBuffer(FFilter);
  const String defExt = FDefaultExt.size() > 0 && FDefaultExt[0] == u'.' ? FDefaultExt.substr(1) : FDefaultExt;

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = GetActiveWindow();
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

  FFiles->Clear();
  // one name, or the folder then each name, NUL-separated and NUL-ended
  std::vector<String> parts;
  size_t i = 0;
  while (i < size && file[i] != 0) {
    size_t start = i;
    while (i < size && file[i] != 0) ++i;
    parts.emplace_back(file.begin() + std::ptrdiff_t(start), file.begin() + std::ptrdiff_t(i));
    ++i;
  }
  if (parts.empty()) return false;
  if (parts.size() == 1) {
    FFiles->Add(parts[0]);
  } else {
    const String folder = IncludeTrailingPathDelimiter(parts[0]);
    for (size_t k = 1; k < parts.size(); ++k) FFiles->Add(folder + parts[k]);
  }
  FFileName = FFiles->Strings(0);
  FFilterIndex = Integer(ofn.nFilterIndex);
  FOptions -= ofReadOnly;
  if (ofn.Flags & OFN_READONLY) FOptions += ofReadOnly;
  return true;
}
