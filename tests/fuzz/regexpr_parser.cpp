// fuzz-links: ui_editors
// Compiles arbitrary bytes as a mask and, when it compiles, steps the
// automaton over the same bytes with completion switched on, forward and back.

#include <cstddef>
#include <cstdint>

#include "core/Streams.h"
#include "ui/editors/cxRegExpr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TStringStream stream;
  if (size > 0) stream.WriteBuffer(data, static_cast<Integer>(size));
  TcxRegExpr r;
  r.SetCaseInsensitive(size > 0 && (data[0] & 1));
  try {
    r.Compile(&stream);
  } catch (const EcxRegExprError& e) {
    for (Integer i = 0; i < e.Errors()->Count(); ++i) e.Errors()->GetItems(i)->FullMessage();
    return 0;
  }
  r.Print();
  r.SetUpdateOn(true);
  const String text = stream.DataString();
  for (Char c : text) {
    Char t = c;
    r.Next(t);
    r.IsFinal();
  }
  while (r.Prev()) {
  }
  r.NextEx(text);
  return 0;
}
