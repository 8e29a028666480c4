object ResForm: TResForm
  Caption = 'Base'
  object Panel1: TWidget
    Left = 4
    object Button1: TWidget
      Left = 8
      OnClick = ButtonClick
    end
  end
end
