/*
 * Takes a smoke program from its command line to its exit code. Both forms of Main check their
 * arguments and hand over to one Run, which opens the log, registers the form description if there
 * is one, registers the units, starts the application, shows the forms and runs the loop. The
 * order matters: the log has to be open before a failure can be reported, and the form's resource
 * has to be in place before AShow may create the form from it.
 */
#include "tests/x11/SmokeAppLib.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <list>
#include <sstream>

#include "core/Exceptions.h"
#include "core/Resources.h"
#include "core/Units.h"
#include "framework/Controls.h"
#include "framework/Forms.h"

namespace qvSmoke {

TPoint ScreenMid(TControl* AControl, const TRect& R) { return AControl->ClientToScreen(Mid(R)); }

bool RegisterForm(const char* APath, TClass AClass, bool (*AEdit)(std::string& AText)) {
  std::ifstream in(APath, std::ios::binary);
  std::ostringstream all;
  if (in) all << in.rdbuf();
  std::string text = all.str();
  if (!in || !AEdit(text)) {
    Log("cannot read the form description");
    return false;
  }
  // The resource table points into them until the program ends.
  static std::list<std::string> texts;
  // A list keeps its elements where they are as it grows, so registering a second form leaves the
  // pointers of the first one valid.
  static std::list<TResourceEntry> entries;
  const auto* data = reinterpret_cast<const unsigned char*>(texts.emplace_back(std::move(text)).data());
  entries.push_back(TResourceEntry{RT_FORM, AClass->Name, data, data + texts.back().size()});
  qvResources::RegisterTable(HInstance, &entries.back(), 1);
  RegisterClass(AClass);
  return true;
}

void StartApplication() {
  InitializeUnits();
  Application->Initialize();
  Application->OnException = [](TObject*, const Exception& e) { Log(std::string("exception ") + e.what()); };
}

int RunApplication() {
  Application->Run();
  Log("done");
  // the forms go before the units they hook into
  while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
  FinalizeUnits();
  return 0;
}

namespace {
int Run(const char* ALog, const char* AFormPath, TClass AForm, bool (*AEdit)(std::string&), void (*ARegisterUnits)(),
        void (*AShow)()) {
  if (const int code = OpenLog(ALog)) return code;
  // Without a form path this step is skipped. A failure returns 2, as a log that does not open
  // does, but leaves a line in the log.
  if (AFormPath && !RegisterForm(AFormPath, AForm, AEdit)) return 2;
  if (ARegisterUnits) ARegisterUnits();
  StartApplication();
  AShow();
  return RunApplication();
}
}  // namespace

int Main(int argc, char** argv, void (*ARegisterUnits)(), void (*AShow)()) {
  if (argc != 3 || std::strcmp(argv[1], "run") != 0) {
    std::fprintf(stderr, "usage: %s run LOG\n", argv[0]);
    return 2;
  }
  return Run(argv[2], nullptr, nullptr, nullptr, ARegisterUnits, AShow);
}

int Main(int argc, char** argv, TClass AForm, bool (*AEdit)(std::string& AText), void (*ARegisterUnits)(),
         void (*AShow)()) {
  if (argc != 4 || std::strcmp(argv[1], "run") != 0) {
    std::fprintf(stderr, "usage: %s run FORM LOG\n", argv[0]);
    return 2;
  }
  // FORM stands before LOG on the command line, so the log is argv[3] here.
  return Run(argv[3], argv[2], AForm, AEdit, ARegisterUnits, AShow);
}

}  // namespace qvSmoke
