object zqBarSubMenuEditor: TzqBarSubMenuEditor
  Tag = 100
  Left = 300
  Top = 160
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Harnoway SubMenu Editor'
  ClientHeight = 4
  ClientWidth = 196
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  OnClose = FormClose
  Position = poDesigned
  PixelsPerInch = 96
  TextHeight = 13
end
