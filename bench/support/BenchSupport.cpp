#include "support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <fstream>
#include <map>
#include <sstream>

#include "rovurizadu/DBControl.h"
#include "storage/PimsDBManager.h"
#include "support/RawReplay.h"

namespace {

[[noreturn]] void Die(const std::string& what) {
    // Prints the reason and aborts, so a benchmark never goes on measuring a store that was set up
    // wrongly.
    std::fprintf(stderr, "benchmark set-up failed: %s\n", what.c_str());
    std::abort();
}

// The schema script without its byte-order mark.
const std::string& SchemaScript() {
    // Read once on first call and kept: the first three bytes are dropped without being checked,
    // and a file shorter than that aborts the run.
    static const std::string text = [] {
        std::ifstream file(ZPDATAMGR_SCHEMA_FILE, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        const std::string all = bytes.str();
        if (all.size() < 3)
            Die("empty schema script");
        return all.substr(3);
    }();
    return text;
}

// Connections the library keeps for reuse would hold the store open across a
// reset and keep their statement trace after a capture: close them.
void CloseIdleLibraryConnections() {
    // Run before a reset so no pooled connection keeps the deleted file open, and around a capture
    // so every connection used inside it is opened afresh.
    DBControl::closeIdleConnections();
}

// Non-null only while CaptureStatements runs; Trace appends each matching statement to the vector
// it points at.
std::vector<std::string>* g_capture = nullptr;
bool g_captureTransactions = false;

// Skips leading spaces, newlines and tabs, then compares each word against the start of the
// statement without regard to case. For example, "  INSERT into X" matches "insert".
bool StartsWithWord(const char* sql, const char* const* words, std::size_t count) {
    while (*sql == ' ' || *sql == '\n' || *sql == '\t') ++sql;
    for (std::size_t i = 0; i < count; ++i) {
        if (sqlite3_strnicmp(sql, words[i], static_cast<int>(std::strlen(words[i]))) == 0)
            return true;
    }
    return false;
}

bool IsDataStatement(const char* sql) {
    static const char* const kWords[] = {"select", "insert", "update", "delete"};
    return StartsWithWord(sql, kWords, std::size(kWords));
}

// Receives the statement text as the fourth argument under SQLITE_TRACE_STMT and keeps it only
// while a capture is on. Transaction statements are kept only when asked for.
int Trace(unsigned, void*, void*, void* text) {
    const char* sql = static_cast<const char*>(text);
    if (g_capture != nullptr && sql != nullptr &&
        (IsDataStatement(sql) || (g_captureTransactions && IsTransactionStatement(sql))))
        g_capture->push_back(sql);
    return 0;
}

// Runs on every connection opened in the process while a capture is on; the
// library's Qt driver and this program share one SQLite.
int InstallTrace(sqlite3* db, char**, const sqlite3_api_routines*) {
    // Returning SQLITE_OK lets the connection open normally with the trace attached.
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, Trace, nullptr);
    return SQLITE_OK;
}

// Returns the number after the first line that starts with the given field, in the kB units of
// /proc/self/status. It returns -1 when no line matches.
long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = field;
    while (std::getline(status, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    }
    return -1;
}

}  // namespace

// The constructor runs on the first call, so that call sets up the temporary folder before
// anything else reads the store path.
BenchStore& BenchStore::Instance() {
    static BenchStore store;
    return store;
}

BenchStore::BenchStore() {
    if (!m_dir.isValid())
        Die("no temporary folder");
    // Set before the library is first asked for its store path; the check below aborts unless the
    // library resolved ZP/DIDAZARE.db inside this folder.
    qputenv("XDG_DATA_HOME", m_dir.path().toUtf8());
    if (!QFile::copy(QStringLiteral(ZPDATAMGR_SCHEMA_FILE),
                     m_dir.path() + QStringLiteral("/create_table.sql")))
        Die("cannot copy the schema script");
    if (PimsDBManager::StorePath() != m_dir.path() + QStringLiteral("/ZP/DIDAZARE.db"))
        Die("the library does not see the benchmark's folder");
}

std::string BenchStore::Path() const {
    return PimsDBManager::StorePath().toStdString();
}

void BenchStore::Reset() {
    // Idle connections are closed before the file and its -wal and -shm companions are removed, so
    // none keeps the old store open. A raw connection then runs the schema script on the new empty
    // file.
    CloseIdleLibraryConnections();
    QDir().mkpath(m_dir.path() + QStringLiteral("/ZP"));
    const QString path = QString::fromStdString(Path());
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
    {
        RawDb db(Path());
        db.Exec(SchemaScript().c_str());
    }
    PimsDBManager::s_bTablesCreated = true;
    // Clearing the key makes the next Ensure fill again, whatever store the caller builds after
    // this reset.
    m_key.clear();
}

