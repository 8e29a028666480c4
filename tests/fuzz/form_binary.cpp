// Feeds arbitrary bytes to the binary form reader and to the binary-to-text
// converter: every input must end in a result or a filer error.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/Classes.h"
#include "core/Exceptions.h"
#include "core/Filer.h"
#include "core/StringList.h"
#include "core/Streams.h"
#include "core/TypInfo.h"

namespace {

// Sends the input down both binary form paths, first the text converter and then the component
// reader. The reader can create a TFuzzBox because the class is registered before the first read,
// and the property tables below list what a stream may set on it: an integer, an enum, a set, a
// float, a string, a link to another box, a collection, a string list and an event. Two further
// properties, Blob and Words, are read by the callbacks in DefineProperties.
enum TMode { mdOff, mdOn, mdAuto };
const char16_t* const ModeNames[] = {u"mdOff", u"mdOn", u"mdAuto"};
// The names stand in enum order and the count matches them, so ordinal 2 is mdAuto.
constexpr TEnumInfo ModeInfo{u"TMode", ModeNames, 3};

class TFuzzItem : public TCollectionItem {
  QV_CLASS(TFuzzItem, TCollectionItem)
 public:
  using TCollectionItem::TCollectionItem;
  String Text() const { return FText; }
  void SetText(const String& v) { FText = v; }

 private:
  String FText;
};

class TFuzzBox : public TComponent {
  QV_CLASS(TFuzzBox, TComponent)
 public:
  explicit TFuzzBox(TComponent* owner) : TComponent(owner), FItems(this, TFuzzItem::StaticClass()) {}
  Integer Size() const { return FSize; }
  void SetSize(Integer v) { FSize = v; }
  TMode Mode() const { return FMode; }
  void SetMode(TMode v) { FMode = v; }
  TSet<TMode> Modes() const { return FModes; }
  void SetModes(TSet<TMode> v) { FModes = v; }
  double Ratio() const { return FRatio; }
  void SetRatio(double v) { FRatio = v; }
  String Caption() const { return FCaption; }
  void SetCaption(const String& v) { FCaption = v; }
  TFuzzBox* Link() const { return FLink; }
  void SetLink(TFuzzBox* v) { FLink = v; }
  TOwnedCollection* Items() { return &FItems; }
  TStringList* Lines() { return &FLines; }
  TNotifyEvent OnPing() const { return FOnPing; }
  void SetOnPing(TNotifyEvent v) { FOnPing = v; }
  void Ping(TObject*) {}
  void DefineProperties(TFiler* filer) override {
    // Seeks to the end of the blob, so its bytes are passed over and not kept.
    filer->DefineBinaryProperty(
        u"Blob", [](TStream* s) { s->Seek(0, soEnd); }, nullptr, false);
    filer->DefineProperty(
        u"Words",
        [](TReader* r) {
          // Reads however many strings the list holds, none included, and drops them.
          r->ReadListBegin();
          while (!r->EndOfList()) r->ReadString();
          r->ReadListEnd();
        },
        nullptr, false);
  }
  void GetChildren(TGetChildProc proc, TComponent* root) override {
    for (Integer i = 0; i < ComponentCount(); ++i) proc(Components(i));
  }
  // Child components read from the stream are owned by this box, so they are destroyed along with
  // it.
  TComponent* GetChildOwner() override { return this; }
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    // The link is not owned: when the linked box goes, the pointer must be cleared or it would
    // dangle.
    if (op == opRemove && c == FLink) FLink = nullptr;
  }

 private:
  Integer FSize = 0;
  TMode FMode = mdOff;
  TSet<TMode> FModes;
  double FRatio = 0;
  String FCaption;
  TFuzzBox* FLink = nullptr;
  TOwnedCollection FItems;
  TStringList FLines;
  TNotifyEvent FOnPing;
};

constexpr TPropInfo ItemProps[] = {QV_PROP_STR(TFuzzItem, Text)};
constexpr TPropInfo BoxProps[] = {
    QV_PROP_INT(TFuzzBox, Size, 0),
    QV_PROP_ENUM(TFuzzBox, Mode, &ModeInfo, mdOff),
    QV_PROP_SET(TFuzzBox, Modes, &ModeInfo, 0),
    QV_PROP_FLOAT(TFuzzBox, Ratio, ftDouble),
    QV_PROP_STR(TFuzzBox, Caption),
    QV_PROP_CLASS(TFuzzBox, Link, TFuzzBox),
    QV_PROP_CLASS_RO(TFuzzBox, Items, TOwnedCollection),
    QV_PROP_CLASS_RO(TFuzzBox, Lines, TStringList),
    QV_PROP_EVENT(TFuzzBox, OnPing),
};
constexpr TMethodEntry BoxMethods[] = {QV_METHOD(TFuzzBox, Ping)};

}  // namespace

QV_CLASS_IMPL_PUBLISHED(TFuzzItem, TCollectionItem, ItemProps)
QV_CLASS_IMPL_PUBLISHED_METHODS(TFuzzBox, TComponent, BoxProps, BoxMethods)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A static initialiser runs once, so the class is registered on the first input only; the comma
  // expression turns the call into a bool.
  static const bool registered = (RegisterClass(TFuzzBox::StaticClass()), true);
  (void)registered;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    ObjectBinaryToText(bytes);
  } catch (const EFilerError&) {
  }
  try {
    TBytesStream in(bytes.data(), static_cast<Int64>(bytes.size()));
    // No root is passed in, so the reader creates one, and the unique_ptr frees it after each
    // input.
    std::unique_ptr<TComponent> root(ReadComponentFromStream(&in, nullptr));
  } catch (const EFilerError&) {
  } catch (const EComponentError&) {  // a duplicate or invalid name in the stream
  }
  return 0;
}
