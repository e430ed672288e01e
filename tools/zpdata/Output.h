// Rendering of listings: an aligned text table for people, JSON for machines.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <ZPDataMgr.h>

#include <QByteArray>
#include <QList>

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

// A table written row by row, with the same alignment as Table::Render():
// every row is measured first (only the column widths are kept), then the
// header and the rows are written in the same order. Memory stays that of
// one row; the price is formatting each row twice, which is cheap beside
// keeping every row's text until the widest cell is known. (Fixed-width
// chunks would need no second pass, but their columns would not line up
// from one chunk to the next.)
class StreamedTable {
public:
    explicit StreamedTable(const QStringList& headers);
    void Measure(const QStringList& cells);
    // Writes the header; then Write() each measured row and End().
    void Begin();
    void Write(const QStringList& cells);
    // "(none)" when no row was written; flushes standard output.
    void End();

private:
    QList<int> m_widths;
    QStringList m_headers;
    bool m_any = false;
};

// A JSON array written element by element, byte for byte what
// QJsonDocument(array).toJson(Indented) gives for the same objects.
class JsonArrayWriter {
public:
    JsonArrayWriter();
    void Add(const QJsonObject& element);
    // Closes the array and flushes standard output.
    void End();

private:
    bool m_first = true;
};

// Writes a listing of `count` records: JSON from element(i) or a table from
// row(i), each record formatted and written in turn (a table's rows twice,
// see StreamedTable). Only the chosen form is built.
template <class Element, class Row>
void PrintListing(bool json, const QStringList& headers, int count, Element element, Row row) {
    if (json) {
        JsonArrayWriter writer;
        for (int i = 0; i < count; ++i) writer.Add(element(i));
        writer.End();
        return;
    }
    StreamedTable table(headers);
    for (int i = 0; i < count; ++i) table.Measure(row(i));
    table.Begin();
    for (int i = 0; i < count; ++i) table.Write(row(i));
    table.End();
}

QString Text(const CString& text);
// The text with every character that would act on a terminal instead of being
// shown (C0 and C1 controls such as ESC and BEL, DEL, the bidirectional
// overrides) written as an escape: "\n", "\t", "\r", "\x1b", "\u202e".
QString Printable(const QString& text);
// The number of terminal columns the text takes.
int DisplayWidth(const QString& text);
void PrintJson(const QJsonArray& array);

}  // namespace zpdata
