#pragma once
// The wait window: a borderless, always-on-top line of text shown while a
// disc is scanned or DVD files are authored.
#include "framework/Forms.h"

class TPanel;

class TForm8 : public TForm {
  QV_CLASS(TForm8, TForm)
 public:
  using TForm::TForm;
  ~TForm8() override;

  TPanel* Panel1 = nullptr;

  // Places the window at a fixed offset from the main window's corner.
  void FormShow(TObject* Sender);

  void Loaded() override;
};

extern TForm8* Form8;
