#include "app/Program.h"
#include "core/StartTrace.h"

namespace {
// The first of the program's own constructors: what came before is loading.
__attribute__((constructor(101))) void MarkLoaded() { qvStartTrace::Mark("loaded"); }
}  // namespace

int main() { Program::Run(); }
