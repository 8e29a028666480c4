object zqBarItemAddEditor: TzqBarItemAddEditor
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Add New Harnoway Item'
  ClientHeight = 150
  ClientWidth = 263
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  FormStyle = fsStayOnTop
  OnShow = FormShow
  Position = poScreenCenter
  PixelsPerInch = 96
  TextHeight = 13
  object Label1: TLabel
    Left = 8
    Top = 12
    Width = 28
    Height = 13
    Caption = 'Type:'
  end
  object Label2: TLabel
    Left = 8
    Top = 40
    Width = 49
    Height = 13
    Caption = 'Category:'
  end
  object Label3: TLabel
    Left = 8
    Top = 68
    Width = 31
    Height = 13
    Caption = 'Name:'
  end
  object Label4: TLabel
    Left = 8
    Top = 96
    Width = 41
    Height = 13
    Caption = 'Caption:'
  end
  object ComboBox1: TComboBox
    Left = 62
    Top = 8
    Width = 194
    Height = 21
    Style = csDropDownList
    DropDownCount = 100
    TabOrder = 0
    OnChange = ComboBox1Change
  end
  object ComboBox2: TComboBox
    Left = 62
    Top = 36
    Width = 194
    Height = 21
    Style = csDropDownList
    TabOrder = 1
  end
  object Edit1: TEdit
    Left = 62
    Top = 64
    Width = 194
    Height = 21
    TabOrder = 2
  end
  object Edit2: TEdit
    Left = 62
    Top = 92
    Width = 194
    Height = 21
    TabOrder = 3
    Text = 'New Item'
  end
  object BOk: TButton
    Left = 100
    Top = 122
    Width = 73
    Height = 23
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 4
    OnClick = BOkClick
  end
  object BCancel: TButton
    Left = 184
    Top = 122
    Width = 73
    Height = 23
    Cancel = True
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 5
  end
end
