object Form7: TForm7
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'About'
  ClientHeight = 236
  ClientWidth = 360
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -12
  Font.Name = 'Segoe UI'
  Font.Style = []
  Position = poMainFormCenter
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 15
  object Image1: TImage
    Left = 148
    Top = 14
    Width = 64
    Height = 64
    Center = True
  end
  object Label1: TLabel
    Left = 0
    Top = 88
    Width = 360
    Height = 25
    Alignment = taCenter
    AutoSize = False
    Caption = 'Quenvar Video Converter'
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -19
    Font.Name = 'Segoe UI'
    Font.Style = [fsBold]
    ParentFont = False
  end
  object Label2: TLabel
    Left = 0
    Top = 116
    Width = 360
    Height = 15
    Alignment = taCenter
    AutoSize = False
    Caption = 'Version 5.2  (Build 8000)'
  end
  object Label3: TLabel
    Left = 0
    Top = 146
    Width = 360
    Height = 15
    Cursor = crHandPoint
    Alignment = taCenter
    AutoSize = False
    Caption = 'Visit Ostrevalan Website '
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clBlue
    Font.Height = -12
    Font.Name = 'Segoe UI'
    Font.Style = [fsUnderline]
    ParentFont = False
    OnClick = Label3Click
  end
  object Label4: TLabel
    Left = 0
    Top = 166
    Width = 360
    Height = 15
    Cursor = crHandPoint
    Alignment = taCenter
    AutoSize = False
    Caption = 'Email Support Department'
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clBlue
    Font.Height = -12
    Font.Name = 'Segoe UI'
    Font.Style = [fsUnderline]
    ParentFont = False
    OnClick = Label4Click
  end
  object cxButton1: TcxButton
    Left = 140
    Top = 198
    Width = 80
    Height = 26
    Caption = 'OK'
    TabOrder = 0
    OnClick = cxButton1Click
  end
end
