/*
 * Formats and checks number text with the run-time separators, applies char case, and registers
 * the text editor with the framework. Grouping peels a number apart, blanks first, then the
 * exponent, then old separators, regroups the integer digits and joins the parts again. The
 * helpers that take a non-const reference change the caller's string in place.
 */
#include "ui/editors/cxTextEdit.h"

#include "core/FormatSettings.h"
#include "core/NumConv.h"
#include "core/Strings.h"
#include "core/Units.h"
#include "ui/editors/cxEditConsts.h"

namespace cxTextEdit {

namespace {

bool IsBlank(Char C) { return C == u' '; }
bool IsDigit(Char C) { return C >= u'0' && C <= u'9'; }

}  // namespace

String ExtractExponent(String& S) {
  const size_t P = S.find_first_of(u"Ee");
  if (P == String::npos) return String();
  String Result = S.substr(P);
  S.erase(P);
  return Result;
}

void RemoveThousandSeparators(String& S) {
  const Char Separator = FormatSettings().ThousandSeparator;
  std::erase(S, Separator);
}

void InsertThousandSeparators(String& S) {
  size_t Lead = 0;
  while (Lead < S.size() && IsBlank(S[Lead])) ++Lead;
  // Past this return a non-blank character exists, which stops the Tail loop before its index can
  // wrap below zero.
  if (Lead == S.size()) return;  // blanks only
  size_t Tail = 0;
  while (IsBlank(S[S.size() - 1 - Tail])) ++Tail;
  const String Leading = S.substr(0, Lead);
  const String Trailing = S.substr(S.size() - Tail);
  String Text = S.substr(Lead, S.size() - Lead - Tail);

  // Without a decimal separator the walk starts at the end of Text, so an exponent left there
  // would have its own digits grouped.
  const String Exponent = ExtractExponent(Text);
  RemoveThousandSeparators(Text);
  const TFormatSettings& Settings = FormatSettings();
  size_t IntEnd = Text.find(Settings.DecimalSeparator);
  if (IntEnd == String::npos) IntEnd = Text.size();
  // Walk left over the digits; a separator goes before every third digit
  // that still has a digit to its left.
  size_t Digits = 0;
  for (size_t I = IntEnd; I > 0 && IsDigit(Text[I - 1]); --I) {
    ++Digits;
    if (Digits % 3 == 0 && I >= 2 && IsDigit(Text[I - 2])) Text.insert(I - 1, 1, Settings.ThousandSeparator);
  }
  S = Leading + Text + Exponent + Trailing;
}

bool IsNumericText(const String& S) {
  String Text = S;
  // Separators go wherever they stand, so with a comma as separator 1,2,3 is judged as 123.
  RemoveThousandSeparators(Text);
  Double Value = 0;
  return TryStrToFloat(Text, Value, FormatSettings());
}

String ApplyCharCase(const String& S, TEditCharCase ACharCase) {
  switch (ACharCase) {
    case ecUpperCase: return AnsiUpperCase(S);
    case ecLowerCase: return AnsiLowerCase(S);
    default: return S;
  }
}

namespace {

void RegisterTextEdit() {
  cxEdit::GetEditPropertiesRegistry()->Register(TcxTextEditProperties::StaticClass(),
                                                cxEditConsts::ResolveString(scxSEditRepositoryTextItem));
  cxFilterControlUtils::GetFilterEditsController()->Register(TcxTextEditProperties::StaticClass(),
                                                             TcxFilterTextEditHelper::Class());
  RegisterClass(TcxTextEdit::StaticClass());
}

// Mirrors RegisterTextEdit; a registration added there needs its counterpart here.
void UnregisterTextEdit() {
  cxEdit::GetEditPropertiesRegistry()->Unregister(TcxTextEditProperties::StaticClass());
  cxFilterControlUtils::GetFilterEditsController()->Unregister(TcxTextEditProperties::StaticClass(),
                                                               TcxFilterTextEditHelper::Class());
  UnRegisterClass(TcxTextEdit::StaticClass());
}

}  // namespace

void RegisterUnit() {
  cxEdit::RegisterUnit();
  cxFormats::RegisterUnit();
  cxFilterControlUtils::RegisterUnit();
  ::RegisterUnit(u"cxTextEdit", &RegisterTextEdit, &UnregisterTextEdit);
}

}  // namespace cxTextEdit
