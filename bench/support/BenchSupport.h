// Shared pieces of the benchmark programs.
//
//   BenchStore               a private application-data folder (XDG_DATA_HOME) with
//                            the schema script; Reset() leaves an empty store
//   RawDb                    a sqlite3 connection set up as the library sets up its own
//   CaptureStatements        the SQL texts the library runs during one piece of work
//   RegisterStoreBenchmarks  the six benchmarks of one record family, named
//                            <family>.<save|load>/<library|raw_autocommit|raw_limit>/<N>
//                            and <family>.save/raw_grouped/<N>
//
// scripts/bench.sh pairs the names to print library/raw ratios.
#pragma once

#include <sqlite3.h>

#include <QString>
#include <ZPDataMgr.h>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BenchStore {
public:
    // The process's store folder; the first call points XDG_DATA_HOME at it.
    static BenchStore& Instance();

    std::string Path() const;
    // Closes the library's idle connections, deletes the store file (with its
    // log files) and creates every table from the schema script, as the first
    // manager of a process would; the library then treats the tables as made.
    void Reset();
    // Resets the store and fills it with `fill` unless it already holds `key`.
    void Ensure(const std::string& key, const std::function<void()>& fill);

private:
    BenchStore();
    QTemporaryDir m_dir;
    std::string m_key;
};

// A connection with the library's settings: busy timeout, write-ahead log,
// synchronous=NORMAL. Aborts the program when the store cannot be opened.
class RawDb {
public:
    explicit RawDb(const std::string& path);
    ~RawDb();
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    sqlite3* get() const { return m_db; }
    void Exec(const char* sql) const;

private:
    sqlite3* m_db = nullptr;
};

// Runs `work` and returns, in order, every select, insert, update and delete
// the library ran on connections it opened meanwhile; with `withTransactions`
// also its transaction statements (BEGIN, COMMIT, SAVEPOINT, RELEASE,
// ROLLBACK), otherwise those and the connection setup are left out.
std::vector<std::string> CaptureStatements(const std::function<void()>& work,
                                           bool withTransactions = false);
// Whether `sql` begins, ends or marks a transaction or savepoint.
bool IsTransactionStatement(const char* sql);

// Resident memory of the process (kB), and its peak since the last ResetPeak().
long ResidentKb();
long PeakResidentKb();
void ResetPeak();

// One record family as the benchmarks drive it through the library.
struct StoreFamily {
    std::string name;
    std::vector<int64_t> sizes;
    // Saves the family's n fixture records (built once per n) into the store;
    // returns SaveToDB's result.
    std::function<long(int n)> save;
    // Loads what the store holds into a new collection, which it returns for
    // destruction outside the timed region; `count` receives the records loaded.
    std::function<std::shared_ptr<void>(long& count)> load;
    // Loads the same records the way the per-record loaders do: the main select,
    // then one select per record and sub-table. The raw counterparts replay the
    // statements this runs, so they stand for per-record loading whatever
    // strategy `load` uses.
    std::function<void()> perRecordLoad;
};

// Registers the family's save and load benchmarks, each with its raw
// counterparts: the statements the library runs, replayed in autocommit (up
// to 20,000 records), for a save also replayed with the library's own
// transaction statements (its groups and savepoints), and the physical limit (prepared statements
// in one transaction for a save, one ordered select per table for a load). A load benchmark also
// reports the peak resident memory the load added (counter peak_kb).
void RegisterStoreBenchmarks(const StoreFamily& family);

// Runs `select` on a manager held by `collection`, then `perRecord(row)` for
// each row (read through the maker that built `select`), as the per-record
// load path does.
template <class Collection, class PerRecord>
void PerRecordLoad(Collection& collection, const CString& select, PerRecord perRecord) {
    manager_slot::Replace(collection.m_pDBManager, new PimsDBManager());
    QList<QList<QVariant>> rows;
    collection.m_pDBManager->GetDBControl()->execQuery(select.ToQString(), rows);
    for (QList<QVariant>& row : rows) perRecord(row);
    manager_slot::Release(collection.m_pDBManager);
}
