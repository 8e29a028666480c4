// Sorting, grouping and filtering one million records of mixed types in the
// data controller's row engine, each against its reference on the same keys
// (a std::stable_sort; for filtering a std::remove_if and a stable sort back
// into record order). Each round times the engine and then the reference,
// so that a change of the machine's load falls on both; the counters give
// the medians of both and the min / median / max of the per-round ratios
// engine / reference. Both run on this thread alone, and the times are the
// thread's CPU time: on a busy machine wall time measures the neighbours.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <random>

#include "ui/data/cxCustomData.h"

namespace {

constexpr Integer kRecords = 1000000;
constexpr int kRounds = 9;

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

// The calling thread's CPU time in seconds.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double Seconds(double AStart) { return ThreadSeconds() - AStart; }

double ReferenceSeconds(const std::function<void(std::vector<TKey>&)>& AWork) {
  std::vector<TKey> keys = Data().Keys;
  const double start = ThreadSeconds();
  AWork(keys);
  benchmark::DoNotOptimize(keys.data());
  return Seconds(start);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Runs the rounds: AEngine does the work and answers its seconds; AUndo
// (untimed) puts the controller back.
void RunRounds(benchmark::State& state, const std::function<double()>& AEngine, const std::function<void()>& AUndo,
               const std::function<void(std::vector<TKey>&)>& AReference) {
  std::vector<double> engine, reference, ratio;
  for (auto _ : state) {
    const double e = AEngine();
    state.PauseTiming();
    AUndo();
    const double r = ReferenceSeconds(AReference);
    state.ResumeTiming();
    engine.push_back(e);
    reference.push_back(r);
    ratio.push_back(r > 0 ? e / r : 0);
  }
  std::sort(ratio.begin(), ratio.end());
  state.counters["engine_s"] = Median(engine);
  state.counters["ref_s"] = Median(reference);
  state.counters["ratio_min"] = ratio.empty() ? 0 : ratio.front();
  state.counters["ratio_med"] = Median(ratio);
  state.counters["ratio_max"] = ratio.empty() ? 0 : ratio.back();
}

void BM_SortTwoFields(benchmark::State& state) {
  TcxDataController& c = *Data().Controller;
  RunRounds(
      state,
      [&] {
        const double start = ThreadSeconds();
        c.BeginUpdate();
        c.ChangeSorting(0, soAscending);
        c.ChangeSorting(2, soDescending);
        c.EndUpdate();
        return Seconds(start);
      },
      [&] { c.ClearSorting(false); }, [](std::vector<TKey>& k) { std::stable_sort(k.begin(), k.end(), KeyLess); });
}

void BM_GroupByInt(benchmark::State& state) {
  TcxDataController& c = *Data().Controller;
  RunRounds(
      state,
      [&] {
        const double start = ThreadSeconds();
        c.Groups()->ChangeGrouping(0, 0);
        const double s = Seconds(start);
        benchmark::DoNotOptimize(c.RowCount());
        return s;
      },
      [&] { c.Groups()->ClearGrouping(); },
      [](std::vector<TKey>& k) {
        std::stable_sort(k.begin(), k.end(), [](const TKey& a, const TKey& b) { return a.Int < b.Int; });
      });
}

void BM_FilterReal(benchmark::State& state) {
  TcxDataController& c = *Data().Controller;
  TcxDataFilterCriteria* f = c.Filter();
  RunRounds(
      state,
      [&] {
        const double start = ThreadSeconds();
        f->BeginUpdate();
        f->AddItem(f->Root(), c.Fields()->Items(1), foGreater, Variant(5000.0), u"5000");
        f->SetActive(true);
        f->EndUpdate();
        const double s = Seconds(start);
        benchmark::DoNotOptimize(c.RowCount());
        return s;
      },
      [&] {
        f->Clear();
        f->SetActive(false);
      },
      [](std::vector<TKey>& k) {
        k.erase(std::remove_if(k.begin(), k.end(), [](const TKey& a) { return !(a.Real > 5000.0); }), k.end());
        std::stable_sort(k.begin(), k.end(), [](const TKey& a, const TKey& b) { return a.Record < b.Record; });
      });
}

}  // namespace

BENCHMARK(BM_SortTwoFields)->Iterations(kRounds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupByInt)->Iterations(kRounds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterReal)->Iterations(kRounds)->Unit(benchmark::kMillisecond);
