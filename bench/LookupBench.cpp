// Finding duplicates and looking a number up among N contacts written with
// plain SQL (two numbers and an e-mail each; every tenth contact a second copy
// of the one before, with the national form of its number), against the raw
// SQLite reads they are made of.
//
//   lookup.number/library/N       LookupNumber on a store whose keys are computed
//   lookup.number/raw_limit/N     the same indexed select, prepared once
//   lookup.duplicates/library/N   FindDuplicates (keys computed before)
//   lookup.duplicates/raw_limit/N the three selects it reads, nothing grouped
//   lookup.index/library/N        RefreshNumberIndex computing every key
#include <benchmark/benchmark.h>

#include "support/BenchSupport.h"

namespace {

constexpr int kProfile = 1;
const QString kRegion = QStringLiteral("DE");

void Fill(int n) {
    RawDb db(BenchStore::Instance().Path());
    db.Exec("BEGIN");
    sqlite3_stmt* contact = nullptr;
    sqlite3_stmt* number = nullptr;
    sqlite3_stmt* email = nullptr;
    sqlite3_prepare_v2(db.get(),
                       "insert into Contacts (contact_id, given_name, family_name, profile_id, "
                       "is_deleted) values (?, ?, ?, 1, 0)",
                       -1, &contact, nullptr);
    sqlite3_prepare_v2(db.get(),
                       "insert into ContactNumbers (contact_id, number_type, number) "
                       "values (?, 2, ?)",
                       -1, &number, nullptr);
    sqlite3_prepare_v2(db.get(),
                       "insert into ContactEmails (contact_id, email_type, email_address) "
                       "values (?, 1, ?)",
                       -1, &email, nullptr);
    const auto run = [](sqlite3_stmt* statement) {
        sqlite3_step(statement);
        sqlite3_reset(statement);
    };
    for (int i = 1; i <= n; ++i) {
        // Every tenth contact repeats the person before it.
        const int person = i % 10 == 0 ? i - 1 : i;
        const std::string given = "Given" + std::to_string(person);
        const std::string family = "Family" + std::to_string(person);
        sqlite3_bind_int(contact, 1, i);
        sqlite3_bind_text(contact, 2, given.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(contact, 3, family.c_str(), -1, SQLITE_TRANSIENT);
        run(contact);
        char mobile[32], office[32], mail[48];
        std::snprintf(mobile, sizeof mobile, i % 10 == 0 ? "0151 %07d" : "+49 151 %07d",
                      1000000 + person);
        std::snprintf(office, sizeof office, "030 %07d", 2000000 + i);
        std::snprintf(mail, sizeof mail, "person%d@example.org", i);
        for (const char* text : {mobile, office}) {
            sqlite3_bind_int(number, 1, i);
            sqlite3_bind_text(number, 2, text, -1, SQLITE_TRANSIENT);
            run(number);
        }
        sqlite3_bind_int(email, 1, i);
        sqlite3_bind_text(email, 2, mail, -1, SQLITE_TRANSIENT);
        run(email);
    }
    sqlite3_finalize(contact);
    sqlite3_finalize(number);
    sqlite3_finalize(email);
    db.Exec("COMMIT");
}

// The person asked for in the i-th lookup, spread over the store: one whose
// mobile number is stored (contacts 10, 20, ... repeat the person before).
int Person(int i, int n) {
    const int person = 1 + static_cast<int>((static_cast<long long>(i) * 7919) % (n - 1));
    return person % 10 == 0 ? person - 1 : person;
}

// A store of n contacts whose number keys are computed for kRegion.
void EnsureStore(int n) {
    BenchStore::Instance().Ensure("lookup-" + std::to_string(n), [n] {
        Fill(n);
        PimsDBManager manager;
        if (!lookup::RefreshNumberIndex(*manager.GetDBControl(), kRegion))
            std::abort();
    });
}

void NumberLibrary(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    EnsureStore(n);
    PimsDBManager manager;
    QList<lookup::NumberMatch> matches;
    int i = 0;
    for (auto _ : state) {
        const QString asked = QStringLiteral("0151-%1").arg(1000000 + Person(i++, n));
        if (!lookup::LookupNumber(*manager.GetDBControl(), kProfile, asked, kRegion, matches) ||
            matches.isEmpty())
            state.SkipWithError("lookup failed");
    }
}

void NumberRaw(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    EnsureStore(n);
    RawDb db(BenchStore::Instance().Path());
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(
        db.get(),
        "select c.contact_id, c.given_name, c.additional_name, c.family_name, n.number "
        "from ContactNumberIndex i join Contacts c on c.contact_id = i.contact_id "
        "join ContactNumbers n on n.number_id = i.number_id "
        "where i.normalized = ? and c.profile_id = ? and c.is_deleted = 0 "
        "order by c.contact_id, i.number_id",
        -1, &select, nullptr);
    int i = 0;
    for (auto _ : state) {
        const std::string key = "+49151" + std::to_string(1000000 + Person(i++, n));
        sqlite3_bind_text(select, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(select, 2, kProfile);
        int rows = 0;
        while (sqlite3_step(select) == SQLITE_ROW) ++rows;
        sqlite3_reset(select);
        if (rows == 0)
            state.SkipWithError("raw lookup found nothing");
    }
    sqlite3_finalize(select);
}

void DuplicatesLibrary(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    EnsureStore(n);
    PimsDBManager manager;
    QList<lookup::DuplicateGroup> groups;
    for (auto _ : state) {
        if (!lookup::FindDuplicates(*manager.GetDBControl(), kProfile, kRegion, groups) ||
            groups.size() != n / 10)
            state.SkipWithError("unexpected duplicates");
    }
}

void DuplicatesRaw(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    EnsureStore(n);
    RawDb db(BenchStore::Instance().Path());
    const char* selects[] = {
        "select c.contact_id, c.given_name, c.additional_name, c.family_name from Contacts c "
        "where c.profile_id = 1 and c.is_deleted = 0 order by c.contact_id",
        "select i.contact_id, i.normalized from ContactNumberIndex i join Contacts c on "
        "c.contact_id = i.contact_id where c.profile_id = 1 and c.is_deleted = 0",
        "select e.contact_id, e.email_address from ContactEmails e join Contacts c on "
        "c.contact_id = e.contact_id where c.profile_id = 1 and c.is_deleted = 0",
    };
    for (auto _ : state) {
        long rows = 0;
        for (const char* sql : selects) {
            sqlite3_stmt* select = nullptr;
            sqlite3_prepare_v2(db.get(), sql, -1, &select, nullptr);
            while (sqlite3_step(select) == SQLITE_ROW) {
                benchmark::DoNotOptimize(sqlite3_column_text(select, 1));
                ++rows;
            }
            sqlite3_finalize(select);
        }
        benchmark::DoNotOptimize(rows);
    }
}

void IndexLibrary(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    EnsureStore(n);
    PimsDBManager manager;
    DBControl& db = *manager.GetDBControl();
    for (auto _ : state) {
        state.PauseTiming();
        if (!db.execQuery(QStringLiteral("update ContactNumberIndex set normalized = null")))
            state.SkipWithError("cannot clear the keys");
        state.ResumeTiming();
        if (!lookup::RefreshNumberIndex(db, kRegion))
            state.SkipWithError("refresh failed");
    }
}

BENCHMARK(NumberLibrary)->Name("lookup.number/library")->Arg(10000)->Arg(100000);
BENCHMARK(NumberRaw)->Name("lookup.number/raw_limit")->Arg(10000)->Arg(100000);
BENCHMARK(DuplicatesLibrary)
    ->Name("lookup.duplicates/library")
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(DuplicatesRaw)
    ->Name("lookup.duplicates/raw_limit")
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(IndexLibrary)
    ->Name("lookup.index/library")
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