// If the store already holds the data for this key, nothing happens. Otherwise it resets, fills
// and only then records the key, so a fill that aborts never leaves a stale key.
void BenchStore::Ensure(const std::string& key, const std::function<void()>& fill) {
    if (m_key == key)
        return;
    Reset();
    fill();
    m_key = key;
}

RawDb::RawDb(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        Die("cannot open " + path);
    // Uses the library's busy timeout, so a raw connection waits on a locked store as long as the
    // library would.
    sqlite3_busy_timeout(m_db, DBControl::kBusyTimeoutMs);
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
}

RawDb::~RawDb() {
    sqlite3_close(m_db);
}

void RawDb::Exec(const char* sql) const {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is copied before sqlite3_free releases it; "?" stands in when SQLite gave no
        // text.
        const std::string text = error != nullptr ? error : "?";
        sqlite3_free(error);
        Die(text);
    }
}

bool IsTransactionStatement(const char* sql) {
    static const char* const kWords[] = {"begin",    "commit",    "end",
                                         "rollback", "savepoint", "release"};
    return StartsWithWord(sql, kWords, std::size(kWords));
}

// An auto extension reaches only connections opened after it is registered. Closing idle
// connections first therefore makes every connection that work() opens carry the trace.
std::vector<std::string> CaptureStatements(const std::function<void()>& work,
                                           bool withTransactions) {
    std::vector<std::string> captured;
    CloseIdleLibraryConnections();
    g_capture = &captured;
    g_captureTransactions = withTransactions;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(InstallTrace));
    work();
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(InstallTrace));
    g_capture = nullptr;
    g_captureTransactions = false;
    // Closed again so the traced connections are not reused by later timed runs. An empty capture
    // aborts the run, since replaying nothing would measure nothing.
    CloseIdleLibraryConnections();
    if (captured.empty())
        Die("no statement was captured (does Qt use another SQLite?)");
    return captured;
}

long ResidentKb() {
    return StatusKb("VmRSS:");
}
long PeakResidentKb() {
    return StatusKb("VmHWM:");
}
void ResetPeak() {
    // On Linux, writing 5 to clear_refs resets the VmHWM peak to the current resident size, so
    // PeakResidentKb afterwards covers only what follows.
    std::ofstream("/proc/self/clear_refs") << "5";
}

namespace {

// Per family: the captured work for each size, made on first use.
struct FamilyState {
    // The family as registered; save, load and perRecordLoad are the callbacks every benchmark of
    // this family runs.
    StoreFamily family;
    // Captured statements per size, built lazily by Save and Load and kept for every later
    // benchmark of the same family.
    std::map<int, std::unique_ptr<SaveReplay>> saves;
    std::map<int, std::unique_ptr<LoadReplay>> loads;

    // For example, "contacts/10000". This is the key given to BenchStore::Ensure, so switching to
    // another family or size refills the store.
    std::string Key(int n) const { return family.name + "/" + std::to_string(n); }

    // The store holding the family's n records, saved by the library.
    void Fill(int n) {
        BenchStore::Instance().Ensure(Key(n), [&] {
            if (family.save(n) != n)
                Die(family.name + ": the fill did not save every record");
        });
    }

    // Captures the library's own save of n records into an empty store, with transaction
    // statements included, so the raw sides can replay the same writes.
    const SaveReplay& Save(int n) {
        auto& slot = saves[n];
        if (!slot) {
            BenchStore::Instance().Reset();
            slot = std::make_unique<SaveReplay>(
                CaptureStatements([&] { family.save(n); }, /*withTransactions=*/true));
        }
        return *slot;
    }

