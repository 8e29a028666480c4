object MainForm: TBarExtForm
  Left = 0
  Top = 0
  Width = 520
  Height = 260
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  TextHeight = 13
  object BarManager: TzqBarManager
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'Tahoma'
    Categories.Strings = (
      'Default')
    UseSystemFont = False
    object MenuBar: TzqBar
      Caption = 'Menu'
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
          ItemName = 'HelpMenu'
        end>
      OneOnRow = True
      Row = 0
      Visible = True
      WholeRow = True
    end
    object ToolBar: TzqBar
      Caption = 'Tools'
      DockedDockingStyle = dsBottom
      DockingStyle = dsBottom
      ItemLinks = <
        item
          Visible = True
          ItemName = 'OpenButton'
        end
        item
          BeginGroup = True
          Visible = True
          ItemName = 'SaveButton'
        end
        item
          Visible = True
          ItemName = 'StopButton'
        end>
      OneOnRow = True
      Row = 1
      Visible = True
    end
    object SideBar: TzqBar
      BorderStyle = bbsNone
      Caption = 'Side'
      DockedDockingStyle = dsLeft
      DockingStyle = dsLeft
      ItemLinks = <
        item
          Visible = True
          ItemName = 'StopButton'
        end>
      OneOnRow = True
      Row = 0
      Visible = True
    end
    object FileMenu: TzqBarSubItem
      Caption = '&File'
      Category = 0
      Visible = ivAlways
      ItemLinks = <
        item
          Visible = True
          ItemName = 'OpenEntry'
        end
        item
          Visible = True
          ItemName = 'SaveEntry'
        end
        item
          BeginGroup = True
          Visible = True
          ItemName = 'ExitEntry'
        end>
    end
    object HelpMenu: TzqBarSubItem
      Caption = '&Help'
      Category = 0
      Visible = ivAlways
    end
    object OpenEntry: TzqBarButton
      Caption = 'Open...'
      Category = 0
      Visible = ivAlways
    end
    object SaveEntry: TzqBarButton
      Caption = 'Save'
      Category = 0
      Enabled = False
      Visible = ivAlways
    end
    object ExitEntry: TzqBarButton
      Caption = 'Exit'
      Category = 0
      Visible = ivAlways
    end
    object OpenButton: TzqBarButton
      Caption = 'Open'
      Category = 0
      Hint = 'Open'
      Visible = ivAlways
      PaintStyle = psCaption
    end
    object SaveButton: TzqBarButton
      Caption = 'Save'
      Category = 0
      Visible = ivAlways
      PaintStyle = psCaption
    end
    object StopButton: TzqBarButton
      Caption = 'Stop'
      Category = 0
      Visible = ivAlways
      PaintStyle = psCaption
    end
  end
end
