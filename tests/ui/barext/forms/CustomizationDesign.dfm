object MainForm: TBarExtForm
  Left = 0
  Top = 0
  Width = 640
  Height = 240
  Font.Height = -11
  Font.Name = 'Tahoma'
  TextHeight = 13
  object BarManager: TzqBarManager
    Font.Height = -11
    Font.Name = 'Tahoma'
    Categories.Strings = (
      'File'
      'Encode')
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
    object OpenButton: TzqBarButton
      Caption = 'Open'
      Category = 0
      Visible = ivAlways
      ShortCut = 16463
    end
    object SaveButton: TzqBarButton
      Caption = 'Save'
      Category = 0
      Visible = ivAlways
    end
    object ExitButton: TzqBarButton
      Caption = 'Exit'
      Category = 0
      Visible = ivAlways
    end
    object FileMenu: TzqBarSubItem
      Caption = 'File'
      Category = 0
      Visible = ivAlways
      ItemLinks = <
        item
          Visible = True
          ItemName = 'OpenButton'
        end>
    end
    object ConvertButton: TzqBarButton
      Caption = 'Convert'
      Category = 1
      Visible = ivAlways
    end
    object StopButton: TzqBarButton
      Caption = 'Stop'
      Category = 1
      Visible = ivAlways
    end
  end
end
