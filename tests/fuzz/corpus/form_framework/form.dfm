object Form1: TForm
  Left = 60
  Top = 40
  Caption = 'Jobs'
  ClientWidth = 320
  ClientHeight = 200
  object Panel1: TPanel
    Align = alTop
    Height = 40
    object Button1: TButton
      Left = 8
      Top = 8
      Caption = '&Start'
      Action = Action1
    end
  end
  object ListView1: TListView
    Align = alClient
    Columns = <
      item
        Caption = 'No'
      end
      item
        Caption = 'Source'
        Width = 120
      end>
    ViewStyle = vsReport
  end
  object StatusBar1: TStatusBar
    Panels = <
      item
        Width = 100
      end
      item
        Text = 'Ready'
      end>
  end
  object ActionList1: TActionList
    object Action1: TAction
      Caption = 'Start'
      ShortCut = 16467
    end
  end
end
