/*
 * Reads a store back after a fault in three independent ways. LoadContacts and LoadCalendar load a
 * profile through the library and use Collect to sort the records by the sample index in their
 * leading text. IntegrityCheck and Snapshot each open a private QSQLITE connection through
 * WithConnection, outside the library, and query the file directly. FileBytes and WriteFileBytes
 * work on the raw file, for tests that demand a byte-for-byte match.
 */
#include "reliability/StoreChecks.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <atomic>

#include "reliability/RecordSamples.h"

namespace {
template <class Record>
void Collect(LoadedRecords& loaded, Record& record, const CString& leading,
             const char16_t* prefix) {
    // A leading text with no index counts as a stranger; a second record with the same index only
    // bumps duplicates, and the first record's fingerprint is kept.
    const int index = samples::IndexOf(leading, prefix);
    if (index < 0) {
        ++loaded.strangers;
    } else if (loaded.byIndex.contains(index)) {
        ++loaded.duplicates;
    } else {
        loaded.byIndex.insert(index, samples::Fingerprint(record));
    }
}

// Runs `body` on a plain connection of its own to the file at `path`.
template <class Body>
void WithConnection(const QString& path, Body body) {
    // The counter gives each call its own connection name, so calls never share or replace a
    // connection in Qt's registry.
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("reliability_check_%1").arg(++counter);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Waits up to ten seconds on a locked file instead of failing at once while another
        // connection is writing.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (db.open())
            body(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
}  // namespace

LoadedRecords LoadContacts(int profile) {
    LoadedRecords loaded;
    CContacts contacts;
    // The load's return value is ignored; only the records it actually delivers are counted.
    contacts.OpenFromDB(profile, 1);
    for (int i = 0; i < contacts.GetCount(); ++i)
        Collect(loaded, *contacts.GetAt(i), contacts.GetAt(i)->name.family,
                samples::kContactPrefix);
    return loaded;
}

LoadedRecords LoadCalendar(int profile) {
    LoadedRecords loaded;
    CCalendars items;
    items.OpenFromDB(profile, 1, 1);
    for (int i = 0; i < items.GetCount(); ++i)
        Collect(loaded, *items.GetAt(i), items.GetAt(i)->summary, samples::kCalendarPrefix);
    return loaded;
}

QString IntegrityCheck(const QString& path) {
    QString verdict = QStringLiteral("(no answer)");
    WithConnection(path, [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        if (query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next())
            verdict = query.value(0).toString();
    });
    return verdict;
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    // An unreadable file gives a fixed marker instead of an empty array, so it never matches an
    // empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

void WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QMap<QString, QStringList> Snapshot(const QString& path) {
    QMap<QString, QStringList> tables;
    WithConnection(path, [&](QSqlDatabase& db) {
        QSqlQuery names(db);
        names.exec(
            QStringLiteral("select name from sqlite_master where type='table' order by name"));
        QStringList list;
        while (names.next()) list << names.value(0).toString();
        for (const QString& table : list) {
            QSqlQuery rows(db);
            rows.exec(QStringLiteral("select * from \"%1\" order by rowid").arg(table));
            // Each table gets an entry before its rows are read, so a table with no rows, or whose
            // select fails, shows up as an empty list.
            QStringList& out = tables[table];
            while (rows.next()) {
                QStringList values;
                for (int i = 0; i < rows.record().count(); ++i)
                    values << (rows.isNull(i) ? QStringLiteral("<null>")
                                              : rows.value(i).toString());
                // Values are joined with the ASCII unit separator, a character the sample texts do
                // not contain, so each row becomes one comparable string.
                out << values.join(QChar(0x1F));
            }
        }
    });
    return tables;
}
