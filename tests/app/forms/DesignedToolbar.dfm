object Designed: TForm
  Left = 60
  Top = 60
  Width = 480
  Height = 240
  Font.Height = -11
  Font.Name = 'Tahoma'
  TextHeight = 13
  object BarManager: TzqBarManager
    Font.Height = -11
    Font.Name = 'Tahoma'
    Categories.Strings = (
      'Default')
    Style = bmsFlat
    UseSystemFont = False
    object ToolsBar: TzqBar
      Caption = 'Tools'
      DockedDockingStyle = dsTop
      DockingStyle = dsTop
      ItemLinks = <
        item
          Visible = True
          ItemName = 'ConvertButton'
        end>
      OneOnRow = True
      Row = 0
      Visible = True
    end
    object ConvertButton: TzqBarButton
      Caption = 'Convert'
      Category = 0
      Visible = ivAlways
    end
  end
end