    const LoadReplay& Load(int n) {
        auto& slot = loads[n];
        if (!slot) {
            // The store must hold the n records before the reads are captured. Otherwise the
            // captured selects would return no rows to replay.
            Fill(n);
            slot = std::make_unique<LoadReplay>(CaptureStatements([&] {
                // A family with a per-record load is captured through it, so the replay follows
                // the one-query-per-record pattern. Other families capture their library load.
                if (family.perRecordLoad) {
                    family.perRecordLoad();
                } else {
                    long count = 0;
                    family.load(count);
                }
            }));
        }
        return *slot;
    }
};

using SaveSide = void (*)(FamilyState&, int n);
using LoadSide = std::size_t (*)(FamilyState&, int n, std::shared_ptr<void>& keep);

void SaveLibrary(FamilyState& state, int n) {
    // Aborts unless the save reports exactly n records, so a partial save never appears as a fast
    // one.
    if (state.family.save(n) != n)
        Die(state.family.name + ": save did not store every record");
}
void SaveAutocommit(FamilyState& state, int n) {
    RawDb db(BenchStore::Instance().Path());
    // Each raw side opens its own connection per run and replays the captured statements, the
    // three differing only in the replay method called.
    state.Save(n).Autocommit(db.get());
}
void SaveGrouped(FamilyState& state, int n) {
    RawDb db(BenchStore::Instance().Path());
    state.Save(n).Grouped(db.get());
}
void SaveLimit(FamilyState& state, int n) {
    RawDb db(BenchStore::Instance().Path());
    state.Save(n).OneTransaction(db.get());
}

std::size_t LoadLibrary(FamilyState& state, int n, std::shared_ptr<void>& keep) {
    long count = 0;
    keep = state.family.load(count);
    if (count != n)
        Die(state.family.name + ": load did not read every record");
    return static_cast<std::size_t>(count);
}
template <std::size_t (LoadReplay::*Run)(sqlite3*, std::vector<RawValue>&) const>
std::size_t LoadRaw(FamilyState& state, int n, std::shared_ptr<void>& keep) {
    auto sink = std::make_shared<std::vector<RawValue>>();
    RawDb db(BenchStore::Instance().Path());
    // Rows are read into sink, and keep holds it, so the values stay allocated until the caller
    // frees them outside the timed region.
    const std::size_t rows = (state.Load(n).*Run)(db.get(), *sink);
    keep = sink;
    return rows;
}

// The per-statement autocommit counterparts stop at this size: at 100,000
// records one run of them takes minutes on the shared machine.
constexpr int64_t kLargestAutocommit = 20000;

void RegisterSave(const std::shared_ptr<FamilyState>& shared, const char* side, SaveSide run) {
    const std::string name = shared->family.name + ".save/" + side;
    auto* bench = benchmark::RegisterBenchmark(name.c_str(), [shared, run](benchmark::State& st) {
        const int n = static_cast<int>(st.range(0));
        if (run != SaveLibrary)
            shared->Save(n);  // capture outside the timed region
        for (auto _ : st) {
            st.PauseTiming();
            // Reset untimed before every run, so each save writes into an empty store rather than
            // on top of the previous run's records.
            BenchStore::Instance().Reset();
            st.ResumeTiming();
            run(*shared, n);
        }
        st.counters["records"] = n;
    });
    for (int64_t n : shared->family.sizes) {
        // For example, the contacts sizes 1000, 10000, 20000 and 100000 give the autocommit side
        // only the first three.
        if (run != SaveAutocommit || n <= kLargestAutocommit)
            bench->Arg(n);
    }
    bench->Unit(benchmark::kMillisecond)->UseRealTime();
}

void RegisterLoad(const std::shared_ptr<FamilyState>& shared, const char* side, LoadSide run) {
    const std::string name = shared->family.name + ".load/" + side;
    auto* bench = benchmark::RegisterBenchmark(name.c_str(), [shared, run](benchmark::State& st) {
        const int n = static_cast<int>(st.range(0));
        // Load may itself fill the store for the capture. The Fill that follows then either finds
        // the key already set or refills after another family's use.
        if (run != LoadLibrary)
            shared->Load(n);
        shared->Fill(n);
        std::size_t read = 0;
        for (auto _ : st) {
            std::shared_ptr<void> keep;
            read = run(*shared, n, keep);
            st.PauseTiming();
            keep.reset();  // freeing what was loaded is not part of the load
            st.ResumeTiming();
        }
        // One more run, untimed, for the memory it takes: the peak of the
        // resident set above where it started (freed memory is handed back to
        // the system first), and the heap the loaded records keep.
        std::shared_ptr<void> keep;
        // Free heap is handed back first so the baseline is low. The peak is then measured from a
        // fresh VmHWM, and kept_kb is the heap still in use while keep holds the loaded records.
        malloc_trim(0);
        const long before = ResidentKb();
        const std::size_t heapBefore = mallinfo2().uordblks;
        ResetPeak();
        run(*shared, n, keep);
        st.counters["peak_kb"] = static_cast<double>(PeakResidentKb() - before);
        st.counters["kept_kb"] = static_cast<double>(mallinfo2().uordblks - heapBefore) / 1024;
        st.counters["read"] = static_cast<double>(read);
        st.counters["records"] = n;
    });
    // The autocommit side is recognised by comparing the function pointer with that template
    // instance, since the side names are not passed in.
    const bool autocommit = run == LoadRaw<&LoadReplay::Autocommit>;
    for (int64_t n : shared->family.sizes) {
        if (!autocommit || n <= kLargestAutocommit)
            bench->Arg(n);
    }
    bench->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

void RegisterStoreBenchmarks(const StoreFamily& family) {
    // All seven registrations share this one state, so a capture made for one benchmark is reused
    // by the others of the same family and size.
    auto shared = std::make_shared<FamilyState>();
    shared->family = family;
    RegisterSave(shared, "library", SaveLibrary);
    RegisterSave(shared, "raw_autocommit", SaveAutocommit);
    RegisterSave(shared, "raw_grouped", SaveGrouped);
    RegisterSave(shared, "raw_limit", SaveLimit);
    RegisterLoad(shared, "library", LoadLibrary);
    RegisterLoad(shared, "raw_autocommit", LoadRaw<&LoadReplay::Autocommit>);
    RegisterLoad(shared, "raw_limit", LoadRaw<&LoadReplay::Ordered>);
}
