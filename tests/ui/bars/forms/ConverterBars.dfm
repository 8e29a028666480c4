object MainForm: TConverterMainForm
  Left = 0
  Top = 0
  Width = 960
  Height = 480
  Caption = 'Quenvar Video Converter'
  object zqBarManager1: TzqBarManager
    CanCustomize = False
    Categories.Strings = (
      'Default')
    OnDocking = ManagerDocking
    object MenuBar: TzqBar
      Caption = '1.Menu'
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
          ItemName = 'TaskMenu'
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
      Caption = '2.Toolbar'
      DockedDockingStyle = dsTop
      DockingStyle = dsTop
      ItemLinks = <
        item
          Visible = True
          ItemName = 'ConvertVideoLarge'
        end
        item
          Visible = True
          ItemName = 'SplitVideoLarge'
        end
        item
          Visible = True
          ItemName = 'JoinVideoLarge'
        end
        item
          Visible = True
          ItemName = 'RipDVDLarge'
        end
        item
          Visible = True
          ItemName = 'SettingsLarge'
        end
        item
          Visible = True
          ItemName = 'RemoveLarge'
        end
        item
          Visible = True
          ItemName = 'ClearListLarge'
        end
        item
          Visible = True
          ItemName = 'StartLarge'
        end
        item
          Visible = True
          ItemName = 'StopLarge'
        end>
      OneOnRow = True
      Row = 1
      Visible = True
      WholeRow = True
    end
    object FileMenu: TzqBarSubItem
      Caption = '&File'
      Category = 0
      Visible = ivAlways
      ItemLinks = <
        item
          Visible = True
          ItemName = 'SettingsEntry'
        end
        item
          BeginGroup = True
          Visible = True
          ItemName = 'ExitEntry'
        end>
    end
    object SettingsEntry: TzqBarButton
      Caption = 'Settings'
      Category = 0
      Visible = ivAlways
    end
    object ExitEntry: TzqBarButton
      Caption = 'Exit'
      Category = 0
      Visible = ivAlways
    end
    object TaskMenu: TzqBarSubItem
      Caption = '&Task'
      Category = 0
      Visible = ivAlways
      ItemLinks = <
        item
          Visible = True
          ItemName = 'ConvertVideoEntry'
        end
        item
          Visible = True
          ItemName = 'SplitVideoEntry'
        end
        item
          Visible = True
          ItemName = 'JoinVideoEntry'
        end
        item
          BeginGroup = True
          Visible = True
          ItemName = 'RipDVDEntry'
        end>
    end
    object ConvertVideoEntry: TzqBarButton
      Caption = 'Convert Video'
      Category = 0
      Visible = ivAlways
    end
    object SplitVideoEntry: TzqBarButton
      Caption = 'Split Video'
      Category = 0
      Visible = ivAlways
    end
    object JoinVideoEntry: TzqBarButton
      Caption = 'Join Video'
      Category = 0
      Visible = ivAlways
    end
    object RipDVDEntry: TzqBarButton
      Caption = 'Rip DVD'
      Category = 0
      Visible = ivAlways
    end
    object HelpMenu: TzqBarSubItem
      Caption = '&Help'
      Category = 0
      Visible = ivAlways
      ItemLinks = <
        item
          Visible = True
          ItemName = 'OpenHelpFileEntry'
        end
        item
          BeginGroup = True
          Visible = True
          ItemName = 'VistourWebsiteEntry'
        end
        item
          Visible = True
          ItemName = 'ContactSupportDepartmentEntry'
        end
        item
          BeginGroup = True
          Visible = True
          ItemName = 'AboutEntry'
        end>
    end
    object OpenHelpFileEntry: TzqBarButton
      Caption = 'Open Help File'
      Category = 0
      Visible = ivAlways
    end
    object VistourWebsiteEntry: TzqBarButton
      Caption = 'Visit our Website'
      Category = 0
      Visible = ivAlways
    end
    object ContactSupportDepartmentEntry: TzqBarButton
      Caption = 'Contact Support Department'
      Category = 0
      Visible = ivAlways
    end
    object AboutEntry: TzqBarButton
      Caption = 'About'
      Category = 0
      Visible = ivAlways
    end
    object ConvertVideoLarge: TzqBarLargeButton
      Caption = 'Convert Video  '
      Category = 0
      Visible = ivAlways
      LargeImageIndex = 0
    end
    object SplitVideoLarge: TzqBarLargeButton
      Caption = '  Split Video  '
      Category = 0
      Visible = ivAlways
      LargeImageIndex = 1
    end
    object JoinVideoLarge: TzqBarLargeButton
      Caption = '  Join Video  '
      Category = 0
      Visible = ivAlways
      LargeImageIndex = 2
    end
    object RipDVDLarge: TzqBarLargeButton
      Caption = '  Rip DVD  '
      Category = 0
      Visible = ivAlways
      LargeImageIndex = 3
    end
    object SettingsLarge: TzqBarLargeButton
      Caption = '   Settings    '
      Category = 0
      Visible = ivAlways
      LargeImageIndex = 4
    end
    object RemoveLarge: TzqBarLargeButton
      Caption = 'Remove   '
      Category = 0
      Visible = ivAlways
      LargeImageIndex = 5
    end
    object ClearListLarge: TzqBarLargeButton
      Caption = 'Clear List   '
      Category = 0
      Visible = ivAlways
      LargeImageIndex = 6
    end
    object StartLarge: TzqBarLargeButton
      Caption = '    Start     '
      Category = 0
      Visible = ivAlways
      LargeImageIndex = 7
    end
    object StopLarge: TzqBarLargeButton
      Caption = '   Stop   '
      Category = 0
      Visible = ivAlways
      LargeImageIndex = 8
    end
  end
end
