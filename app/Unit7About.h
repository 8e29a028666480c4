#pragma once
// The about window: the program's name, version and emblem, links to the
// maker's web page and support address. Created after every dialog at
// start-up, it loads the stored settings into them.
#include "framework/Forms.h"

class TImage;
class TLabel;
class TcxButton;

namespace Unit7About {
extern const char16_t* const WebPage;
extern const char16_t* const SupportMail;
}  // namespace Unit7About

class TForm7 : public TForm {
  QV_CLASS(TForm7, TForm)
 public:
  using TForm::TForm;
  ~TForm7() override;

  TImage* Image1 = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* Label3 = nullptr;
  TLabel* Label4 = nullptr;
  TcxButton* cxButton1 = nullptr;

  void FormCreate(TObject* Sender);
  void Label3Click(TObject* Sender);
  void Label4Click(TObject* Sender);
  void cxButton1Click(TObject* Sender);

  void Loaded() override;
};

extern TForm7* Form7;
