object Form6: TForm6
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Settings'
  ClientHeight = 419
  ClientWidth = 384
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -12
  Font.Name = 'Segoe UI'
  Font.Style = []
  Position = poMainFormCenter
  ShowHint = True
  PixelsPerInch = 96
  TextHeight = 15
  object GroupBoxGeneral: TGroupBox
    Left = 12
    Top = 10
    Width = 360
    Height = 226
    Caption = ' General '
    TabOrder = 0
    object Label1: TLabel
      Left = 38
      Top = 168
      Width = 310
      Height = 15
      Caption = 'Example : A video file will have a suffix of _new. If the '
    end
    object Label2: TLabel
      Left = 38
      Top = 186
      Width = 310
      Height = 15
      Caption = 'video file is myvideo.avi , it will be myvideo_new.avi. '
    end
    object ButtonBrowseForSoundFile: TSpeedButton
      Left = 318
      Top = 92
      Width = 26
      Height = 23
      Hint = 'Browse for sound file'
      Caption = '...'
      Flat = True
      OnClick = ButtonBrowseForSoundFileClick
    end
    object CheckBoxOverWriteFile: TCheckBox
      Left = 16
      Top = 30
      Width = 330
      Height = 17
      Caption = ' Overwrite output files with the same name.'
      TabOrder = 0
      OnClick = CheckBoxClick
    end
    object CheckBoxPlaySound: TCheckBox
      Left = 16
      Top = 62
      Width = 330
      Height = 17
      Caption = ' Play a sound when all tasks are completed.'
      TabOrder = 1
      OnClick = CheckBoxClick
    end
    object EditPlaySound: TEdit
      Left = 38
      Top = 92
      Width = 274
      Height = 23
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -12
      Font.Name = 'Segoe UI'
      Font.Style = [fsItalic]
      ParentFont = False
      ReadOnly = True
      TabOrder = 2
      Text = 'Default Sound'
      OnChange = EditPlaySoundChange
    end
    object CheckBoxAddSuffix: TCheckBox
      Left = 16
      Top = 140
      Width = 330
      Height = 17
      Caption = ' Add a suffix to newly converted files.'
      Checked = True
      Enabled = False
      State = cbChecked
      TabOrder = 3
      OnClick = CheckBoxClick
    end
  end
  object GroupBoxPlayer: TGroupBox
    Left = 12
    Top = 248
    Width = 360
    Height = 110
    Caption = ' Video Player '
    TabOrder = 1
    object CheckBoxShowPlayer: TCheckBox
      Left = 16
      Top = 32
      Width = 330
      Height = 17
      Caption = ' Show Video Player.'
      Checked = True
      State = cbChecked
      TabOrder = 0
      OnClick = CheckBoxShowPlayerClick
    end
    object CheckBoxPreview: TCheckBox
      Left = 16
      Top = 66
      Width = 330
      Height = 17
      Caption = ' Preview video frames during conversion.'
      Checked = True
      State = cbChecked
      TabOrder = 1
      OnClick = CheckBoxClick
    end
  end
  object ButtonCancel: TcxButton
    Left = 200
    Top = 376
    Width = 80
    Height = 28
    Hint = 'Cancel and reject changes'
    Caption = 'Cancel'
    TabOrder = 2
    OnClick = ButtonCancelClick
  end
  object cxButton1: TcxButton
    Left = 292
    Top = 376
    Width = 80
    Height = 28
    Hint = 'Keep Changes'
    Caption = 'OK'
    TabOrder = 3
    OnClick = cxButton1Click
  end
  object OpenDialog1: TOpenDialog
    Options = [ofHideReadOnly, ofFileMustExist, ofEnableSizing]
  end
end
