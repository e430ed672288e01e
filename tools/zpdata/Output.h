// Rendering of listings: an aligned text table for people, JSON for machines.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <ZPDataMgr.h>

namespace zpdata {

class Table {
public:
    explicit Table(QStringList headers) : m_headers(std::move(headers)) {}
    void AddRow(QStringList cells) { m_rows.append(std::move(cells)); }
    // Columns padded to their widest cell (counted in characters); an empty
    // table prints its header and "(none)".
    QString Render() const;

private:
    QStringList m_headers;
    QList<QStringList> m_rows;
};

QString Text(const CString& text);
// "YYYY-MM-DD HH:MM:SS" for a valid date, "" otherwise.
QString DateText(const COleDateTime& date);
// The date as JSON: the same text, or null when the date is not valid.
QJsonValue DateJson(const COleDateTime& date);
void PrintJson(const QJsonArray& array);
// Parses "YYYY-MM-DD" or "YYYY-MM-DD HH:MM[:SS]" (or with a 'T'); invalid on failure.
COleDateTime ParseDate(const QString& text);

}  // namespace zpdata
