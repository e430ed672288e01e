// The zpdata commands. Each takes the arguments after its name and returns the
// exit status; wrong usage throws UsageError, a failure of the work Failure.
#pragma once

#include <QStringList>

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
int Export(const QStringList& args);
int Import(const QStringList& args);
int Agenda(const QStringList& args);

// Lays the schema script into place when missing and checks that the default
// store opens as a store; throws Failure naming the problem otherwise.
void RequireStore();
// The calendar_type of a kind name (schedule, todo, memo); UsageError otherwise.
unsigned long CalendarKind(const QString& name);

}  // namespace zpdata
