object fmCreateCategory: TfmCreateCategory
  Left = 0
  Top = 0
  BorderStyle = bsDialog
  Caption = 'New Category'
  ClientHeight = 87
  ClientWidth = 279
  Color = clBtnFace
  Position = poMainFormCenter
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object lbCaption: TLabel
    Left = 11
    Top = 13
    Caption = '&Category:'
    FocusControl = edCaption
  end
  object Bevel: TBevel
    Left = 11
    Top = 42
    Width = 260
    Height = 4
    Shape = bsTopLine
  end
  object btOK: TcxButton
    Left = 113
    Top = 55
    Width = 75
    Height = 24
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 1
  end
  object btCancel: TcxButton
    Left = 196
    Top = 55
    Width = 75
    Height = 24
    Cancel = True
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 2
  end
  object edCaption: TcxTextEdit
    Left = 72
    Top = 10
    Width = 199
    Properties.OnChange = edCaptionPropertiesChange
  end
end
