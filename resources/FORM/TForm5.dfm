object Form5: TForm5
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'DVD Ripper'
  ClientHeight = 545
  ClientWidth = 728
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -12
  Font.Name = 'Segoe UI'
  Font.Style = []
  Position = poMainFormCenter
  ShowHint = True
  OnCreate = FormCreate
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 15
  object LabelDVDSource: TLabel
    Left = 12
    Top = 16
    Width = 70
    Height = 15
    Caption = 'DVD Source : '
  end
  object LabelTitles: TLabel
    Left = 12
    Top = 48
    Width = 110
    Height = 15
    Caption = 'Choose DVD Titles : '
  end
  object Label2: TLabel
    Left = 12
    Top = 314
    Width = 290
    Height = 15
    Caption = 'Note : The Main movie is automatically selected'
  end
  object LabelAudio: TLabel
    Left = 12
    Top = 344
    Width = 46
    Height = 15
    Caption = 'Audio : '
  end
  object LabelSubTitles: TLabel
    Left = 12
    Top = 376
    Width = 56
    Height = 15
    Caption = 'Subtitle : '
  end
  object LabelTargetFolder: TLabel
    Left = 12
    Top = 472
    Width = 84
    Height = 15
    Caption = 'Target Folder :'
  end
  object ComboBox1: TComboBox
    Left = 104
    Top = 12
    Width = 300
    Height = 23
    Style = csDropDownList
    TabOrder = 0
    OnChange = ComboBox1Change
  end
  object ButtonBrowseForOtherDVDSource: TcxButton
    Left = 410
    Top = 11
    Width = 26
    Height = 25
    Hint = 'Browse for other source of DVD'
    Caption = '...'
    TabOrder = 1
    OnClick = ButtonChooseOutputFolderClick
  end
  object Form5ListView1: TcxListView
    Left = 12
    Top = 66
    Width = 424
    Height = 220
    Checkboxes = True
    Columns = <
      item
        Caption = 'Titles'
        Width = 72
      end
      item
        Alignment = taCenter
        Caption = 'Chapters'
        Width = 63
      end
      item
        Alignment = taCenter
        Caption = 'Duration'
        Width = 61
      end
      item
        Alignment = taCenter
        Caption = 'Audio'
        Width = 90
      end
      item
        Caption = 'Subtitles'
        Width = 90
      end>
    ReadOnly = True
    RowSelect = True
    HideSelection = False
    TabOrder = 2
    ViewStyle = vsReport
    OnSelectItem = Form5ListView1SelectItem
  end
  object CheckBoxSelectAllTitles: TCheckBox
    Left = 12
    Top = 292
    Width = 200
    Height = 17
    Caption = 'Select all DVD titles'
    TabOrder = 3
    OnClick = CheckBoxSelectAllTitlesClick
  end
  object ComboBoxAudio: TComboBox
    Left = 104
    Top = 340
    Width = 332
    Height = 23
    Style = csDropDownList
    TabOrder = 4
    OnChange = ComboBoxAudioChange
  end
  object ComboBoxSubTitles: TComboBox
    Left = 104
    Top = 372
    Width = 332
    Height = 23
    Style = csDropDownList
    TabOrder = 5
    OnChange = ComboBoxSubTitlesChange
  end
  object GroupBoxChapters: TGroupBox
    Left = 12
    Top = 404
    Width = 424
    Height = 54
    Caption = ' Chapters '
    TabOrder = 6
    object LabelChapterFrom: TLabel
      Left = 12
      Top = 24
      Width = 36
      Height = 15
      Caption = 'From :'
    end
    object LabelChapterTo: TLabel
      Left = 130
      Top = 24
      Width = 22
      Height = 15
      Caption = 'To :'
    end
    object EditChapterFrom: TEdit
      Left = 54
      Top = 20
      Width = 44
      Height = 23
      TabOrder = 0
      OnChange = EditChapterFromChange
    end
    object SpinFrom: TUpDown
      Left = 98
      Top = 20
      Width = 17
      Height = 23
      Associate = EditChapterFrom
      Min = 1
      Position = 1
      TabOrder = 1
      OnChangingEx = SpinFromChangingEx
    end
    object EditChapterTo: TEdit
      Left = 158
      Top = 20
      Width = 44
      Height = 23
      TabOrder = 2
      OnChange = EditChapterToChange
    end
    object SpinTo: TUpDown
      Left = 202
      Top = 20
      Width = 17
      Height = 23
      Associate = EditChapterTo
      Min = 1
      Position = 1
      TabOrder = 3
      OnChangingEx = SpinToChangingEx
    end
    object CheckBoxInterlace: TCheckBox
      Left = 260
      Top = 24
      Width = 150
      Height = 17
      Caption = 'Deinterlace'
      TabOrder = 4
      OnClick = CheckBoxInterlaceClick
    end
  end
  object GroupBoxOutputFormat: TGroupBox
    Left = 448
    Top = 6
    Width = 268
    Height = 56
    Caption = ' Output Format :  '
    TabOrder = 7
    object ComboOutputFormat: TComboBox
      Left = 12
      Top = 22
      Width = 244
      Height = 23
      Style = csDropDownList
      DropDownCount = 28
      TabOrder = 0
      OnChange = ComboOutputFormatChange
    end
  end
  object PanelProperties: TPanel
    Left = 448
    Top = 70
    Width = 268
    Height = 388
    BevelOuter = bvLowered
    TabOrder = 8
    object LabelProperties: TPanel
      Left = 1
      Top = 1
      Width = 266
      Height = 22
      Align = alTop
      BevelOuter = bvNone
      Caption = 'Properties'
      TabOrder = 0
    end
    object cxVerticalGrid1: TcxVerticalGrid
      Left = 1
      Top = 23
      Width = 266
      Height = 364
      OptionsView.RowHeaderWidth = 120
      OptionsView.ValueWidth = 140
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
        Tag = 0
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
        Tag = 1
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
        Tag = 2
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
        Tag = 3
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
        Tag = 4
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
        Tag = 5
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
        Tag = 6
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
        Tag = 7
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
        Tag = 8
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
        Tag = 9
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
        Tag = 10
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
        Tag = 11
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
        Tag = 12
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
        Tag = 13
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
        Tag = 14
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
        Tag = 15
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
        Tag = 16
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
        Tag = 17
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
        Tag = 18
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
        Tag = 19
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
        Tag = 20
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
        Tag = 21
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
        Tag = 22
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
  object OutputFolderEdit: TEdit
    Left = 104
    Top = 468
    Width = 580
    Height = 23
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -12
    Font.Name = 'Segoe UI'
    Font.Style = [fsItalic]
    ParentFont = False
    ReadOnly = True
    TabOrder = 9
    OnChange = OutputFolderEditChange
  end
  object ButtonChooseOutputFolder: TcxButton
    Left = 690
    Top = 467
    Width = 26
    Height = 25
    Caption = '...'
    TabOrder = 10
    OnClick = ButtonChooseOutputFolderClick
  end
  object ButtonOK: TcxButton
    Left = 544
    Top = 506
    Width = 80
    Height = 28
    Caption = 'OK'
    TabOrder = 11
    OnClick = ButtonOKClick
  end
  object ButtonCANCEL: TcxButton
    Left = 636
    Top = 506
    Width = 80
    Height = 28
    Cancel = True
    Caption = 'Cancel'
    TabOrder = 12
    OnClick = ButtonCANCELClick
  end
  object cxStyleRepository1: TcxStyleRepository
    object cxStyle1: TcxStyle
      AssignedValues = [svColor]
      Color = 16309703
    end
  end
end
