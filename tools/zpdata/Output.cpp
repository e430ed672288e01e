#include "Output.h"

#include <QJsonDocument>

#include <algorithm>
#include <cstdio>

#include "Cli.h"

namespace zpdata {

namespace {

struct Range {
    char32_t first;
    char32_t last;
};

// Characters a terminal shows two columns wide (East Asian Wide and Fullwidth,
// and the emoji blocks).
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},
    {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF},
    {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

// Formatting characters that reorder what follows them on a terminal.
constexpr Range kBidiControls[] = {{0x202A, 0x202E}, {0x2066, 0x2069}};

bool In(const Range* begin, const Range* end, char32_t c) {
    return std::any_of(begin, end, [c](const Range& r) { return c >= r.first && c <= r.last; });
}

int CharWidth(char32_t c) {
    const QChar::Category category = QChar::category(c);
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing ||
        category == QChar::Other_Format || (c >= 0x1160 && c <= 0x11FF))
        return 0;
    return In(std::begin(kWide), std::end(kWide), c) ? 2 : 1;
}

QString Escape(char32_t c) {
    switch (c) {
        case U'\n':
            return QStringLiteral("\\n");
        case U'\t':
            return QStringLiteral("\\t");
        case U'\r':
            return QStringLiteral("\\r");
        default:
            break;
    }
    if (c <= 0xFF)
        return QStringLiteral("\\x%1").arg(static_cast<uint>(c), 2, 16, QLatin1Char('0'));
    return QStringLiteral("\\u%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0'));
}

bool ActsOnTerminal(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) ||
           In(std::begin(kBidiControls), std::end(kBidiControls), c);
}

QString PadTo(const QString& text, int width) {
    return text + QString(std::max(0, width - DisplayWidth(text)), QLatin1Char(' '));
}

// Printable ASCII: shown as it is, one column per character.
bool IsPlainAscii(const QString& text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

// One table line: cells padded to the widths (the last one not), no trailing blanks.
QString Line(const QList<int>& widths, const QStringList& cells) {
    QString text;
    for (int i = 0; i < widths.size(); ++i) {
        const QString cell = i < cells.size() ? cells[i] : QString();
        text += i + 1 < widths.size() ? PadTo(cell, widths[i] + 2) : cell;
    }
    // No trailing blanks when the last columns are empty.
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    return text + QLatin1Char('\n');
}

// Standard output without a flush per call: a listing flushes once at its end.
void WriteOut(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
}

QList<int> HeaderWidths(const QStringList& headers) {
    QList<int> widths;
    for (const QString& header : headers) widths.append(DisplayWidth(header));
    return widths;
}

}  // namespace

Table::Table(QStringList headers) : m_headers(std::move(headers)) {}

void Table::AddRow(const QStringList& cells) {
    QStringList shown;
    for (const QString& cell : cells) shown << Printable(cell);
    m_rows.append(shown);
}

QString Table::Render() const {
    QList<int> widths = HeaderWidths(m_headers);
    for (const QStringList& row : m_rows) {
        for (int i = 0; i < row.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], DisplayWidth(row[i]));
    }
    QString out = Line(widths, m_headers);
    for (const QStringList& row : m_rows) out += Line(widths, row);
    if (m_rows.isEmpty())
        out += QStringLiteral("(none)\n");
    return out;
}

StreamedTable::StreamedTable(const QStringList& headers)
    : m_widths(HeaderWidths(headers)), m_headers(headers) {}

void StreamedTable::Measure(const QStringList& cells) {
    for (int i = 0; i < cells.size() && i < m_widths.size(); ++i)
        m_widths[i] = std::max(m_widths[i], DisplayWidth(Printable(cells[i])));
}

void StreamedTable::Begin() {
    WriteOut(Line(m_widths, m_headers).toUtf8());
}

void StreamedTable::Write(const QStringList& cells) {
    QStringList shown;
    shown.reserve(cells.size());
    for (const QString& cell : cells) shown << Printable(cell);
    WriteOut(Line(m_widths, shown).toUtf8());
    m_any = true;
}

void StreamedTable::End() {
    if (!m_any)
        WriteOut(QByteArrayLiteral("(none)\n"));
    std::fflush(stdout);
}

JsonArrayWriter::JsonArrayWriter() {
    WriteOut(QByteArrayLiteral("[\n"));
}

void JsonArrayWriter::Add(const QJsonObject& element) {
    // The object's own document, one level deeper: its lines indented by four
    // spaces, without its final line break, the elements separated by ",\n".
    // One pass over the document's bytes (an in-place replace shifts the
    // rest of the text at every line).
    const QByteArray document = QJsonDocument(element).toJson(QJsonDocument::Indented);
    QByteArray text;
    text.reserve(document.size() + document.size() / 4 + 8);
    text.append(m_first ? "    " : ",\n    ");
    const char* const end = document.constData() + document.size() - 1;  // without its last '\n'
    const char* from = document.constData();
    for (const char* at = from; at < end; ++at) {
        if (*at == '\n') {
            text.append(from, at + 1 - from).append("    ");
            from = at + 1;
        }
    }
    text.append(from, end - from);
    m_first = false;
    WriteOut(text);
}

void JsonArrayWriter::End() {
    WriteOut(m_first ? QByteArrayLiteral("]\n") : QByteArrayLiteral("\n]\n"));
    std::fflush(stdout);
}

QString Text(const CString& text) {
    return text.ToQString();
}

QString Printable(const QString& text) {
    if (IsPlainAscii(text))
        return text;
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (ActsOnTerminal(c))
            out += Escape(c);
        else
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

int DisplayWidth(const QString& text) {
    if (IsPlainAscii(text))
        return static_cast<int>(text.size());
    int width = 0;
    for (const char32_t c : text.toUcs4()) width += CharWidth(c);
    return width;
}

void PrintJson(const QJsonArray& array) {
    PrintOut(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented)));
}

}  // namespace zpdata
