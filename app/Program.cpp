#include "app/Program.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/AppUnits.h"
#include "app/EndSignals.h"
#include "app/Settings.h"
#include "app/Unit1Main.h"
#include "app/Unit2Convert.h"
#include "app/Unit3SplitFile.h"
#include "app/Unit4JoinFile.h"
#include "app/Unit5DVDRipper.h"
#include "app/Unit6Settings.h"
#include "app/Unit7About.h"
#include "app/Unit8Wait.h"
#include "core/Filer.h"
#include "core/StartTrace.h"
#include "core/Units.h"
#include "framework/Forms.h"
#include "platform/Display.h"
#include "platform/WinShell.h"

namespace Program {

void Run() {
  qvStartTrace::Mark("main");
  // Without a screen the windows would wait unseen for ever: say so and end,
  // as X programs do.
  if (const std::string problem = qvWm::DisplayProblem(); !problem.empty()) {
    std::fprintf(stderr, "quenvar: %s\n", problem.c_str());
    std::exit(1);
  }
  // Caught from the start: one that comes before the window exists closes
  // it as soon as the message loop runs.
  EndSignals::Install(Unit1Main::CloseOnSignal);
  // The forms' descriptions are turned into their binary form on another
  // thread while the units start.
  ConvertFormResourcesAhead({u"TForm1", u"TForm2", u"TForm3", u"TForm4", u"TForm5", u"TForm6", u"TForm7", u"TForm8"});
  AppUnits::RegisterUnits();
  InitializeUnits();
  Application->Initialize();
  Application->SetMainFormOnTaskBar(true);
  Application->SetTitle(u"Quenvar Video Converter");
  Application->SetHelpFile(u"helpfile.chm");
  Application->CreateForm(Form1);
  // The main window is on the screen before the dialogs are made: nobody
  // sees them until asked for, and neither input nor a signal's close is
  // handled until they exist (the message loop has not run). It shows as
  // the stored settings say; the About form reads them again for the
  // dialogs' fields.
  Settings::LoadSettings(Settings::ConverterSettings());
  Form1->Show();
  // twice: the status bar's first paint places its progress bar, which
  // asks for another
  Form1->Update();
  Form1->Update();
  qvWm::PresentNow();
  Application->CreateForm(Form2);
  Application->CreateForm(Form3);
  Application->CreateForm(Form4);
  Application->CreateForm(Form5);
  Application->CreateForm(Form6);
  Application->CreateForm(Form7);
  Application->CreateForm(Form8);
  Form1->ConnectDialogs();
  // the DVD ripper hears of discs that come and go
  qvShell::WatchDrives(true);
  Application->Run();
  EndSignals::Remove();
  qvShell::WatchDrives(false);
  // The unit "Forms" ends first: the forms go before the units they use.
  FinalizeUnits();
  EndProgram(0);
}

}  // namespace Program
