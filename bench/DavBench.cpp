// The CardDAV sync against a real Radicale server on this machine (started by
// the benchmark, as the tests start it):
//
//   dav.first_sync_up/N    the first sync of N contacts up to an empty address book
//   dav.no_change_sync/N   a sync right after it, nothing changed on either side
//
// Each reports the HTTP requests it made; a no-change sync makes the same
// number whatever N is (one sync-collection report per collection beside
// discovery). Not part of scripts/bench.sh's ratios: the figures are the
// server's as much as ours. Run: build-bench/bench/bench_dav
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "support/BenchSupport.h"
#include "support/RadicaleServer.h"

namespace {

void NeedApplication() {
    static int argc = 1;
    static char name[] = "bench_dav";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// An empty store at the current layout (the benchmark store is made from the
// schema script alone), filled with `count` contacts.
void FillContacts(int count) {
    BenchStore::Instance().Reset();
    {
        PimsDBManager manager;
        int from = 0;
        QString error;
        if (!migrations::UpgradeToCurrent(*manager.GetDBControl(), from, error)) {
            std::fprintf(stderr, "dav benchmark: %s\n", error.toUtf8().constData());
            std::abort();
        }
    }
    CContacts contacts;
    for (int i = 0; i < count; ++i) {
        CContact* c = contacts.AddNew();
        c->name.family = CString(QStringLiteral("Family%1").arg(i));
        c->name.given = CString(QStringLiteral("Given%1").arg(i));
        const CString number(QStringLiteral("+49 151 %1").arg(1000000 + i));
        const CString email(QStringLiteral("person%1@example.org").arg(i));
        c->NewTelephone(number, telephone_type::kMobile, true, 0);
        c->NewEmail(email, 1, 0);
    }
    if (contacts.SaveToDB(1, 0, false) != count) {
        std::fprintf(stderr, "dav benchmark: cannot fill the store\n");
        std::abort();
    }
}

dav::Account AccountOn(const RadicaleServer& server) {
    dav::Account account;
    account.server = QUrl(server.Url());
    account.credentials = {QString::fromLatin1(RadicaleServer::kUser),
                           QString::fromLatin1(RadicaleServer::kPassword)};
    return account;
}

dav::SyncResult SyncOrDie(const dav::Account& account) {
    dav::SyncResult result = dav::Sync(1, account);
    if (!result.ok) {
        std::fprintf(stderr, "dav benchmark: the sync failed: %s\n",
                     result.error.toUtf8().constData());
        std::abort();
    }
    return result;
}

void FirstSyncUp(benchmark::State& state) {
    NeedApplication();
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        FillContacts(count);
        auto server = std::make_unique<RadicaleServer>();
        if (!server->Running()) {
            state.SkipWithError(server->Error().toUtf8().constData());
            return;
        }
        state.ResumeTiming();
        const dav::SyncResult result = SyncOrDie(AccountOn(*server));
        state.PauseTiming();
        state.counters["requests"] = result.requests;
        state.counters["up"] = result.contacts.counts.up;
        server.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void NoChangeSync(benchmark::State& state) {
    NeedApplication();
    const int count = static_cast<int>(state.range(0));
    FillContacts(count);
    RadicaleServer server;
    if (!server.Running()) {
        state.SkipWithError(server.Error().toUtf8().constData());
        return;
    }
    const dav::Account account = AccountOn(server);
    SyncOrDie(account);
    int requests = 0;
    for (auto _ : state) requests = SyncOrDie(account).requests;
    state.counters["requests"] = requests;
}

}  // namespace

BENCHMARK(FirstSyncUp)
    ->Name("dav.first_sync_up")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(NoChangeSync)
    ->Name("dav.no_change_sync")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
