// Times as the tool shows and reads them. The store keeps UTC OLE dates;
// listings show them in the local time zone with its offset
// ("2026-12-14 09:00 +01:00"), or in UTC with --utc, and JSON always carries
// UTC in ISO 8601 ("2026-12-14T08:00:00Z"), so a script never has to guess.
#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <ZPDataMgr.h>

namespace zpdata {

// The stored UTC time as a QDateTime in UTC; invalid when the time is not valid.
QDateTime UtcOf(const COleDateTime& time);
// The UTC OLE date of a moment, to the whole second.
COleDateTime OleOf(const QDateTime& moment);

// "2026-12-14T08:00:00Z", or null when the time is not valid.
QJsonValue MomentJson(const COleDateTime& time);
// A calendar date that belongs to no zone (a birthday): "1984-03-21", or null.
QJsonValue DayJson(const COleDateTime& date);
// The same date for a table; "" when not valid.
QString DayText(const COleDateTime& date);

class TimeDisplay {
public:
    explicit TimeDisplay(bool utc) : m_utc(utc) {}

    // "2026-12-14 09:00 +01:00" in the display zone; "" when not valid.
    QString Moment(const COleDateTime& time) const;
    // The day a moment falls on in the display zone: "2026-12-14"; "" when not valid.
    QString Day(const COleDateTime& time) const;
    // A moment typed by a person: "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS]" (or
    // with a 'T'), optionally followed by "Z" or an offset such as "+01:00".
    // Without an offset the text is a time of the display zone. An invalid
    // QDateTime when the text is none of these.
    QDateTime Parse(const QString& text) const;

private:
    QDateTime InZone(const QDateTime& utc) const;

    bool m_utc;
};

}  // namespace zpdata
