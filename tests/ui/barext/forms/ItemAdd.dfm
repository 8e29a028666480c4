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
    object OpenButton: TzqBarButton
      Caption = '&Open'
      Category = 0
      Visible = ivAlways
    end
  end
end
