/*
 * Converts between COleDateTime, whose fields are taken as UTC, and QDateTime, and formats both
 * for text and JSON. Every formatter goes through UtcOf, so an invalid COleDateTime becomes an
 * invalid QDateTime and then an empty string or JSON null. TimeDisplay chooses UTC or the local
 * zone, both for times it shows and for parsed times that carry no offset.
 */
#include "Times.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <cstdlib>

namespace zpdata {

namespace {

bool IsValid(const COleDateTime& time) {
    return time.GetStatus() == COleDateTime::valid;
}

// -19800 seconds gives 330 minutes, shown as "-05:30". The sign comes from the seconds and the
// digits from their absolute value.
QString OffsetText(int seconds) {
    const int minutes = std::abs(seconds) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(seconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

QDateTime UtcOf(const COleDateTime& time) {
    if (!IsValid(time))
        return QDateTime();
    return QDateTime(QDate(time.GetYear(), time.GetMonth(), time.GetDay()),
                     QTime(time.GetHour(), time.GetMinute(), time.GetSecond()), QTimeZone::utc());
}

// Converting to UTC first keeps the stored fields in the zone UtcOf reads back; milliseconds are
// dropped.
COleDateTime OleOf(const QDateTime& moment) {
    const QDateTime utc = moment.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    return COleDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

QJsonValue MomentJson(const COleDateTime& time) {
    const QDateTime utc = UtcOf(time);
    if (!utc.isValid())
        return QJsonValue(QJsonValue::Null);
    return utc.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

QString DayText(const COleDateTime& date) {
    const QDateTime day = UtcOf(date);
    return day.isValid() ? day.date().toString(Qt::ISODate) : QString();
}

QJsonValue DayJson(const COleDateTime& date) {
    const QString text = DayText(date);
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QDateTime TimeDisplay::InZone(const QDateTime& utc) const {
    return m_utc ? utc : utc.toLocalTime();
}

QString TimeDisplay::Moment(const COleDateTime& time) const {
    const QDateTime utc = UtcOf(time);
    if (!utc.isValid())
        return QString();
    const QDateTime shown = InZone(utc);
    // The offset is that of the shown zone, so UTC display ends in "+00:00".
    return shown.toString(QStringLiteral("yyyy-MM-dd HH:mm ")) + OffsetText(shown.offsetFromUtc());
}

QString TimeDisplay::Day(const COleDateTime& time) const {
    const QDateTime utc = UtcOf(time);
    return utc.isValid() ? InZone(utc).date().toString(Qt::ISODate) : QString();
}

// Accepts a date, then an optional time (seconds optional) after a space or T, then an optional Z
// or ±HH[:]MM offset. Anything else, including an impossible date such as month 13, gives an
// invalid QDateTime.
QDateTime TimeDisplay::Parse(const QString& text) const {
    static const QRegularExpression form(QStringLiteral(
        "^(\\d{4}-\\d{2}-\\d{2})(?:[ T](\\d{2}:\\d{2}(?::\\d{2})?))?\\s*(Z|[+-]\\d{2}:?\\d{2})?$"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return QDateTime();
    const QDate date = QDate::fromString(match.captured(1), Qt::ISODate);
    const QString clock = match.captured(2);
    const QTime time = clock.isEmpty() ? QTime(0, 0) : QTime::fromString(clock, Qt::ISODate);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    const QString offset = match.captured(3);
    // Without an offset the text is read in the display's zone: UTC, or local time.
    if (offset.isEmpty())
        return m_utc ? QDateTime(date, time, QTimeZone::utc()) : QDateTime(date, time);
    if (offset == QLatin1String("Z"))
        return QDateTime(date, time, QTimeZone::utc());
    const QString digits = QString(offset).remove(QLatin1Char(':'));
    // For "+05:30" the digits are "+0530", giving (5*60+30)*60 = 19800 seconds; a leading '-'
    // negates the result.
    const int seconds = (digits.mid(1, 2).toInt() * 60 + digits.mid(3, 2).toInt()) * 60;
    return QDateTime(date, time,
                     QTimeZone(offset.startsWith(QLatin1Char('-')) ? -seconds : seconds));
}

}  // namespace zpdata
