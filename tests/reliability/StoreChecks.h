// What the reliability tests look at in a store after a fault: the records of
// a profile as the library loads them back (by sample index), the verdict of
// SQLite's own integrity check, and the store's bytes.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// index -> fingerprint of every sample record the library loads for the
// profile; `duplicates` counts indexes met twice and `strangers` records that
// carry no sample index.
struct LoadedRecords {
    QMap<int, QStringList> byIndex;
    int duplicates = 0;
    int strangers = 0;
};
LoadedRecords LoadContacts(int profile);
LoadedRecords LoadCalendar(int profile);

// "ok" for a sound store; SQLite's first complaint otherwise.
QString IntegrityCheck(const QString& path);

QByteArray FileBytes(const QString& path);
void WriteFileBytes(const QString& path, const QByteArray& bytes);

// Every row of every table of the store as text, table by table, in row-id
// order, so that two snapshots compare equal exactly when nothing changed.
QMap<QString, QStringList> Snapshot(const QString& path);
