inherited ResFormChild: TResFormChild
  Caption = 'Child'
  inherited Panel1: TWidget
    inherited Button1: TWidget
      Width = 75
    end
    object Edit1: TWidget
      Left = 1
      Buddy = Button1
    end
  end
end
