object zqBarCustomizationForm: TzqBarCustomizationForm
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu]
  Caption = 'Customize'
  ClientHeight = 310
  ClientWidth = 366
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  Position = poScreenCenter
  PixelsPerInch = 96
  TextHeight = 13
  object PageControl: TPageControl
    Left = 0
    Top = 0
    Width = 366
    Height = 274
    ActivePage = tsToolbars
    Align = alClient
    TabOrder = 0
    object tsToolbars: TTabSheet
      Caption = ' Toolbars '
      object LabelToolbars: TLabel
        Left = 8
        Top = 4
        Width = 46
        Height = 13
        Caption = 'Toolb&ars:'
        FocusControl = lbBarsList
      end
      object lbBarsList: TListBox
        Left = 8
        Top = 20
        Width = 227
        Height = 213
        TabOrder = 0
      end
      object BBarNew: TButton
        Left = 243
        Top = 20
        Width = 104
        Height = 22
        TabOrder = 1
      end
      object BBarRename: TButton
        Left = 243
        Top = 48
        Width = 104
        Height = 22
        TabOrder = 2
      end
      object BBarDelete: TButton
        Left = 243
        Top = 76
        Width = 104
        Height = 22
        TabOrder = 3
      end
      object BBarReset: TButton
        Left = 243
        Top = 104
        Width = 104
        Height = 22
        TabOrder = 4
      end
    end
    object tsItems: TTabSheet
      Caption = ' Commands '
      object LabelCategories: TLabel
        Left = 8
        Top = 4
        Width = 58
        Height = 13
        Caption = 'Cate&gories:'
        FocusControl = lbCategories
      end
      object LabelCommands: TLabel
        Left = 150
        Top = 4
        Width = 56
        Height = 13
        Caption = 'Comman&ds:'
        FocusControl = lbItems
      end
      object CategoriesPopupButtonPlace: TPanel
        Left = 76
        Top = 1
        Width = 67
        Height = 18
        BevelOuter = bvNone
        TabOrder = 2
      end
      object CommandsPopupButtonPlace: TPanel
        Left = 250
        Top = 1
        Width = 94
        Height = 18
        BevelOuter = bvNone
        TabOrder = 3
      end
      object lbCategories: TListBox
        Left = 8
        Top = 20
        Width = 135
        Height = 154
        TabOrder = 0
      end
      object lbItems: TListBox
        Left = 150
        Top = 20
        Width = 194
        Height = 154
        TabOrder = 1
      end
      object LabelDescription: TLabel
        Left = 8
        Top = 180
        Width = 60
        Height = 13
        Caption = 'Description  '
      end
      object DescriptionBevel: TBevel
        Left = 70
        Top = 187
        Width = 274
        Height = 2
        Shape = bsTopLine
      end
      object DescriptionLabel: TLabel
        Left = 8
        Top = 196
        Width = 336
        Height = 40
        AutoSize = False
        WordWrap = True
      end
    end
    object tsOptions: TTabSheet
      Caption = ' Options '
      object StandardOptionsPanel: TPanel
        Left = 0
        Top = 0
        Width = 358
        Height = 246
        Align = alClient
        BevelOuter = bvNone
        TabOrder = 0
        object LabelMenuAnimations: TLabel
          Left = 8
          Top = 86
          Width = 87
          Height = 13
          Caption = '&Menu animations:'
          FocusControl = ComboBoxMenuAnimations
        end
        object CBLargeIcons: TCheckBox
          Left = 8
          Top = 8
          Width = 330
          Height = 17
          Caption = '&Large icons'
          TabOrder = 0
          OnClick = CBLargeIconsClick
        end
        object CBHint1: TCheckBox
          Left = 8
          Top = 32
          Width = 330
          Height = 17
          Caption = 'Show Tool&Tips on toolbars'
          TabOrder = 1
          OnClick = CBHint1Click
        end
        object CBHint2: TCheckBox
          Left = 8
          Top = 56
          Width = 330
          Height = 17
          Caption = 'Show s&hortcut keys in ToolTips'
          TabOrder = 2
          OnClick = CBHint2Click
        end
        object ComboBoxMenuAnimations: TComboBox
          Left = 106
          Top = 82
          Width = 100
          Height = 21
          Style = csDropDownList
          TabOrder = 3
          OnClick = ComboBoxMenuAnimationsClick
        end
      end
      object EnhancedOptionsPanel: TPanel
        Left = 0
        Top = 0
        Width = 358
        Height = 246
        Align = alClient
        BevelOuter = bvNone
        TabOrder = 1
        object LabelPersonalized: TLabel
          Left = 8
          Top = 6
          Width = 170
          Height = 13
          Caption = 'Personalized Menus and Toolbars  '
        end
        object BevelPersonalized: TBevel
          Left = 180
          Top = 13
          Width = 170
          Height = 2
          Shape = bsTopLine
        end
        object LabelOther: TLabel
          Left = 8
          Top = 104
          Width = 33
          Height = 13
          Caption = 'Other  '
        end
        object BevelOther: TBevel
          Left = 44
          Top = 111
          Width = 306
          Height = 2
          Shape = bsTopLine
        end
        object LabelMenuAnimationsEx: TLabel
          Left = 16
          Top = 194
          Width = 87
          Height = 13
          Caption = '&Menu animations:'
          FocusControl = ComboBoxMenuAnimationsEx
        end
        object CBMenusShowRecentItemsFirst: TCheckBox
          Left = 16
          Top = 24
          Width = 330
          Height = 17
          Caption = 'Me&nus show recently used commands first'
          TabOrder = 0
          OnClick = CBMenusShowRecentItemsFirstClick
        end
        object CBShowFullMenusAfterDelay: TCheckBox
          Left = 32
          Top = 46
          Width = 314
          Height = 17
          Caption = 'Show f&ull menus after a short delay'
          TabOrder = 1
          OnClick = CBShowFullMenusAfterDelayClick
        end
        object BResetUsageData: TButton
          Left = 16
          Top = 70
          Width = 130
          Height = 23
          Caption = '&Reset my usage data'
          TabOrder = 2
          OnClick = BResetUsageDataClick
        end
        object CBLargeIconsEx: TCheckBox
          Left = 16
          Top = 122
          Width = 330
          Height = 17
          Caption = '&Large icons'
          TabOrder = 3
          OnClick = CBLargeIconsClick
        end
        object CBHint1Ex: TCheckBox
          Left = 16
          Top = 146
          Width = 330
          Height = 17
          Caption = 'Show Tool&Tips on toolbars'
          TabOrder = 4
          OnClick = CBHint1Click
        end
        object CBHint2Ex: TCheckBox
          Left = 32
          Top = 168
          Width = 314
          Height = 17
          Caption = 'Show s&hortcut keys in ToolTips'
          TabOrder = 5
          OnClick = CBHint2Click
        end
        object ComboBoxMenuAnimationsEx: TComboBox
          Left = 114
          Top = 190
          Width = 100
          Height = 21
          Style = csDropDownList
          TabOrder = 6
          OnClick = ComboBoxMenuAnimationsClick
        end
      end
    end
    object tsCommands: TTabSheet
      Caption = ' All commands '
      TabVisible = False
      object LAllCommands: TListBox
        Left = 8
        Top = 8
        Width = 340
        Height = 204
        MultiSelect = True
        TabOrder = 0
      end
      object CBShowCommandsWithShortCut: TCheckBox
        Left = 8
        Top = 220
        Width = 330
        Height = 17
        Caption = 'Show commands that may have a shortcut'
        Checked = True
        TabOrder = 1
      end
    end
    object tsGroups: TTabSheet
      Caption = 'Groups'
      TabVisible = False
      object GroupBoxGroups: TGroupBox
        Left = 8
        Top = 4
        Width = 165
        Height = 236
        Caption = ' Groups '
        TabOrder = 0
        object lbGroups: TListBox
          Left = 8
          Top = 44
          Width = 149
          Height = 184
          MultiSelect = True
          TabOrder = 0
        end
        object ToolBarGroups: TToolBar
          Left = 8
          Top = 18
          Width = 149
          Height = 22
          Flat = True
          Images = imgGroups
          ShowHint = True
          TabOrder = 1
          object tbAddGroup: TToolButton
          end
          object tbDeleteGroup: TToolButton
          end
          object tbGroupsSeparator: TToolButton
            Style = tbsSeparator
          end
          object tbMoveUpGroup: TToolButton
          end
          object tbMoveDownGroup: TToolButton
          end
        end
      end
      object GroupBoxItems: TGroupBox
        Left = 181
        Top = 4
        Width = 165
        Height = 236
        Caption = ' Items '
        TabOrder = 1
        object lbGroupItems: TListBox
          Left = 8
          Top = 44
          Width = 149
          Height = 184
          MultiSelect = True
          TabOrder = 0
        end
        object ToolBarGroupItems: TToolBar
          Left = 8
          Top = 18
          Width = 149
          Height = 22
          Flat = True
          Images = imgGroups
          ShowHint = True
          TabOrder = 1
          object tbAddGroupItem: TToolButton
          end
          object tbDeleteGroupItem: TToolButton
          end
          object tbGroupItemsSeparator: TToolButton
            Style = tbsSeparator
          end
          object tbMoveUpGroupItem: TToolButton
          end
          object tbMoveDownGroupItem: TToolButton
          end
        end
      end
    end
    object TabSheet1: TTabSheet
      Caption = 'Key Tips'
      TabVisible = False
      object tvKeyTips: TTreeView
        Left = 0
        Top = 0
        Width = 358
        Height = 246
        Align = alClient
        TabOrder = 0
      end
    end
  end
  object BottomPanel: TPanel
    Left = 0
    Top = 274
    Width = 366
    Height = 36
    Align = alBottom
    BevelOuter = bvNone
    TabOrder = 1
    object BHelp: TSpeedButton
      Left = 8
      Top = 7
      Width = 24
      Height = 23
      OnClick = BHelpClick
    end
    object RightMarginPanel: TPanel
      Left = 358
      Top = 0
      Width = 8
      Height = 36
      Align = alRight
      BevelOuter = bvNone
      TabOrder = 1
    end
    object BClose: TButton
      Left = 278
      Top = 7
      Width = 80
      Height = 23
      Cancel = True
      Caption = 'Close'
      Default = True
      TabOrder = 0
      OnClick = BCloseClick
    end
  end
  object alCustomize: TActionList
    object aNewToolBar: TAction
      Caption = '&New...'
      OnExecute = aNewToolBarExecute
    end
    object aRenameToolBar: TAction
      Caption = 'R&ename...'
      OnExecute = aRenameToolBarExecute
    end
    object aDeleteToolBar: TAction
      Caption = '&Delete'
      OnExecute = aDeleteToolBarExecute
    end
    object aResetToolBar: TAction
      Caption = '&Reset...'
      OnExecute = aResetToolBarExecute
    end
    object aAddItem: TAction
      Caption = 'Add Item'
    end
    object aDeleteItem: TAction
      Caption = 'Delete Item'
    end
    object aMoveUpItem: TAction
      Tag = -1
      Caption = 'Move Up'
      OnExecute = aMoveItemExecute
    end
    object aMoveDownItem: TAction
      Tag = 1
      Caption = 'Move Down'
      OnExecute = aMoveItemExecute
    end
    object aSubMenuEditor: TAction
      Caption = 'SubMenu Editor...'
    end
    object aClearItemList: TAction
      Caption = 'Clear'
    end
  end
  object imgGroups: TImageList
  end
end
