// Stepping a compiled mask one character at a time, as a mask editor does
// while the user types; reports the time per character and the largest state
// set met.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "core/Streams.h"
#include "ui/editors/cxRegExpr.h"

namespace {

struct TMaskCase {
  const char16_t* Mask;
  const char16_t* Unit;  // repeated to make the typed text
};

const TMaskCase kMasks[] = {
    {u"(a|a)+", u"a"},
    {u"(a|ab|abc)*c?", u"abc"},
    {u"([a-z]+\\.)*[a-z]+@[a-z]+", u"abc."},
    {u"(\\d{1,3}\\.){3}\\d{1,3}|.*", u"192.168.0.1"},
    {u"a{1,1000}", u"a"},
    {u"(.*a)*b?", u"ab"},
};

void BM_StepMask(benchmark::State& state) {
  const TMaskCase& c = kMasks[state.range(0)];
  TcxRegExpr r;
  TStringStream s(c.Mask);
  r.Compile(&s);
  String text;
  while (text.size() < 1000) text += c.Unit;
  Integer most = 0;
  for (auto _ : state) {
    r.Reset();
    for (Char ch : text) {
      Char t = ch;
      if (!r.Next(t)) break;
      most = std::max(most, r.Automat()->CurrentStates().Count());
    }
    benchmark::DoNotOptimize(r.IsFinal());
  }
  state.SetItemsProcessed(state.iterations() * Int64(text.size()));
  state.counters["max_states"] = most;
  state.SetLabel(std::string(c.Mask, c.Mask + std::char_traits<char16_t>::length(c.Mask)).c_str());
}

}  // namespace

BENCHMARK(BM_StepMask)->DenseRange(0, sizeof(kMasks) / sizeof(kMasks[0]) - 1);
