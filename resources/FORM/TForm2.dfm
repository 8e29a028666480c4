object Form2: TForm2
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Add Video File To Convert'
  ClientHeight = 416
  ClientWidth = 680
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
  PixelsPerInch = 96
  TextHeight = 15
  object LabelTargetFolder: TLabel
    Left = 8
    Top = 384
    Width = 78
    Height = 15
    Caption = 'Target Folder :'
  end
  object Form2ListView1: TcxListView
    Left = 8
    Top = 8
    Width = 399
    Height = 322
    Columns = <
      item
        Caption = 'Source File'
        Width = 377
      end>
    MultiSelect = True
    ReadOnly = True
    RowSelect = True
    TabOrder = 0
    ViewStyle = vsReport
  end
  object ButtonAddFiles: TcxButton
    Left = 8
    Top = 338
    Width = 140
    Height = 28
    Hint = 'Choose the video files to convert'
    Caption = 'Add Files To Convert'
    TabOrder = 1
    OnClick = ButtonAddFilesClick
  end
  object ButtonDeleteFile: TcxButton
    Left = 154
    Top = 338
    Width = 130
    Height = 28
    Hint = 'Take the selected files off the list'
    Caption = 'Delete Selected File'
    TabOrder = 2
    OnClick = ButtonDeleteFileClick
  end
  object ButtonClearAll: TcxButton
    Left = 290
    Top = 338
    Width = 117
    Height = 28
    Hint = 'Empty the list'
    Caption = 'Clear All Files'
    TabOrder = 3
    OnClick = ButtonClearAllClick
  end
  object ComboOutputFormat: TComboBox
    Left = 415
    Top = 8
    Width = 257
    Height = 23
    Style = csDropDownList
    DropDownCount = 28
    TabOrder = 4
    OnChange = ComboOutputFormatChange
  end
  object GroupBoxProperties: TGroupBox
    Left = 415
    Top = 38
    Width = 257
    Height = 328
    Caption = 'Properties'
    TabOrder = 5
    object cxVerticalGrid1: TcxVerticalGrid
      Left = 8
      Top = 20
      Width = 241
      Height = 300
      OptionsView.RowHeaderWidth = 112
      OptionsView.ValueWidth = 129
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
    Top = 380
    Width = 282
    Properties.ReadOnly = True
  end
  object ButtonOutputFolder: TcxButton
    Left = 380
    Top = 380
    Width = 27
    Height = 23
    Hint = 'Select Output Folder'
    Caption = '...'
    TabOrder = 7
    OnClick = ButtonOutputFolderClick
  end
  object ButtonOK: TcxButton
    Left = 500
    Top = 378
    Width = 80
    Height = 28
    Hint = 'Add the files to the job list'
    Caption = 'OK'
    TabOrder = 8
    OnClick = ButtonOKClick
  end
  object ButtonCancel: TcxButton
    Left = 592
    Top = 378
    Width = 80
    Height = 28
    Hint = 'Close without adding files'
    Cancel = True
    Caption = 'Cancel'
    TabOrder = 9
    OnClick = ButtonCancelClick
  end
  object OpenDialog1: TOpenDialog
    Options = [ofHideReadOnly, ofAllowMultiSelect, ofFileMustExist, ofEnableSizing]
  end
  object cxStyleRepository1: TcxStyleRepository
    object cxStyle1: TcxStyle
      AssignedValues = [svColor]
      Color = 16309703
    end
  end
end
