#pragma once
// Form resources: components and their published properties written to and
// read from the binary form format ("TPF0", then a tree of components, each
// a class name, a name, property values tagged with value codes and its
// children), and the text form of the same data:
//
//   object Form1: TForm1
//     Caption = 'Hello'
//     object Button1: TButton
//       OnClick = Button1Click
//     end
//   end
//
// A reader or writer works on an open stream from its current position. Any
// malformed input raises EReadError (EClassNotFound for an unknown class)
// and names the component or property being read.

#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Sets.h"

class TStream;
class TPersistent;
class TComponent;
class TCollection;
class TStrings;
class TReader;
class Variant;
class TWriter;
struct TEnumInfo;

enum TValueType : Byte {
  vaNull,
  vaList,
  vaInt8,
  vaInt16,
  vaInt32,
  vaExtended,
  vaString,
  vaIdent,
  vaFalse,
  vaTrue,
  vaBinary,
  vaSet,
  vaLString,
  vaNil,
  vaCollection,
  vaSingle,
  vaCurrency,
  vaDate,
  vaWString,
  vaInt64,
  vaUTF8String,
  vaDouble,
};

enum TFilerFlag { ffInherited, ffChildPos, ffInline };
using TFilerFlags = TSet<TFilerFlag>;

using TReaderProc = TClosure<void(TReader*)>;
using TWriterProc = TClosure<void(TWriter*)>;
using TStreamProc = TClosure<void(TStream*)>;

class TFiler : public TObject {
  QV_CLASS(TFiler, TObject)
 public:
  explicit TFiler(TStream* Stream) : FStream(Stream) {}

  TStream* Stream() const { return FStream; }
  TComponent* Root() const { return FRoot; }
  void SetRoot(TComponent* Value) { FRoot = Value; }
  TComponent* LookupRoot() const { return FLookupRoot; }
  // While writing against an ancestor: the ancestor of the object whose
  // properties are being written (null when it has none).
  TPersistent* Ancestor() const { return FAncestor; }
  void SetAncestor(TPersistent* Value) { FAncestor = Value; }
  bool IgnoreChildren() const { return FIgnoreChildren; }
  void SetIgnoreChildren(bool Value) { FIgnoreChildren = Value; }

  // Stream-only data of an object, offered from its DefineProperties:
  // HasData says whether the writer writes it.
  virtual void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData, bool HasData) = 0;
  virtual void DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc WriteData, bool HasData) = 0;

 protected:
  TStream* FStream;
  TComponent* FRoot = nullptr;
  TComponent* FLookupRoot = nullptr;
  TPersistent* FAncestor = nullptr;
  bool FIgnoreChildren = false;
};

class TReader : public TFiler {
  QV_CLASS(TReader, TFiler)
 public:
  // The buffer size is accepted for compatibility; reads go to the stream directly.
  explicit TReader(TStream* Stream, Integer BufSize = 4096);
  ~TReader() override;

  // The component that children read next are given as owner and parent.
  TComponent* Owner() const { return FOwner; }
  void SetOwner(TComponent* Value) { FOwner = Value; }
  TComponent* Parent() const { return FParent; }
  void SetParent(TComponent* Value) { FParent = Value; }

  // Reads a whole form into Root (created from the stream's class name when
  // null), fixes up references and calls Loaded on every component read.
  TComponent* ReadRootComponent(TComponent* Root);
  // One component with its children; Component null creates it.
  TComponent* ReadComponent(TComponent* Component);
  // Properties and children of Instance (TComponent::ReadState).
  void ReadData(TComponent* Instance);
  void ReadProperty(TPersistent* Instance);
  void ReadCollection(TCollection* Collection);
  // A list of strings into a string list, replacing its lines.
  void ReadStrings(TStrings* Strings);
  void ReadSignature();
  void ReadPrefix(TFilerFlags& Flags, Integer& ChildPos);

  TValueType ReadValue();
  TValueType NextValue();
  void CheckValue(TValueType Value);
  bool EndOfList();
  void ReadListBegin();
  void ReadListEnd();
  // Reads and throws away one value of any kind.
  void SkipValue();

  Integer ReadInteger();
  Int64 ReadInt64();
  bool ReadBoolean();
  Char ReadChar();
  long double ReadFloat();
  Single ReadSingle();
  Double ReadDouble();
  // Currency as its 64-bit value scaled by 10000.
  Int64 ReadCurrency();
  TDateTime ReadDate();
  String ReadString();
  String ReadWideString() { return ReadString(); }
  String ReadIdent();
  // Any value as a Variant: nil is Empty, Null is Null, a list an array.
  Variant ReadVariant();
  UInt64 ReadSet(const TEnumInfo* Info);
  // A short string: one length byte, then UTF-8.
  String ReadStr();
  void Read(void* Buffer, Integer Count);

  void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData, bool HasData) override;
  void DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc WriteData, bool HasData) override;

  // Resolves the by-name references read so far; an unresolved one raises.
  void FixupReferences();

  // Asked for a class name the registry does not know; may set ComponentClass.
  TClosure<void(TReader* Reader, const String& ClassName, TClass& ComponentClass)> OnFindComponentClass;
  // Asked before an error is raised for an unknown property; Handled skips it.
  TClosure<void(TReader* Reader, const String& Message, bool& Handled)> OnError;

 private:
  friend bool InitInheritedComponent(TComponent* Instance, TClass RootAncestor);
  static bool ReadInherited(TComponent* Instance, TClass RootAncestor);
  struct Fixup;
  long double ReadFloatOf(TSet<TValueType> Accepted);
  TClass FindComponentClass(const String& ClassName);
  void ReadPropValue(TPersistent* Instance, const TPropInfo* Prop);
  void ReadObjectValue(TPersistent* Instance, const TPropInfo* Prop);
  void PropertyError(const String& Name);
  [[noreturn]] void ValueError();
  Integer ReadLength();
  void EnterNesting();
  String PlaceName();

  TComponent* FOwner = nullptr;
  TComponent* FParent = nullptr;
  std::vector<TComponent*> FLoaded;
  std::vector<Fixup> FFixups;
  String FPropName;
  bool FCanHandleExcepts = false;
  bool FWrapped = false;
  bool FDeferLoaded = false;
  Integer FDepth = 0;
  std::vector<String> FPath;
};

