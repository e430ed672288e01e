// The zpdata commands. Each takes the arguments after its name and returns the
// exit status; wrong usage throws UsageError, a failure of the work Failure.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

class CContact;
class PimsDBManager;

namespace zpdata {

int Init(const QStringList& args);
int Info(const QStringList& args);
int Contacts(const QStringList& args);
int Groups(const QStringList& args);
int Calendar(const QStringList& args);
int Messages(const QStringList& args);
int OutlookLog(const QStringList& args);
int Backups(const QStringList& args);
int ImportLegacy(const QStringList& args);
int Trash(const QStringList& args);
int Delete(const QStringList& args);
int Demo(const QStringList& args);
int Lookup(const QStringList& args);
int Duplicates(const QStringList& args);
int Merge(const QStringList& args);
int Export(const QStringList& args);
int Import(const QStringList& args);
int Agenda(const QStringList& args);
int Sync(const QStringList& args);

// Lays the schema script into place when missing and checks that the default
// store opens as a store; throws Failure naming the problem otherwise.
// Returns the layout version the store was upgraded from, or -1.
int RequireStore();
// "PATH: not WHAT (SQLite says: ...)": the message for a file that does not
// open as a store, from the database component's error text.
QString NotAStoreMessage(const QString& path, const QString& what, const QString& why);
// A contact with all its fields, as `zpdata contacts --json` lists it; the
// last-sync listing leaves out what its load does not read, and the number
// whose text is `defaultNumber` is marked as the default.
QJsonObject ContactJson(const CContact& contact, bool lastSyncLoad = false,
                        const QString& defaultNumber = QString());
// The calendar_type of a kind name (schedule, todo, memo); UsageError otherwise.
unsigned long CalendarKind(const QString& name);

}  // namespace zpdata
