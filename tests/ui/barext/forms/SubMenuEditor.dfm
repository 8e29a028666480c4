object MainForm: TBarExtForm
  Left = 0
  Top = 0
  Width = 640
  Height = 300
  Font.Height = -11
  Font.Name = 'Tahoma'
  TextHeight = 13
  object BarManager: TzqBarManager
    Font.Height = -11
    Font.Name = 'Tahoma'
    Categories.Strings = (
      'File')
    Style = bmsFlat
    UseSystemFont = False
    object MenuBar: TzqBar
      AllowClose = False
      Caption = 'Main Menu'
      DockedDockingStyle = dsTop
      DockingStyle = dsTop
      IsMainMenu = True
      ItemLinks = <
        item
          Visible = True
          ItemName = 'FileMenu'
        end
        item
          Visible = True
          ItemName = 'ToolsMenu'
        end>
      OneOnRow = True
      Row = 0
      Visible = True
      WholeRow = True
    end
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
      Row = 1
      Visible = True
    end
    object FileMenu: TzqBarSubItem
      Caption = '&File'
      Category = 0
      Visible = ivAlways
      ItemLinks = <
        item
          Visible = True
          ItemName = 'OpenButton'
        end
        item
          Visible = True
          ItemName = 'ExitButton'
        end>
    end
    object ToolsMenu: TzqBarSubItem
      Caption = '&Tools'
      Category = 0
      Visible = ivAlways
      ItemLinks = <
        item
          Visible = True
          ItemName = 'ConvertButton'
        end
        item
          Visible = True
          ItemName = 'FileMenu'
        end>
    end
    object OpenButton: TzqBarButton
      Caption = '&Open...'
      Category = 0
      Visible = ivAlways
    end
    object ConvertButton: TzqBarButton
      Caption = 'Convert'
      Category = 0
      Visible = ivAlways
    end
    object ExitButton: TzqBarButton
      Caption = 'E&xit'
      Category = 0
      Visible = ivAlways
    end
  end
end
