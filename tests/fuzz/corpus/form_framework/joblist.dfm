object JobListForm: TForm
  Left = 60
  Top = 40
  Caption = 'Jobs'
  ClientWidth = 640
  ClientHeight = 400
  Position = poDesigned
  PixelsPerInch = 96
  TextHeight = 13
  object ListView1: TListView
    Left = 0
    Top = 0
    Width = 440
    Height = 200
    Columns = <
      item
        Caption = 'No'
      end
      item
        Caption = 'Task'
        Width = 65
      end
      item
        Caption = 'Output'
        Width = 100
      end
      item
        Caption = 'Source'
        Width = 210
      end
      item
        Caption = 'Hidden'
        Width = 0
      end>
    ReadOnly = True
    RowSelect = True
    PopupMenu = ListviewPopupMenu
    TabOrder = 0
    ViewStyle = vsReport
    OnClick = ListView1Click
    OnChange = ListView1Change
    OnSelectItem = ListView1SelectItem
    OnDeletion = ListView1Deletion
    OnColumnClick = ListView1ColumnClick
    OnCustomDrawSubItem = ListView1CustomDrawSubItem
  end
  object TrackBar1: TTrackBar
    Left = 0
    Top = 210
    Width = 300
    Height = 40
    Max = 100
    Position = 40
    Frequency = 5
    PageSize = 10
    ThumbLength = 18
    TabOrder = 1
    OnChange = TrackBar1Change
  end
  object Edit1: TTestPanel
    Left = 320
    Top = 210
    Width = 60
    Height = 22
    TabOrder = 2
  end
  object UpDown1: TUpDown
    Left = 380
    Top = 210
    Width = 17
    Height = 22
    Min = 1
    Max = 9
    Position = 3
    OnChangingEx = UpDown1ChangingEx
  end
  object TreeView1: TTreeView
    Left = 450
    Top = 0
    Width = 180
    Height = 200
    ReadOnly = True
    TabOrder = 3
    OnChange = TreeView1Change
    OnExpanded = TreeView1Expanded
    OnCollapsed = TreeView1Collapsed
  end
  object Button1: TTestButton
    Left = 450
    Top = 210
    Width = 75
    Height = 25
    Caption = '&Remove'
    TabOrder = 4
    OnClick = Button1Click
  end
  object StatusBar1: TStatusBar
    Panels = <
      item
        Text = 'Ready'
        Width = 50
      end
      item
        Style = psOwnerDraw
        Width = 300
      end
      item
        Width = 50
      end
      item
        Width = 50
      end>
    OnDrawPanel = StatusBar1DrawPanel
  end
  object ListviewPopupMenu: TPopupMenu
    object PlayItem: TMenuItem
      Tag = 10
      Caption = 'Play selected file'
      OnClick = PopupItemClick
    end
    object RemoveItem: TMenuItem
      Tag = 12
      Caption = 'Remove selected file'
      OnClick = PopupItemClick
    end
  end
end
