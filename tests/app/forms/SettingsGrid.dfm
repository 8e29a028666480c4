object Settings: TForm
  Left = 40
  Top = 40
  Width = 360
  Height = 460
  object cxVerticalGrid1: TcxVerticalGrid
    Left = 8
    Top = 8
    Width = 330
    Height = 420
    OptionsView.RowHeaderWidth = 130
    Version = 1
    object cxVerticalGrid1CategoryRow1: TcxCategoryRow
      Properties.Caption = 'File'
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
      Tag = 0
      ID = 1
      ParentID = 0
      Index = 0
      Version = 1
    end
    object cxVerticalGrid1CategoryRow2: TcxCategoryRow
      Properties.Caption = 'File Locations'
      Visible = False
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
      Tag = 1
      ID = 3
      ParentID = 2
      Index = 0
      Version = 1
    end
    object Grid2: TcxEditorRow
      Properties.Caption = 'Target File'
      Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
      Properties.EditProperties.DropDownListStyle = lsFixedList
      Properties.DataBinding.ValueType = 'String'
      Tag = 2
      ID = 4
      ParentID = 2
      Index = 1
      Version = 1
    end
    object GridVideoCategory: TcxCategoryRow
      Properties.Caption = 'Video'
      ID = 5
      ParentID = -1
      Index = 2
      Version = 1
    end
    object Grid3: TcxEditorRow
      Properties.Caption = 'Video Size'
      Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
      Properties.EditProperties.DropDownListStyle = lsFixedList
      Properties.DataBinding.ValueType = 'String'
      Tag = 3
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
      Tag = 4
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
      Tag = 5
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
      Tag = 6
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
      Tag = 7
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
      Tag = 8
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
      Tag = 9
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
      Tag = 10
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
      Tag = 11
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
      Tag = 12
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
      Tag = 13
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
      Tag = 14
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
      Tag = 15
      ID = 18
      ParentID = 5
      Index = 12
      Version = 1
    end
    object GridAudioCategory: TcxCategoryRow
      Properties.Caption = 'Audio'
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
      Tag = 16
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
      Tag = 17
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
      Tag = 18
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
      Tag = 19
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
      Tag = 20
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
      Tag = 21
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
      Tag = 22
      ID = 26
      ParentID = 19
      Index = 6
      Version = 1
    end
  end
end
