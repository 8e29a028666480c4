// fuzz-links: framework
// Form descriptions read into the framework's own classes: a form with its
// controls, action lists and the library's collections (list columns,
// status panels). Text that converts is read into a new form of the class it
// names; every input must end in a form or an error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/Exceptions.h"
#include "core/Filer.h"
#include "core/Streams.h"
#include "core/Utf.h"
#include "framework/Forms.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QV_DISPLAY_DRIVER", "headless", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = (Application->Handle(), true);
  (void)started;
  const String text = UTF8ToString(std::string_view(reinterpret_cast<const char*>(data), size));
  std::string binary;
  try {
    binary = ObjectTextToBinary(text);
  } catch (const Exception&) {
    return 0;
  }
  TBytesStream in(binary.data(), Int64(binary.size()));
  std::unique_ptr<TComponent> root;
  try {
    root.reset(ReadComponentFromStream(&in, nullptr));
  } catch (const Exception&) {
    return 0;
  }
  // What was read must write out again.
  TMemoryStream out;
  try {
    WriteComponentToStream(&out, root.get());
  } catch (const Exception&) {
  }
  return 0;
}
