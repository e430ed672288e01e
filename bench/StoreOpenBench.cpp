// Opening and closing a manager on an existing store, against opening,
// setting up and closing a raw SQLite connection the same way.
#include <benchmark/benchmark.h>

#include "rovurizadu/DBControl.h"
#include "storage/PimsDBManager.h"
#include "support/BenchSupport.h"

namespace {

void OpenCloseLibrary(benchmark::State& state) {
    BenchStore::Instance().Reset();
    for (auto _ : state) {
        PimsDBManager manager;
        benchmark::DoNotOptimize(manager.GetDBControl());
    }
    if (!PimsDBManager().GetDBControl()->isOpen())
        state.SkipWithError("the store did not open");
}

void OpenCloseRaw(benchmark::State& state) {
    BenchStore::Instance().Reset();
    const std::string path = BenchStore::Instance().Path();
    for (auto _ : state) {
        RawDb db(path);
        benchmark::DoNotOptimize(db.get());
    }
}

BENCHMARK(OpenCloseLibrary)->Name("store.open_close/library")->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenCloseRaw)->Name("store.open_close/raw_autocommit")->Unit(benchmark::kMicrosecond);

}  // namespace
