object Settings: TForm
  Left = 40
  Top = 40
  Width = 360
  Height = 260
  object Grid1: TcxVerticalGrid
    Left = 8
    Top = 8
    Width = 320
    Height = 200
    OptionsView.RowHeaderWidth = 140
    Version = 1
    object Grid1Row1: TcxCategoryRow
      Properties.Caption = 'Video'
      ID = 0
      ParentID = -1
      Index = 0
      Version = 1
    end
    object Grid1Row2: TcxEditorRow
      Properties.Caption = 'Codec'
      Properties.EditPropertiesClassName = 'TcxTextEditProperties'
      Properties.DataBinding.ValueType = 'String'
      ID = 1
      ParentID = 0
      Index = 0
      Version = 1
    end
    object Grid1Row3: TcxEditorRow
      Properties.Caption = 'Frame size'
      Properties.EditPropertiesClassName = 'TcxTextEditProperties'
      Properties.DataBinding.ValueType = 'String'
      ID = 2
      ParentID = 0
      Index = 1
      Version = 1
    end
    object Grid1Row4: TcxCategoryRow
      Properties.Caption = 'Audio'
      ID = 3
      ParentID = -1
      Index = 1
      Version = 1
    end
    object Grid1Row5: TcxEditorRow
      Properties.Caption = 'Sample rate'
      Properties.EditPropertiesClassName = 'TcxTextEditProperties'
      Properties.DataBinding.ValueType = 'String'
      ID = 4
      ParentID = 3
      Index = 0
      Version = 1
    end
  end
end
