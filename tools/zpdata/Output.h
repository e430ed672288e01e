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
    explicit Table(QStringList headers);
    // Cells are shown through Printable().
    void AddRow(const QStringList& cells);
    // Columns padded to their widest cell, counted in terminal columns (a
    // Chinese character takes two); an empty table prints its header and "(none)".
    QString Render() const;

private:
    QStringList m_headers;
    QList<QStringList> m_rows;
};

QString Text(const CString& text);
// The text with every character that would act on a terminal instead of being
// shown (C0 and C1 controls such as ESC and BEL, DEL, the bidirectional
// overrides) written as an escape: "\n", "\t", "\r", "\x1b", "\u202e".
QString Printable(const QString& text);
// The number of terminal columns the text takes.
int DisplayWidth(const QString& text);
void PrintJson(const QJsonArray& array);

}  // namespace zpdata
