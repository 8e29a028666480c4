/*
 * Runs the about box and, when that form is created, also loads the stored settings and hands them
 * to the other dialogs. Its creation therefore has to come after theirs. The two link labels pass
 * their address to the Windows shell.
 */
#include "app/Unit7About.h"

#include "app/FormFields.h"
#include "app/Settings.h"
#include "app/Unit2Convert.h"
#include "app/Unit3SplitFile.h"
#include "app/Unit4JoinFile.h"
#include "app/Unit5DVDRipper.h"
#include "app/Unit6Settings.h"
#include "core/Resources.h"
#include "core/TypInfo.h"
#include "framework/ExtCtrls.h"
#include "framework/Graphics.h"
#include "framework/StdCtrls.h"
#include "platform/WinShell.h"
#include "ui/controls/cxButtons.h"

TForm7* Form7 = nullptr;

namespace Unit7About {
const char16_t* const WebPage = u"https://www.ostrevalan.example/quenvar/";
// In a mail link a space is written as %20, so the subject arrives as separate words.
const char16_t* const SupportMail = u"mailto:support@ostrevalan.example?subject=Quenvar%20Video%20Converter";
}  // namespace Unit7About

namespace {
constexpr TMethodEntry Form7Methods[] = {
    QV_METHOD(TForm7, FormCreate),
    QV_METHOD(TForm7, Label3Click),
    QV_METHOD(TForm7, Label4Click),
    QV_METHOD(TForm7, cxButton1Click),
};
const bool Form7Registered = (RegisterClass(TForm7::StaticClass()), true);
}  // namespace

QV_CLASS_IMPL_METHODS(TForm7, TForm, Form7Methods)

TForm7::~TForm7() {
  if (Form7 == this) Form7 = nullptr;
}

void TForm7::Loaded() {
  TForm::Loaded();
  using FormFields::Find;
  Image1 = Find<TImage>(this, u"Image1");
  Label1 = Find<TLabel>(this, u"Label1");
  Label2 = Find<TLabel>(this, u"Label2");
  Label3 = Find<TLabel>(this, u"Label3");
  Label4 = Find<TLabel>(this, u"Label4");
  cxButton1 = Find<TcxButton>(this, u"cxButton1");
  // The picture comes from the program's own resources and needs Image1 to be bound first.
  Image1->Picture()->Bitmap()->LoadFromResourceName(HInstance, u"QVEMBLEM");
}

// Every dialog exists by now: the stored settings go into their fields.
void TForm7::FormCreate(TObject*) {
  qvApp::TConverterSettings& settings = Settings::ConverterSettings();
  // Loads into the shared object itself, so later readers of the settings see the same values as
  // the dialogs below.
  Settings::LoadSettings(settings);
  // A dialog that does not exist is skipped, and the others still get their values.
  if (Form6) Form6->ShowSettings(settings);
  if (Form2) Form2->ShowOutputFolder(settings.Form2OutputFolder);
  if (Form3) Form3->ShowOutputFolder(settings.Form3OutputFolder);
  if (Form4) Form4->ShowOutputFolder(settings.Form4OutputFolder);
  // A blank folder may go in here: that form's FormShow replaces it with the default.
  if (Form5) Form5->OutputFolderEdit->SetText(settings.Form5OutputFolder);
}

void TForm7::Label3Click(TObject*) {
  ShellExecute(Handle(), u"open", Unit7About::WebPage, nullptr, nullptr, SW_SHOWNORMAL);
}

void TForm7::Label4Click(TObject*) {
  // The shell opens a mailto: address in the user's default mail program.
  ShellExecute(Handle(), u"open", Unit7About::SupportMail, nullptr, nullptr, SW_SHOWNORMAL);
}

void TForm7::cxButton1Click(TObject*) { Close(); }
