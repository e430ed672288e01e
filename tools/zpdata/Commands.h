// The zpdata commands. Each takes the arguments after its name and returns the
// exit status; wrong usage throws UsageError, a failure of the work Failure.
#pragma once

#include <QJsonObject>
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

// Lays the schema script into place when missing and checks that the default
// store opens as a store; throws Failure naming the problem otherwise.
void RequireStore();
// A contact with all its fields, as `zpdata contacts --json` lists it.
QJsonObject ContactJson(const CContact& contact);
// The calendar_type of a kind name (schedule, todo, memo); UsageError otherwise.
unsigned long CalendarKind(const QString& name);

}  // namespace zpdata
