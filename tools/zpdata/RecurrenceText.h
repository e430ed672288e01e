// A recurrence pattern in words ("weekly on Mon, Wed", "monthly on the 2nd
// Tue", "yearly on 29 Feb") and as JSON (its numbers and its lists).
#pragma once

#include <QJsonValue>
#include <QString>

#include <ZPDataMgr.h>

#include "Times.h"

namespace zpdata {

// "" for no pattern.
QString RecurrenceText(const RecurrenceData* pattern, const TimeDisplay& times);
// type, interval, count and end (UTC), and the lists the pattern's kind holds:
// week_days (0 Sunday to 6 Saturday), positions, month_days, months, year_days.
// Null for no pattern.
QJsonValue RecurrenceJson(const RecurrenceData* pattern);

}  // namespace zpdata
