object MainForm: TForm
  Left = 0
  Top = 0
  Width = 600
  Height = 300
  object BarManager: TzqBarManager
    Categories.Strings = (
      'Default')
    object cxBarEditItem1: TcxBarEditItem
      Caption = 'Preset'
      Category = 0
      Hint = 'Preset'
      Visible = ivAlways
      Width = 120
      PropertiesClassName = 'TcxComboBoxProperties'
    end
    object cxBarEditItem2: TcxBarEditItem
      Caption = 'Quality'
      Category = 0
      Hint = 'Quality'
      Visible = ivAlways
      Width = 120
      PropertiesClassName = 'TcxComboBoxProperties'
      Properties.DropDownListStyle = lsFixedList
      Properties.Items.Strings = (
        'Normal'
        'High')
      InternalEditValue = 'Normal'
    end
  end
end
