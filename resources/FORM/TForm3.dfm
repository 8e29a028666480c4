object Form3: TForm3
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Split Video File'
  ClientHeight = 613
  ClientWidth = 811
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -12
  Font.Name = 'Segoe UI'
  Font.Style = []
  FormStyle = fsStayOnTop
  Position = poMainFormCenter
  ShowHint = True
  OnCreate = FormCreate
  OnShow = FormShow
  OnClose = FormClose
  OnDestroy = FormDestroy
  PixelsPerInch = 96
  TextHeight = 15
  object LabelOutputFormat: TLabel
    Left = 500
    Top = 8
    Width = 90
    Height = 15
    Caption = 'Output Format : '
  end
  object LabelCurrentTime: TLabel
    Left = 396
    Top = 452
    Width = 70
    Height = 15
    Caption = 'Current Time'
  end
  object LabelTargetFolder: TLabel
    Left = 8
    Top = 536
    Width = 78
    Height = 15
    Caption = 'Target Folder :'
  end
  object Panel5: TPanel
    Left = 8
    Top = 8
    Width = 484
    Height = 363
    BevelInner = bvLowered
    BevelOuter = bvLowered
    Color = clBlack
    ParentBackground = False
    TabOrder = 0
  end
  object TrackBar1: TTrackBar
    Left = 8
    Top = 376
    Width = 484
    Height = 36
    ThumbLength = 30
    TickStyle = tsNone
    TabOrder = 1
    OnChange = TrackBar1Change
  end
  object ButtonAddFileToSplit: TcxButton
    Left = 8
    Top = 416
    Width = 140
    Height = 28
    Hint = 'Open the video file to split'
    Caption = 'Choose File To Split'
    TabOrder = 2
    OnClick = ButtonAddFileToSplitClick
  end
  object ButtonPlay: TcxButton
    Left = 154
    Top = 416
    Width = 60
    Height = 28
    Hint = 'Play'
    Caption = 'Play'
    TabOrder = 3
    OnClick = ButtonPlayClick
  end
  object ButtonPause: TcxButton
    Left = 218
    Top = 416
    Width = 60
    Height = 28
    Hint = 'Pause'
    Caption = 'Pause'
    TabOrder = 4
    OnClick = ButtonPauseClick
  end
  object ButtonStop: TcxButton
    Left = 282
    Top = 416
    Width = 60
    Height = 28
    Hint = 'Stop'
    Caption = 'Stop'
    TabOrder = 5
    OnClick = ButtonStopClick
  end
  object ButtonNextFrame: TcxButton
    Left = 346
    Top = 416
    Width = 146
    Height = 28
    Hint = 'Show the next frame'
    Caption = 'Step Forward One Frame'
    TabOrder = 6
    OnClick = ButtonNextFrameClick
  end
  object ButtonPreviousFrame: TcxButton
    Left = 346
    Top = 416
    Width = 146
    Height = 28
    Hint = 'Show the previous frame'
    Caption = 'Step Backward'
    Visible = False
    TabOrder = 7
    OnClick = ButtonPreviousFrameClick
  end
  object ButtonMarkStart: TcxButton
    Left = 8
    Top = 470
    Width = 84
    Height = 28
    Hint = 'Mark the current time as the start'
    Caption = 'Mark Start'
    TabOrder = 8
    OnClick = ButtonMarkStartClick
  end
  object EditStart: TEdit
    Left = 96
    Top = 472
    Width = 96
    Height = 23
    ReadOnly = True
    TabOrder = 9
    Text = '00:00:00'
  end
  object ButtonMarkEnd: TcxButton
    Left = 200
    Top = 470
    Width = 84
    Height = 28
    Hint = 'Mark the current time as the end'
    Caption = 'Mark End'
    TabOrder = 10
    OnClick = ButtonMarkEndClick
  end
  object EditEnd: TEdit
    Left = 288
    Top = 472
    Width = 96
    Height = 23
    ReadOnly = True
    TabOrder = 11
    Text = '00:00:00'
  end
  object PanelAPTS: TPanel
    Left = 396
    Top = 470
    Width = 96
    Height = 27
    BevelOuter = bvLowered
    Caption = '00:00:00'
    TabOrder = 12
  end
  object ComboOutputFormat: TComboBox
    Left = 500
    Top = 26
    Width = 303
    Height = 23
    Style = csDropDownList
    DropDownCount = 28
    TabOrder = 13
    OnChange = ComboOutputFormatChange
  end
  object GroupBoxProperties: TGroupBox
    Left = 500
    Top = 56
    Width = 303
    Height = 468
    Caption = 'Properties'
    TabOrder = 14
    object cxVerticalGrid1: TcxVerticalGrid
      Left = 8
      Top = 20
      Width = 287
      Height = 440
      OptionsView.RowHeaderWidth = 112
      OptionsView.ValueWidth = 175
      Version = 1
      object GridFileCategory: TcxCategoryRow
        Properties.Caption = 'File'
        Styles.Header = cxStyle1
        ID = 0
        ParentID = -1
        Index = 0
        Version = 1
      end
      object Grid0: TcxEditorRow
        Properties.Caption = 'File Quality'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 1
        ParentID = 0
        Index = 0
        Version = 1
      end
      object GridFileLocationsCategory: TcxCategoryRow
        Properties.Caption = 'File Locations'
        Visible = False
        Styles.Header = cxStyle1
        ID = 2
        ParentID = -1
        Index = 1
        Version = 1
      end
      object Grid1: TcxEditorRow
        Properties.Caption = 'Source File'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 3
        ParentID = 2
        Index = 0
        Version = 1
      end
      object Grid2: TcxEditorRow
        Properties.Caption = 'Output File'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 4
        ParentID = 2
        Index = 1
        Version = 1
      end
      object GridVideoCategory: TcxCategoryRow
        Properties.Caption = 'Video'
        Styles.Header = cxStyle1
        ID = 5
        ParentID = -1
        Index = 2
        Version = 1
      end
      object Grid3: TcxEditorRow
        Properties.Caption = 'Video Size'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.EditProperties.DropDownRows = 25
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 6
        ParentID = 5
        Index = 0
        Version = 1
      end
      object Grid4: TcxEditorRow
        Properties.Caption = 'Codec'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 7
        ParentID = 5
        Index = 1
        Version = 1
      end
      object Grid5: TcxEditorRow
        Properties.Caption = 'Bitrate'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 8
        ParentID = 5
        Index = 2
        Version = 1
      end
      object Grid6: TcxEditorRow
        Properties.Caption = 'Frame Rate'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 9
        ParentID = 5
        Index = 3
        Version = 1
      end
      object Grid7: TcxEditorRow
        Properties.Caption = 'Contrast'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 10
        ParentID = 5
        Index = 4
        Version = 1
      end
      object Grid8: TcxEditorRow
        Properties.Caption = 'Brightness'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 11
        ParentID = 5
        Index = 5
        Version = 1
      end
      object Grid9: TcxEditorRow
        Properties.Caption = 'Rotate'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 12
        ParentID = 5
        Index = 6
        Version = 1
      end
      object Grid10: TcxEditorRow
        Properties.Caption = 'Flip'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 13
        ParentID = 5
        Index = 7
        Version = 1
      end
      object Grid11: TcxEditorRow
        Properties.Caption = 'Deinterlace'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 14
        ParentID = 5
        Index = 8
        Version = 1
      end
      object Grid12: TcxEditorRow
        Properties.Caption = 'Enable Video'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 15
        ParentID = 5
        Index = 9
        Version = 1
      end
      object Grid13: TcxEditorRow
        Properties.Caption = 'Keep Aspect'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 16
        ParentID = 5
        Index = 10
        Version = 1
      end
      object Grid14: TcxEditorRow
        Properties.Caption = 'Add Letterbox'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.DataBinding.ValueType = 'String'
        Visible = False
        Styles.Header = cxStyle1
        ID = 17
        ParentID = 5
        Index = 11
        Version = 1
      end
      object Grid15: TcxEditorRow
        Properties.Caption = 'High Definition'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.DataBinding.ValueType = 'String'
        Visible = False
        Styles.Header = cxStyle1
        ID = 18
        ParentID = 5
        Index = 12
        Version = 1
      end
      object GridAudioCategory: TcxCategoryRow
        Properties.Caption = 'Audio'
        Styles.Header = cxStyle1
        ID = 19
        ParentID = -1
        Index = 3
        Version = 1
      end
      object Grid16: TcxEditorRow
        Properties.Caption = 'Codec'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 20
        ParentID = 19
        Index = 0
        Version = 1
      end
      object Grid17: TcxEditorRow
        Properties.Caption = 'Bitrate'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 21
        ParentID = 19
        Index = 1
        Version = 1
      end
      object Grid18: TcxEditorRow
        Properties.Caption = 'Sampling Rate'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 22
        ParentID = 19
        Index = 2
        Version = 1
      end
      object Grid19: TcxEditorRow
        Properties.Caption = 'Channels'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 23
        ParentID = 19
        Index = 3
        Version = 1
      end
      object Grid20: TcxEditorRow
        Properties.Caption = 'Volume'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 24
        ParentID = 19
        Index = 4
        Version = 1
      end
      object Grid21: TcxEditorRow
        Properties.Caption = 'Sync Audio'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 25
        ParentID = 19
        Index = 5
        Version = 1
      end
      object Grid22: TcxEditorRow
        Properties.Caption = 'Mute Audio'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 26
        ParentID = 19
        Index = 6
        Version = 1
      end
    end
  end
  object OutputFolderEdit: TcxTextEdit
    Left = 92
    Top = 532
    Width = 370
    Properties.ReadOnly = True
    Style.Font.Charset = DEFAULT_CHARSET
    Style.Font.Color = clWindowText
    Style.Font.Height = -12
    Style.Font.Name = 'Segoe UI'
    Style.Font.Style = [fsItalic]
    Style.IsFontAssigned = True
  end
  object ButtonChooseOutputFolder: TcxButton
    Left = 466
    Top = 532
    Width = 26
    Height = 23
    Hint = 'Select Output Folder'
    Caption = '...'
    TabOrder = 16
    OnClick = ButtonChooseOutputFolderClick
  end
  object ButtonOK: TcxButton
    Left = 631
    Top = 576
    Width = 80
    Height = 28
    Hint = 'Add the split to the job list'
    Caption = 'OK'
    TabOrder = 17
    OnClick = ButtonOKClick
  end
  object ButtonCancel: TcxButton
    Left = 723
    Top = 576
    Width = 80
    Height = 28
    Hint = 'Close without adding a split'
    Cancel = True
    Caption = 'Cancel'
    TabOrder = 18
    OnClick = ButtonCancelClick
  end
  object OpenDialog1: TOpenDialog
  end
  object Player1: TZAZuzoru
  end
  object cxStyleRepository1: TcxStyleRepository
    object cxStyle1: TcxStyle
      AssignedValues = [svColor]
      Color = 16309703
    end
  end
end