class TWriter : public TFiler {
  QV_CLASS(TWriter, TFiler)
 public:
  // Writes go to the stream at once; the buffer size is accepted for compatibility.
  explicit TWriter(TStream* Stream, Integer BufSize = 4096) : TFiler(Stream) {}

  // The signature and Root with its children.
  void WriteRootComponent(TComponent* Root);
  // Like WriteRootComponent, but only what differs from Ancestor, an
  // instance of the form Root inherits from.
  void WriteDescendent(TComponent* Root, TComponent* Ancestor);
  void WriteComponent(TComponent* Component);
  // Header, properties and children of Instance (TComponent::WriteState).
  void WriteData(TComponent* Instance);
  // The published properties that differ from the default (or from the
  // ancestor), then the stream-only ones.
  void WriteProperties(TPersistent* Instance);
  void WriteCollection(TCollection* Value);
  void WriteSignature();
  void WritePrefix(TFilerFlags Flags, Integer ChildPos);

  void WriteValue(TValueType Value);
  void WriteListBegin() { WriteValue(vaList); }
  void WriteListEnd() { WriteValue(vaNull); }
  // The smallest of vaInt8, vaInt16, vaInt32 (vaInt64 beyond 32 bits).
  void WriteInteger(Int64 Value);
  void WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }
  void WriteChar(Char Value) { WriteString(String(1, Value)); }
  void WriteFloat(long double Value);
  void WriteSingle(Single Value);
  void WriteDouble(Double Value);
  void WriteCurrency(Int64 Scaled);
  void WriteDate(TDateTime Value);
  // UTF-8 when that is shorter than UTF-16 (vaString, vaLString or
  // vaUTF8String), else vaWString.
  void WriteString(const String& Value);
  void WriteWideString(const String& Value);
  void WriteUTF8Str(const String& Value);
  void WriteIdent(const String& Ident);
  // Empty as nil, Null as Null, an array as a list; other kinds raise.
  void WriteVariant(const Variant& Value);
  void WriteSet(const TEnumInfo* Info, UInt64 Mask);
  void WriteBinary(const void* Data, Integer Count);
  void WriteStr(const String& Value);
  void Write(const void* Buffer, Integer Count);

  void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData, bool HasData) override;
  void DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc WriteData, bool HasData) override;

 private:
  void WriteProperty(TPersistent* Instance, const TPropInfo* Prop);
  void WritePropName(const String& Name);
  String ReferenceName(TComponent* Component);
  void AddChild(TComponent* Child);

  TComponent* FRootAncestor = nullptr;
  String FPropPath;
  std::vector<TComponent*>* FAncestors = nullptr;
  Integer FChildPos = 0;
};

// Whether two collections stream the same items.
bool CollectionsEqual(TCollection* C1, TCollection* C2);

// Reads a form from the stream into Instance (or a new instance of the
// stream's class when null) and returns it.
TComponent* ReadComponentFromStream(TStream* Stream, TComponent* Instance);
void WriteComponentToStream(TStream* Stream, TComponent* Instance);
void WriteDescendentToStream(TStream* Stream, TComponent* Instance, TComponent* Ancestor);
// Whether a writer is now comparing a descendant with ARoot as its ancestor.
bool IsAncestorBeingCompared(const TComponent* ARoot);

// Text form <-> binary form, from the current positions of both streams.
// The text is UTF-8 (a leading byte-order mark is skipped); errors in it
// raise EParserError with the line number.
void ObjectBinaryToText(TStream* Input, TStream* Output);
void ObjectTextToBinary(TStream* Input, TStream* Output);
String ObjectBinaryToText(const std::string& Binary);
std::string ObjectTextToBinary(const String& Text);
// Reads a form from its text.
TComponent* ReadComponentFromText(const String& Text, TComponent* Instance);

// Starts turning the named form resources that hold the text form into the
// binary form on a thread of its own, so that the forms a program makes at
// its start are read without waiting for the conversion. Once a process;
// a resource it could not convert is converted where it is read, which
// raises the error there.
void ConvertFormResourcesAhead(const std::vector<String>& ResNames);

// Reads the form resources (type RT_FORM, named after each class) of
// Instance's class and of its ancestors below RootAncestor, the oldest
// first, so that an inherited form gets its ancestor's components before its
// own differences. A resource holds the binary form or the text form. False
// when no class of the chain has one.
bool InitInheritedComponent(TComponent* Instance, TClass RootAncestor);
// Reads one form resource of the program into Instance (a new instance of
// its class when null).
TComponent* ReadComponentRes(const String& ResName, TComponent* Instance);

// Components outside the root being read (other forms) that by-name
// references may name; the framework registers a finder for its forms.
using TFindGlobalComponent = TComponent* (*)(const String& Name);
void RegisterFindGlobalComponentProc(TFindGlobalComponent Proc);
void UnregisterFindGlobalComponentProc(TFindGlobalComponent Proc);
// Null when no registered finder knows the name.
TComponent* FindGlobalComponent(const String& Name);
