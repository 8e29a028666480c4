// Sorting, grouping and filtering one million records of mixed types in the
// data controller's row engine, each against a std::stable_sort of the same
// keys measured in the same run; the counter "ratio" is engine / stable_sort.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>

#include "ui/data/cxCustomData.h"

namespace {

constexpr Integer kRecords = 1000000;

struct TKey {
  Integer Int;
  Double Real;
  String Text;
  Integer Record;
};

struct TData {
  std::unique_ptr<TcxDataController> Controller;
  std::vector<TKey> Keys;
};

TData& Data() {
  static TData data = [] {
    TData d;
    d.Controller = std::make_unique<TcxDataController>(nullptr);
    TcxDataController& c = *d.Controller;
    for (TcxValueTypeClass t : {TcxIntegerValueType::Class(), TcxFloatValueType::Class(), TcxStringValueType::Class()})
      c.ChangeValueTypeClass(c.AddItem(nullptr)->Index(), t);
    std::mt19937 random(42);
    c.BeginUpdate();
    c.SetRecordCount(kRecords);
    TcxDataStorage* s = c.DataStorage();
    for (Integer r = 0; r < kRecords; ++r) {
      TKey k{static_cast<Integer>(random() % 1000), static_cast<Double>(random() % 100000) / 7.0, String(), r};
      for (int n = 0; n < 6; ++n) k.Text += static_cast<char16_t>(u'a' + random() % 26);
      s->SetValue(r, c.Fields()->Items(0)->ValueDef(), Variant(k.Int));
      s->SetValue(r, c.Fields()->Items(1)->ValueDef(), Variant(k.Real));
      s->SetValue(r, c.Fields()->Items(2)->ValueDef(), Variant(k.Text));
      d.Keys.push_back(std::move(k));
    }
    c.EndUpdate();
    return d;
  }();
  return data;
}

// The same rules as the engine: Int ascending, Text descending, then record order.
bool KeyLess(const TKey& a, const TKey& b) {
  if (a.Int != b.Int) return a.Int < b.Int;
  if (a.Text != b.Text) return a.Text > b.Text;
  return a.Record < b.Record;
}

double ReferenceSeconds(const std::function<void(std::vector<TKey>&)>& AWork) {
  std::vector<TKey> keys = Data().Keys;
  auto start = std::chrono::steady_clock::now();
  AWork(keys);
  benchmark::DoNotOptimize(keys.data());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Report(benchmark::State& state, double engine, double reference) {
  state.counters["engine_s"] = engine;
  state.counters["stable_sort_s"] = reference;
  state.counters["ratio"] = reference > 0 ? engine / reference : 0;
}

void BM_SortTwoFields(benchmark::State& state) {
  TcxDataController& c = *Data().Controller;
  double engine = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    c.BeginUpdate();
    c.ChangeSorting(0, soAscending);
    c.ChangeSorting(2, soDescending);
    c.EndUpdate();
    engine = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    c.ClearSorting(false);
    state.ResumeTiming();
  }
  Report(state, engine, ReferenceSeconds([](std::vector<TKey>& k) { std::stable_sort(k.begin(), k.end(), KeyLess); }));
}

void BM_GroupByInt(benchmark::State& state) {
  TcxDataController& c = *Data().Controller;
  double engine = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    c.Groups()->ChangeGrouping(0, 0);
    engine = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(c.RowCount());
    state.PauseTiming();
    c.Groups()->ClearGrouping();
    state.ResumeTiming();
  }
  Report(state, engine, ReferenceSeconds([](std::vector<TKey>& k) {
           std::stable_sort(k.begin(), k.end(), [](const TKey& a, const TKey& b) { return a.Int < b.Int; });
         }));
}

void BM_FilterReal(benchmark::State& state) {
  TcxDataController& c = *Data().Controller;
  TcxDataFilterCriteria* f = c.Filter();
  double engine = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    f->BeginUpdate();
    f->AddItem(f->Root(), c.Fields()->Items(1), foGreater, Variant(5000.0), u"5000");
    f->SetActive(true);
    f->EndUpdate();
    engine = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(c.RowCount());
    state.PauseTiming();
    f->Clear();
    f->SetActive(false);
    state.ResumeTiming();
  }
  Report(state, engine, ReferenceSeconds([](std::vector<TKey>& k) {
           k.erase(std::remove_if(k.begin(), k.end(), [](const TKey& a) { return !(a.Real > 5000.0); }), k.end());
           std::stable_sort(k.begin(), k.end(), [](const TKey& a, const TKey& b) { return a.Record < b.Record; });
         }));
}

}  // namespace

BENCHMARK(BM_SortTwoFields)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupByInt)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterReal)->Iterations(1)->Unit(benchmark::kMillisecond);
