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

// The server and count of the last first sync: the no-change sync of the same
// count runs on them rather than uploading everything again.
struct Synced {
    int count = 0;
    std::unique_ptr<RadicaleServer> server;
};
Synced& LastSynced() {
    static Synced synced;
    return synced;
}

void FirstSyncUp(benchmark::State& state) {
    NeedApplication();
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        LastSynced() = Synced();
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
        LastSynced() = Synced{count, std::move(server)};
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void NoChangeSync(benchmark::State& state) {
    NeedApplication();
    const int count = static_cast<int>(state.range(0));
    Synced& synced = LastSynced();
    if (synced.count != count || !synced.server || !synced.server->Running()) {
        synced = Synced();
        FillContacts(count);
        synced.server = std::make_unique<RadicaleServer>();
        if (!synced.server->Running()) {
            state.SkipWithError(synced.server->Error().toUtf8().constData());
            return;
        }
        SyncOrDie(AccountOn(*synced.server));
        synced.count = count;
    }
    const dav::Account account = AccountOn(*synced.server);
    int requests = 0;
    int up = 0;
    for (auto _ : state) {
        const dav::SyncResult result = SyncOrDie(account);
        requests = result.requests;
        up = result.contacts.counts.up + result.contacts.counts.down;
    }
    state.counters["requests"] = requests;
    state.counters["moved"] = up;
}

// Registered per size, first sync before no-change sync, so that the second
// reuses the first's server.
void Register() {
    for (const int count : {100, 1000, 10000}) {
        benchmark::RegisterBenchmark("dav.first_sync_up", FirstSyncUp)
            ->Arg(count)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("dav.no_change_sync", NoChangeSync)
            ->Arg(count)
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}
[[maybe_unused]] const bool registered = (Register(), true);

}  // namespace
