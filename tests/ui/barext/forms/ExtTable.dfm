object MainForm: TBarExtForm
  Left = 0
  Top = 0
  Width = 640
  Height = 240
  object BarManager: TzqBarManager
    Categories.Strings = (
      'Default')
    Style = bmsFlat
    object ToolBar: TzqBar
      Caption = 'Tools'
      DockingStyle = dsTop
      ItemLinks = <
        item
          Visible = True
          ItemName = 'Zoom'
        end
        item
          Visible = True
          ItemName = 'VolumeContainer'
        end
        item
          Visible = True
          ItemName = 'Toolbars'
        end>
      Visible = True
    end
    object Status: TzqBarStatic
      Caption = 'Ready'
    end
    object Colors: TzqBarColorCombo
    end
    object Fonts: TzqBarFontNameCombo
    end
    object Dates: TzqBarDateCombo
    end
    object Tree: TzqBarTreeViewCombo
    end
    object Images: TzqBarImageCombo
    end
    object Toolbars: TzqBarToolbarsListItem
      Caption = 'Toolbars'
    end
    object Zoom: TzqBarSpinEdit
      Caption = 'Zoom'
      ValueType = svtFloat
      Increment = 0.5
      MaxValue = 400.5
      Prefix = 'px'
      Value = 12.5
    end
    object VolumeContainer: TzqBarControlContainerItem
      Control = Volume
    end
    object Progress: TzqBarProgressItem
    end
    object Recent: TzqBarMRUListItem
      Items.Strings = (
        'a.mkv'
        'b.mkv'
        'c.mkv')
      MaxItemCount = 2
    end
    object Formats: TzqBarInPlaceSubItem
      KeepBeginGroupWhileExpanded = True
    end
  end
  object Volume: TTrackBar
    Left = 8
    Top = 120
    Width = 120
    Height = 26
  end
end
