object MainForm: TBarExtForm
  Left = 0
  Top = 0
  Width = 640
  Height = 240
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  TextHeight = 13
  object BarManager: TzqBarManager
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -16
    Font.Name = 'Tahoma'
    Categories.Strings = (
      'Default')
    ShowShortCutInHint = True
    Style = bmsFlat
    UseSystemFont = False
    object ToolBar: TzqBar
      Caption = 'Tools'
      DockedDockingStyle = dsTop
      DockingStyle = dsTop
      ItemLinks = <
        item
          Visible = True
          ItemName = 'OpenButton'
        end
        item
          Visible = True
          ItemName = 'StatusStatic'
        end
        item
          Visible = True
          ItemName = 'Progress'
        end>
      OneOnRow = True
      Row = 0
      Visible = True
      WholeRow = True
    end
    object OpenButton: TzqBarButton
      Caption = '&Open'
      Category = 0
      Hint = 'Open'
      Visible = ivAlways
      ShortCut = 16463
    end
    object StatusStatic: TzqBarStatic
      Caption = 'Ready'
      Category = 0
      Hint = 'Status'
      Visible = ivAlways
      BorderStyle = sbsLowered
      LeftIndent = 4
      RightIndent = 4
    end
    object Progress: TzqBarProgressItem
      Caption = 'Converting'
      Category = 0
      Visible = ivAlways
      Max = 200
      Position = 80
      Smooth = True
    end
  end
end
