object Form1: TForm1
  Left = 0
  Top = 0
  Width = 800
  Height = 600
  Caption = 'Quenvar Video Converter'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  Position = poScreenCenter
  ShowHint = True
  OnClose = FormClose
  OnCloseQuery = FormCloseQuery
  OnCreate = FormCreate
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  object StatusBar1: TStatusBar
    Left = 0
    Top = 547
    Width = 792
    Height = 19
    Panels = <
      item
        Text = 'Ready'
        Width = 50
      end
      item
        Style = psOwnerDraw
        Width = 600
      end
      item
        Width = 50
      end
      item
        Width = 50
      end>
    OnDrawPanel = StatusBar1DrawPanel
  end
  object Panel1: TPanel
    Left = 532
    Top = 83
    Width = 260
    Height = 464
    Align = alRight
    BevelOuter = bvNone
    Caption = 'Properties'
    TabOrder = 1
    object cxVerticalGrid1: TcxVerticalGrid
      Left = 0
      Top = 0
      Width = 260
      Height = 284
      OptionsView.RowHeaderWidth = 120
      OptionsView.ValueWidth = 140
      Version = 1
      object GridFileCategory: TcxCategoryRow
        Properties.Caption = 'File'
        Styles.Header = cxStyle1
        ID = 0
        ParentID = -1
        Index = 0
        Version = 1
      end
      object Grid0: TcxEditorRow
        Tag = 0
        Properties.Caption = 'File Quality'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.EditProperties.DropDownRows = 18
        Properties.EditProperties.OnEditValueChanged = Grid0EditPropertiesEditValueChanged
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 1
        ParentID = 0
        Index = 0
        Version = 1
      end
      object GridFileLocationsCategory: TcxCategoryRow
        Properties.Caption = 'File Locations'
        Visible = False
        Styles.Header = cxStyle1
        ID = 2
        ParentID = -1
        Index = 1
        Version = 1
      end
      object Grid1: TcxEditorRow
        Tag = 1
        Properties.Caption = 'Source File'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.EditProperties.DropDownRows = 18
        Properties.EditProperties.OnEditValueChanged = Grid0EditPropertiesEditValueChanged
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 3
        ParentID = 2
        Index = 0
        Version = 1
      end
      object Grid2: TcxEditorRow
        Tag = 2
        Properties.Caption = 'Target File'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.EditProperties.DropDownRows = 18
        Properties.EditProperties.OnEditValueChanged = Grid0EditPropertiesEditValueChanged
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 4
        ParentID = 2
        Index = 1
        Version = 1
      end
      object GridVideoCategory: TcxCategoryRow
        Properties.Caption = 'Video'
        Styles.Header = cxStyle1
        ID = 5
        ParentID = -1
        Index = 2
        Version = 1
      end
      object Grid3: TcxEditorRow
        Tag = 3
        Properties.Caption = 'Video Size'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.EditProperties.DropDownRows = 18
        Properties.EditProperties.OnEditValueChanged = Grid0EditPropertiesEditValueChanged
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 6
        ParentID = 5
        Index = 0
        Version = 1
      end
      object Grid4: TcxEditorRow
        Tag = 4
        Properties.Caption = 'Codec'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.EditProperties.DropDownRows = 18
        Properties.EditProperties.OnEditValueChanged = Grid0EditPropertiesEditValueChanged
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 7
        ParentID = 5
        Index = 1
        Version = 1
      end
      object Grid5: TcxEditorRow
        Tag = 5
        Properties.Caption = 'Bitrate'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.EditProperties.DropDownRows = 18
        Properties.EditProperties.OnEditValueChanged = Grid0EditPropertiesEditValueChanged
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 8
        ParentID = 5
        Index = 2
        Version = 1
      end
      object Grid6: TcxEditorRow
        Tag = 6
        Properties.Caption = 'Frame Rate'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.EditProperties.DropDownRows = 18
        Properties.EditProperties.OnEditValueChanged = Grid0EditPropertiesEditValueChanged
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 9
        ParentID = 5
        Index = 3
        Version = 1
      end
      object Grid7: TcxEditorRow
        Tag = 7
        Properties.Caption = 'Contrast'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.EditProperties.DropDownRows = 18
        Properties.EditProperties.OnEditValueChanged = Grid0EditPropertiesEditValueChanged
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 10
        ParentID = 5
        Index = 4
        Version = 1
      end
      object Grid8: TcxEditorRow
        Tag = 8
        Properties.Caption = 'Brightness'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.EditProperties.DropDownRows = 18
        Properties.EditProperties.OnEditValueChanged = Grid0EditPropertiesEditValueChanged
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 11
        ParentID = 5
        Index = 5
        Version = 1
      end
      object Grid9: TcxEditorRow
        Tag = 9
        Properties.Caption = 'Rotate'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.EditProperties.DropDownRows = 18
        Properties.EditProperties.OnEditValueChanged = Grid0EditPropertiesEditValueChanged
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 12
        ParentID = 5
        Index = 6
        Version = 1
      end
      object Grid10: TcxEditorRow
        Tag = 10
        Properties.Caption = 'Flip'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.EditProperties.DropDownRows = 18
        Properties.EditProperties.OnEditValueChanged = Grid0EditPropertiesEditValueChanged
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 13
        ParentID = 5
        Index = 7
        Version = 1
      end
      object Grid11: TcxEditorRow
        Tag = 11
        Properties.Caption = 'Deinterlace'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.EditProperties.DropDownRows = 18
        Properties.EditProperties.OnEditValueChanged = Grid0EditPropertiesEditValueChanged
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 14
        ParentID = 5
        Index = 8
        Version = 1
      end
      object Grid12: TcxEditorRow
        Tag = 12
        Properties.Caption = 'Enable Video'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.EditProperties.DropDownRows = 18
        Properties.EditProperties.OnEditValueChanged = Grid0EditPropertiesEditValueChanged
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 15
        ParentID = 5
        Index = 9
        Version = 1
      end
      object Grid13: TcxEditorRow
        Tag = 13
        Properties.Caption = 'Keep Aspect'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.EditProperties.DropDownRows = 18
        Properties.EditProperties.OnEditValueChanged = Grid0EditPropertiesEditValueChanged
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 16
        ParentID = 5
        Index = 10
        Version = 1
      end
      object Grid14: TcxEditorRow
        Tag = 14
        Properties.Caption = 'Add Letterbox'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.EditProperties.DropDownRows = 18
        Properties.EditProperties.OnEditValueChanged = Grid0EditPropertiesEditValueChanged
        Properties.DataBinding.ValueType = 'String'
        Visible = False
        Styles.Header = cxStyle1
        ID = 17
        ParentID = 5
        Index = 11
        Version = 1
      end
      object Grid15: TcxEditorRow
        Tag = 15
        Properties.Caption = 'High Definition'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.EditProperties.DropDownRows = 18
        Properties.EditProperties.OnEditValueChanged = Grid0EditPropertiesEditValueChanged
        Properties.DataBinding.ValueType = 'String'
        Visible = False
        Styles.Header = cxStyle1
        ID = 18
        ParentID = 5
        Index = 12
        Version = 1
      end
      object GridAudioCategory: TcxCategoryRow
        Properties.Caption = 'Audio'
        Styles.Header = cxStyle1
        ID = 19
        ParentID = -1
        Index = 3
        Version = 1
      end
      object Grid16: TcxEditorRow
        Tag = 16
        Properties.Caption = 'Codec'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.EditProperties.DropDownRows = 18
        Properties.EditProperties.OnEditValueChanged = Grid0EditPropertiesEditValueChanged
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 20
        ParentID = 19
        Index = 0
        Version = 1
      end
      object Grid17: TcxEditorRow
        Tag = 17
        Properties.Caption = 'Bitrate'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.EditProperties.DropDownRows = 18
        Properties.EditProperties.OnEditValueChanged = Grid0EditPropertiesEditValueChanged
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 21
        ParentID = 19
        Index = 1
        Version = 1
      end
      object Grid18: TcxEditorRow
        Tag = 18
        Properties.Caption = 'Sampling Rate'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.EditProperties.DropDownRows = 18
        Properties.EditProperties.OnEditValueChanged = Grid0EditPropertiesEditValueChanged
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 22
        ParentID = 19
        Index = 2
        Version = 1
      end
      object Grid19: TcxEditorRow
        Tag = 19
        Properties.Caption = 'Channels'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.EditProperties.DropDownRows = 18
        Properties.EditProperties.OnEditValueChanged = Grid0EditPropertiesEditValueChanged
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 23
        ParentID = 19
        Index = 3
        Version = 1
      end
      object Grid20: TcxEditorRow
        Tag = 20
        Properties.Caption = 'Volume'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.EditProperties.DropDownRows = 18
        Properties.EditProperties.OnEditValueChanged = Grid0EditPropertiesEditValueChanged
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 24
        ParentID = 19
        Index = 4
        Version = 1
      end
      object Grid21: TcxEditorRow
        Tag = 21
        Properties.Caption = 'Sync Audio'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.EditProperties.DropDownRows = 18
        Properties.EditProperties.OnEditValueChanged = Grid0EditPropertiesEditValueChanged
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 25
        ParentID = 19
        Index = 5
        Version = 1
      end
      object Grid22: TcxEditorRow
        Tag = 22
        Properties.Caption = 'Mute Audio'
        Properties.EditPropertiesClassName = 'TcxComboBoxProperties'
        Properties.EditProperties.DropDownListStyle = lsFixedList
        Properties.EditProperties.DropDownRows = 18
        Properties.EditProperties.OnEditValueChanged = Grid0EditPropertiesEditValueChanged
        Properties.DataBinding.ValueType = 'String'
        Styles.Header = cxStyle1
        ID = 26
        ParentID = 19
        Index = 6
        Version = 1
      end
    end
    object Panel7: TPanel
      Left = 0
      Top = 284
      Width = 260
      Height = 180
      Align = alBottom
      BevelOuter = bvNone
      ShowCaption = False
      TabOrder = 1
      object PanelPlay: TPanel
        Left = 4
        Top = 4
        Width = 252
        Height = 112
        BevelOuter = bvLowered
        Color = clBlack
        ParentBackground = False
        ShowCaption = False
        TabOrder = 0
      end
      object TrackBar2: TTrackBar
        Left = 0
        Top = 118
        Width = 260
        Height = 24
        Max = 100
        TabOrder = 1
        ThumbLength = 14
        TickStyle = tsNone
        OnChange = TrackBar2Change
      end
      object ButtonPlay: TcxButton
        Left = 4
        Top = 146
        Width = 44
        Height = 26
        Hint = 'Play'
        Caption = 'Play'
        TabOrder = 2
        OnClick = ButtonPlayClick
      end
      object ButtonPause: TcxButton
        Left = 52
        Top = 146
        Width = 44
        Height = 26
        Hint = 'Pause'
        Caption = 'Pause'
        TabOrder = 3
        OnClick = ButtonPauseClick
      end
      object ButtonStop: TcxButton
        Left = 100
        Top = 146
        Width = 44
        Height = 26
        Hint = 'Stop'
        Caption = 'Stop'
        TabOrder = 4
        OnClick = ButtonStopClick
      end
      object ButtonVolume: TcxButton
        Left = 148
        Top = 146
        Width = 72
        Height = 26
        Hint = 'Volume'
        Caption = 'Volume'
        TabOrder = 5
        OnClick = ButtonVolumeClick
      end
      object ButtonSnapshot: TcxButton
        Left = 224
        Top = 146
        Width = 32
        Height = 26
        Hint = 'Snapshot'
        Caption = 'Snapshot'
        TabOrder = 6
        Visible = False
        OnClick = ButtonSnapshotClick
      end
    end
  end
  object ListView1: TListView
    Left = 0
    Top = 83
    Width = 532
    Height = 464
    Align = alClient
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
        Caption = 'Target'
        Width = 210
      end
      item
        Caption = 'Progress'
        Width = 70
      end
      item
        Caption = 'Remaining'
        Width = 110
      end
      item
        Caption = 'Time Elapsed'
        Width = 110
      end
      item
        Caption = 'Hidden'
        Width = 0
      end>
    GridLines = True
    HideSelection = False
    PopupMenu = ListviewPopupMenu
    ReadOnly = True
    RowSelect = True
    TabOrder = 2
    ViewStyle = vsReport
    OnClick = ListView1Click
    OnCustomDrawSubItem = ListView1CustomDrawSubItem
  end
  object ProgressBar1: TALProgressBar
    Left = 60
    Top = 549
    Width = 598
    Height = 17
    BarColor1 = clBlue
    BarColor2 = clAqua
    BarColor3 = clBlue
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'Tahoma'
    Font.Style = [fsBold]
    ParentFont = False
    PosTextSuffix = '%'
    ShowBorder = False
  end
  object FFEncoder: TFFEncoder
    PreviewBitmap = True
  end
  object Player: TZAZuzoru
  end
  object FOA: TFrameOutputAdapter
  end
  object BMDThread1: TBMDThread
    OnExecute = BMDThread1Execute
    OnTerminate = BMDThread1Terminate
  end
  object Timer1: TTimer
    Enabled = False
    OnTimer = Timer1Timer
  end
  object Timer2: TTimer
    Enabled = False
    OnTimer = Timer2Timer
  end
  object zqSkinController1: TzqSkinController
    SkinName = 'Office2007Blue'
  end
  object cxImageList1: TcxImageList
    FormatVersion = 1
    Height = 32
    Width = 32
  end
  object ListviewPopupMenu: TPopupMenu
    object PlaySelectedFile1: TMenuItem
      Tag = 10
      Caption = 'Play selected file'
      OnClick = ListviewPopupMenuClick
    end
    object StopPlaying1: TMenuItem
      Tag = 11
      Caption = 'Stop playing'
      OnClick = ListviewPopupMenuClick
    end
    object N1: TMenuItem
      Caption = '-'
    end
    object RemoveSelectedFile1: TMenuItem
      Tag = 12
      Caption = 'Remove selected file'
      OnClick = ListviewPopupMenuClick
    end
    object N2: TMenuItem
      Caption = '-'
    end
    object ClearAllFiles1: TMenuItem
      Tag = 13
      Caption = 'Clear all files'
      OnClick = ListviewPopupMenuClick
    end
  end
  object PopupMenuVolume: TPopupMenu
    object Mute1: TMenuItem
      Tag = 11
      Caption = 'Mute'
      OnClick = VolumeMenuClick
    end
    object HalfVolume1: TMenuItem
      Tag = 12
      Caption = 'Half Volume'
      OnClick = VolumeMenuClick
    end
    object NormalVolume1: TMenuItem
      Tag = 13
      Caption = 'Normal Volume'
      OnClick = VolumeMenuClick
    end
  end
  object zqBarManager1: TzqBarManager
    CanCustomize = False
    Categories.Strings = (
      'Default')
    OnDocking = zqBarManager1Docking
    DockControlHeights = (
      0
      0
      83
      0)
    object MenuBar: TzqBar
      AllowClose = False
      AllowCustomizing = False
      AllowQuickCustomizing = False
      AllowReset = False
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
      MultiLine = True
      OneOnRow = True
      Row = 0
      Visible = True
      WholeRow = True
    end
    object ToolBar: TzqBar
      AllowClose = False
      AllowCustomizing = False
      AllowQuickCustomizing = False
      AllowReset = False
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
      Caption = 'File'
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
      OnClick = SettingsClick
    end
    object ExitEntry: TzqBarButton
      Caption = 'Exit'
      Category = 0
      Visible = ivAlways
      OnClick = ExitClick
    end
    object TaskMenu: TzqBarSubItem
      Caption = 'Task'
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
      OnClick = ConvertVideoClick
    end
    object SplitVideoEntry: TzqBarButton
      Caption = 'Split Video'
      Category = 0
      Visible = ivAlways
      OnClick = SplitVideoClick
    end
    object JoinVideoEntry: TzqBarButton
      Caption = 'Join Video'
      Category = 0
      Visible = ivAlways
      OnClick = JoinVideoClick
    end
    object RipDVDEntry: TzqBarButton
      Caption = 'Rip DVD'
      Category = 0
      Visible = ivAlways
      OnClick = RipDVDClick
    end
    object HelpMenu: TzqBarSubItem
      Caption = 'Help'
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
          ItemName = 'VisitWebsiteEntry'
        end
        item
          Visible = True
          ItemName = 'ContactSupportEntry'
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
      OnClick = OpenHelpFileClick
    end
    object VisitWebsiteEntry: TzqBarButton
      Caption = 'Visit our Website'
      Category = 0
      Visible = ivAlways
      OnClick = VisitWebsiteClick
    end
    object ContactSupportEntry: TzqBarButton
      Caption = 'Contact Support Department'
      Category = 0
      Visible = ivAlways
      OnClick = ContactSupportClick
    end
    object AboutEntry: TzqBarButton
      Caption = 'About'
      Category = 0
      Visible = ivAlways
      OnClick = AboutClick
    end
    object ConvertVideoLarge: TzqBarLargeButton
      Caption = 'Convert Video  '
      Category = 0
      Visible = ivAlways
      OnClick = ConvertVideoClick
    end
    object SplitVideoLarge: TzqBarLargeButton
      Caption = '  Split Video  '
      Category = 0
      Visible = ivAlways
      OnClick = SplitVideoClick
    end
    object JoinVideoLarge: TzqBarLargeButton
      Caption = '  Join Video  '
      Category = 0
      Visible = ivAlways
      OnClick = JoinVideoClick
    end
    object RipDVDLarge: TzqBarLargeButton
      Caption = '  Rip DVD  '
      Category = 0
      Visible = ivAlways
      OnClick = RipDVDClick
    end
    object SettingsLarge: TzqBarLargeButton
      Caption = '   Settings    '
      Category = 0
      Visible = ivAlways
      OnClick = SettingsClick
    end
    object RemoveLarge: TzqBarLargeButton
      Caption = 'Remove   '
      Category = 0
      Visible = ivAlways
      OnClick = RemoveClick
    end
    object ClearListLarge: TzqBarLargeButton
      Caption = 'Clear List   '
      Category = 0
      Visible = ivAlways
      OnClick = ClearListClick
    end
    object StartLarge: TzqBarLargeButton
      Caption = '    Start     '
      Category = 0
      Visible = ivAlways
      OnClick = StartClick
    end
    object StopLarge: TzqBarLargeButton
      Caption = '   Stop   '
      Category = 0
      Visible = ivAlways
      OnClick = StopClick
    end
    object zqBarStatic1: TzqBarStatic
      Category = 0
      Visible = ivAlways
    end
    object zqBarLookupCombo1: TzqBarLookupCombo
      Category = 0
      Visible = ivAlways
    end
    object cxBarEditItem1: TcxBarEditItem
      Category = 0
      Visible = ivAlways
      PropertiesClassName = 'TcxComboBoxProperties'
      Properties.DropDownListStyle = lsFixedList
      Properties.Items.Strings = (
        'Yes'
        'No')
    end
    object cxBarEditItem2: TcxBarEditItem
      Category = 0
      Visible = ivAlways
      PropertiesClassName = 'TcxComboBoxProperties'
    end
  end
  object cxStyleRepository1: TcxStyleRepository
    object cxStyle1: TcxStyle
      AssignedValues = [svColor]
      Color = 16309703
    end
  end
end
