// Feeds arbitrary text to the text-to-binary form converter. Text that
// converts must come back from the binary form as text that converts to the
// very same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Exceptions.h"
#include "core/Filer.h"
#include "core/Utf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  String text = UTF8ToString(std::string_view(reinterpret_cast<const char*>(data), size));
  std::string binary;
  try {
    binary = ObjectTextToBinary(text);
  } catch (const EParserError&) {
    return 0;
  } catch (const EFilerError&) {  // a name longer than a form can hold
    return 0;
  }
  String again = ObjectBinaryToText(binary);
  if (ObjectTextToBinary(again) != binary) __builtin_trap();
  return 0;
}
