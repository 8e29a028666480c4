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
    Font.Height = -11
    Font.Name = 'Tahoma'
    Categories.Strings = (
      'File'
      'Edit')
    Style = bmsStandard
    UseSystemFont = False
    object ToolsBar: TzqBar
      Caption = 'Tools'
      DockedDockingStyle = dsTop
      DockingStyle = dsTop
      ItemLinks = <
        item
          Visible = True
          ItemName = 'NewButton'
        end
        item
          Visible = True
          ItemName = 'CutButton'
        end>
      OneOnRow = True
      Row = 0
      Visible = True
      WholeRow = True
    end
    object FormatBar: TzqBar
      AllowClose = False
      Caption = 'Format'
      DockedDockingStyle = dsTop
      DockingStyle = dsTop
      ItemLinks = <
        item
          Visible = True
          ItemName = 'CopyButton'
        end>
      OneOnRow = True
      Row = 1
      Visible = True
      WholeRow = True
    end
    object SecretBar: TzqBar
      Caption = 'Secret'
      DockedDockingStyle = dsTop
      DockingStyle = dsTop
      Hidden = True
      Row = 2
      Visible = False
    end
    object ViewBar: TzqBar
      Caption = 'View'
      DockedDockingStyle = dsTop
      DockingStyle = dsTop
      Row = 3
      Visible = False
    end
    object NewButton: TzqBarButton
      Caption = '&New'
      Category = 0
      Description = 'Starts a new job'
      Visible = ivAlways
    end
    object OpenButton: TzqBarButton
      Caption = 'Open'
      Category = 0
      Visible = ivAlways
      ButtonStyle = bsDropDown
    end
    object RecentSub: TzqBarSubItem
      Caption = 'Recent'
      Category = 0
      Visible = ivAlways
    end
    object WindowList: TzqBarListItem
      Caption = 'Windows'
      Category = 0
      Visible = ivAlways
    end
    object Places: TzqBarInPlaceSubItem
      Caption = 'Places'
      Category = 0
      Visible = ivAlways
    end
    object NameEdit: TzqBarEdit
      Caption = 'Name'
      Category = 0
      Visible = ivAlways
    end
    object SizeCombo: TzqBarCombo
      Caption = 'Size'
      Category = 0
      Visible = ivAlways
    end
    object CutButton: TzqBarButton
      Caption = 'Cut'
      Category = 1
      Visible = ivAlways
    end
    object CopyButton: TzqBarButton
      Caption = 'Copy'
      Category = 1
      Visible = ivAlways
    end
    object PasteButton: TzqBarButton
      Caption = 'Paste'
      Category = 1
      Visible = ivAlways
    end
    object SpeedEdit: TcxBarEditItem
      Caption = 'Speed'
      Category = 0
      Visible = ivAlways
      PropertiesClassName = 'TcxComboBoxProperties'
    end
    object GoneButton: TzqBarButton
      Caption = 'Gone'
      Category = 1
      Visible = ivNever
    end
  end
end
