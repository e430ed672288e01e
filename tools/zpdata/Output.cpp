#include "Output.h"

#include <QDateTime>
#include <QJsonDocument>

#include "Cli.h"

namespace zpdata {

QString Table::Render() const {
    QList<int> widths;
    for (const QString& header : m_headers) widths.append(static_cast<int>(header.size()));
    for (const QStringList& row : m_rows) {
        for (int i = 0; i < row.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], static_cast<int>(row[i].size()));
    }
    auto line = [&](const QStringList& cells) {
        QString text;
        for (int i = 0; i < widths.size(); ++i) {
            const QString cell = i < cells.size() ? cells[i] : QString();
            text += i + 1 < widths.size() ? cell.leftJustified(widths[i] + 2) : cell;
        }
        return text.trimmed().isEmpty() ? QStringLiteral("\n") : text + QLatin1Char('\n');
    };
    QString out = line(m_headers);
    for (const QStringList& row : m_rows) out += line(row);
    if (m_rows.isEmpty())
        out += QStringLiteral("(none)\n");
    return out;
}

QString Text(const CString& text) {
    return text.ToQString();
}

QString DateText(const COleDateTime& date) {
    return date.Format().ToQString();
}

QJsonValue DateJson(const COleDateTime& date) {
    const QString text = DateText(date);
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

void PrintJson(const QJsonArray& array) {
    PrintOut(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented)));
}

COleDateTime ParseDate(const QString& text) {
    const QString trimmed = text.trimmed();
    for (const char* format :
         {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-ddTHH:mm"}) {
        const QDateTime dateTime = QDateTime::fromString(trimmed, QLatin1String(format));
        if (dateTime.isValid()) {
            const QDate d = dateTime.date();
            const QTime t = dateTime.time();
            return COleDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
        }
    }
    const QDate day = QDate::fromString(trimmed, QStringLiteral("yyyy-MM-dd"));
    if (day.isValid())
        return COleDateTime(day.year(), day.month(), day.day(), 0, 0, 0);
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    return invalid;
}

}  // namespace zpdata
