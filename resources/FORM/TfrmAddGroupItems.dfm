object frmAddGroupItems: TfrmAddGroupItems
  Left = 0
  Top = 0
  Width = 364
  Height = 400
  Caption = 'Add Group Items'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  OnCloseQuery = FormCloseQuery
  Position = poScreenCenter
  PixelsPerInch = 96
  TextHeight = 13
  object lbGroupItems: TListBox
    Left = 5
    Top = 5
    Width = 346
    Height = 327
    Anchors = [akLeft, akTop, akRight, akBottom]
    MultiSelect = True
    TabOrder = 0
  end
  object pnlButtons: TPanel
    Left = 0
    Top = 337
    Width = 356
    Height = 34
    Align = alBottom
    BevelOuter = bvNone
    TabOrder = 1
    object btnOk: TButton
      Left = 194
      Top = 6
      Width = 76
      Height = 23
      Anchors = [akTop, akRight]
      Caption = 'OK'
      Default = True
      ModalResult = 1
      TabOrder = 0
    end
    object btnCancel: TButton
      Left = 275
      Top = 6
      Width = 76
      Height = 23
      Anchors = [akTop, akRight]
      Cancel = True
      Caption = 'Cancel'
      ModalResult = 2
      TabOrder = 1
    end
  end
end
