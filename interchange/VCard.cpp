/*
 * Reads vCard text into contacts and writes contacts back as vCard 3.0 or 4.0. Reading turns the
 * bytes into physical lines, then unfolded logical lines, then parsed Property records. It cuts
 * these into cards at BEGIN/END, and ContactFromCard builds each card's CContact. Writing runs
 * through Write, where CardWriter collects folded CRLF lines. kEntryKinds describes TEL, EMAIL,
 * ADR and URL once for both directions. An extension item that belongs to an entry is tied to it
 * by that entry's escaped written value, so reading and writing must produce that value the same
 * way.
 */
#include "interchange/VCard.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QStringDecoder>
#include <QTimeZone>

#include <array>
#include <map>

namespace vcard {

namespace {

// ---------------------------------------------------------------------------
// Type tables: host code <-> the vCard TYPE names that stand for it. A code is
// written with its names; reading takes the first row whose names all appear.

struct TypeRow {
    // The host code this row stands for; TypeCode returns it when the row matches, and TypeParams
    // writes the row's names for it.
    unsigned long code;
    const char* names;  // comma-separated, as written in 3.0 (4.0 lower-cases them)
};

// Row order matters on reading: TypeCode returns the first row that matches, so TEL;TYPE=CELL,WORK
// becomes kMobile.
constexpr TypeRow kTelephoneTypes[] = {
    {telephone_type::kMobile, "CELL"},
    {telephone_type::kWork, "WORK,VOICE"},
    {telephone_type::kHome, "HOME,VOICE"},
};
// EMAIL, ADR and URL all share these rows, so their codes are the telephone_type work and home
// codes.
constexpr TypeRow kPlaceTypes[] = {
    // e-mail, address, URL
    {telephone_type::kWork, "WORK"},
    {telephone_type::kHome, "HOME"},
};

// The own parameter that carries a type code exactly, and the other own names.
const QString kTypeCodeParam = QStringLiteral("X-ZP-TYPE");
// Holds an event's lunar value as an integer; it is read into event_luna (0 when absent) and
// written only when event_luna is nonzero.
const QString kLunarParam = QStringLiteral("X-ZP-LUNAR");
// Written only when the contact's favorite is nonzero; read back with toInt, so text that is not a
// number gives 0.
const QString kFavorite = QStringLiteral("X-ZP-FAVORITE");
const QString kOutlookId = QStringLiteral("X-ZP-OUTLOOK-ID");
const QString kCreated = QStringLiteral("X-ZP-CREATED");
const QString kOtherEvent = QStringLiteral("X-ZP-EVENT");
// The three phonetic name parts are written only when non-empty, and read back unescaped into
// given, additional and family.
const QString kPhoneticFirst = QStringLiteral("X-PHONETIC-FIRST-NAME");
const QString kPhoneticMiddle = QStringLiteral("X-PHONETIC-MIDDLE-NAME");
const QString kPhoneticLast = QStringLiteral("X-PHONETIC-LAST-NAME");

// ---------------------------------------------------------------------------
// Value escaping, both directions share it: an entry's written value is also
// the key its tied items name it by.

QString Escape(const QString& text) {
    // Backslash, comma and semicolon get a leading backslash, a newline becomes the two characters
    // \n, and CR is dropped, so "a;b\r\nc" becomes "a\;b\nc".
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char(',') || c == QLatin1Char(';'))
            out += QLatin1Char('\\') + QString(c);
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c != QLatin1Char('\r'))
            out += c;
    }
    return out;
}

// Each component is escaped before the join, so only the joining semicolons stay unescaped and
// SplitUnescaped can split them back: {"Doe", "Jo;Ann"} gives "Doe;Jo\;Ann".
QString Structured(std::initializer_list<QString> pieces) {
    QStringList escaped;
    for (const QString& part : pieces) escaped << Escape(part);
    return escaped.join(QLatin1Char(';'));
}

// ---------------------------------------------------------------------------
// The entry lists a card's TEL, EMAIL, ADR and URL fill, described once for
// reading and writing.

struct EntryKind {
    // Compared with the parsed name, which ParseProperty upper-cases, so "tel" in a file still
    // matches "TEL".
    const char* property;
    // The rows RowOf, RowNames and TypeCode search, typeCount of them.
    const TypeRow* types;
    std::size_t typeCount;
    // A type name every entry of the kind has without saying so (TEL's VOICE,
    // EMAIL's INTERNET): it is no part of a type set that needs keeping.
    const char* implied;
    // A name written before the type names in 3.0 only.
    const char* extra30;
    // These callbacks let reading, tying and writing treat all four kinds alike; every index
    // passed to type, value and preferred is in [0, count).
    int (*count)(const CContact& c);
    unsigned long (*type)(const CContact& c, int i);
    // The value as written, escapes included; it is also the entry's key.
    QString (*value)(const CContact& c, int i);
    // Whether the entry is the default one (written as pref).
    bool (*preferred)(const CContact& c, int i);
};

// Write emits the entries in this row order: all TELs, then EMAILs, ADRs and URLs.
const EntryKind kEntryKinds[] = {
    {"TEL", kTelephoneTypes, std::size(kTelephoneTypes), "VOICE", nullptr,
     [](const CContact& c) { return c.GetTelephoneCount(); },
     [](const CContact& c, int i) { return c.GetTelephone(i)->GetType(); },
     [](const CContact& c, int i) { return Escape(c.GetTelephone(i)->GetNumber()); },
     [](const CContact& c, int i) { return c.GetTelephone(i)->is_default; }},
    {"EMAIL", kPlaceTypes, std::size(kPlaceTypes), "INTERNET", "INTERNET",
     [](const CContact& c) { return c.GetEmailCount(); },
     [](const CContact& c, int i) { return c.GetEmail(i)->GetType(); },
     [](const CContact& c, int i) { return Escape(c.GetEmail(i)->GetEmail()); },
     [](const CContact&, int) { return false; }},
    {"ADR", kPlaceTypes, std::size(kPlaceTypes), nullptr, nullptr,
     [](const CContact& c) { return c.GetAddressCount(); },
     [](const CContact& c, int i) { return c.GetAddress(i)->GetType(); },
     [](const CContact& c, int i) {
         // The seven ADR components in vCard order; ContactFromCard splits a read ADR back by the
         // same positions 0 to 6.
         const CPostalAddress* a = c.GetAddress(i);
         return Structured({a->post_office, a->extended_address, a->street, a->locality, a->region,
                            a->postal_code, a->country});
     },
     [](const CContact&, int) { return false; }},
    {"URL", kPlaceTypes, std::size(kPlaceTypes), nullptr, nullptr,
     [](const CContact& c) { return c.GetURLCount(); },
     [](const CContact& c, int i) { return c.GetURL(i)->GetType(); },
     [](const CContact& c, int i) { return c.GetURL(i)->GetURL().ToQString(); },
     [](const CContact&, int) { return false; }},
};

// Returns null for every other property name; ContactFromCard uses that to tell entries apart from
// other properties.
const EntryKind* EntryKindOf(const QString& property) {
    for (const EntryKind& kind : kEntryKinds) {
        if (property == QLatin1String(kind.property))
            return &kind;
    }
    return nullptr;
}

// The table row of a code; null when the code has none.
const TypeRow* RowOf(const EntryKind& kind, unsigned long code) {
    // A linear search that returns the first row with the code.
    for (std::size_t i = 0; i < kind.typeCount; ++i) {
        if (kind.types[i].code == code)
            return &kind.types[i];
    }
    return nullptr;
}

// The names of a code's table row without the implied name (empty without a row).
QStringList RowNames(const EntryKind& kind, unsigned long code) {
    // For a TEL with code kWork the row "WORK,VOICE" gives ["WORK"] once the implied VOICE is
    // removed; a code without a row gives an empty list.
    const TypeRow* row = RowOf(kind, code);
    QStringList names;
    if (row != nullptr)
        names = QString::fromLatin1(row->names).split(QLatin1Char(','));
    if (kind.implied != nullptr)
        names.removeAll(QLatin1String(kind.implied));
    return names;
}

// ---------------------------------------------------------------------------
// Extension items tied to an entry: a property that shared a group with one
// entry (Apple's itemN.X-ABLabel), and a type set the entry's code does not
// spell. Such an item's name ends in the parameter
//   X-ZP-ENTRY="<property>:<the entry's written value>"
// with '"', '^' and line ends in the value in RFC 6868's caret form.

const QString kEntryParam = QStringLiteral("X-ZP-ENTRY");
// The tied item holding a type set as read (its params: the code read with it).
const QString kTypeSet = QStringLiteral("X-ZP-TYPES");

// Escapes one character at a time, so a caret produced for a quote is never escaped again: a"b^
// becomes a^'b^^. CR is left as it is.
QString CaretEncoded(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('^'))
            out += QLatin1String("^^");
        else if (c == QLatin1Char('"'))
            out += QLatin1String("^'");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("^n");
        else
            out += c;
    }
    return out;
}

// A caret followed by anything other than ^, ' or n is kept, and so is a caret at the very end.
QString CaretDecoded(const QString& text) {
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A null QChar past the end matches none of the three escape characters.
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        if (c == QLatin1Char('^') &&
            (next == QLatin1Char('^') || next == QLatin1Char('\'') || next == QLatin1Char('n'))) {
            out += next == QLatin1Char('^')    ? QChar(QLatin1Char('^'))
                   : next == QLatin1Char('\'') ? QChar(QLatin1Char('"'))
                                               : QChar(QLatin1Char('\n'));
            // Skips the escape character that has just been consumed.
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// For head X-ABLabel, kind TEL and value +1 555 the result is X-ABLabel;X-ZP-ENTRY="TEL:+1 555";
// TieOf takes such a name apart again.
QString TiedName(const QString& head, const EntryKind& kind, const QString& value) {
    return QStringLiteral("%1;%2=\"%3:%4\"")
        .arg(head, kEntryParam, QLatin1String(kind.property), CaretEncoded(value));
}

// TieOf fills this from a stored extension item's name; Write matches property and value against
// each entry it writes.
struct Tie {
    QString head;      // the property as written beside its entry
    QString property;  // TEL, EMAIL, ADR or URL
    QString value;     // the entry's written value
};

// The tie an extension item's name states; false when it states none.
bool TieOf(const QString& name, Tie& tie) {
    // The last marker is searched for, and the name has to end in the closing quote. For
    // X-ABLabel;X-ZP-ENTRY="TEL:+1 555" this gives head X-ABLabel, property TEL and value +1 555.
    const QString marker = QStringLiteral(";%1=\"").arg(kEntryParam);
    const int at = name.lastIndexOf(marker);
    if (at < 0 || !name.endsWith(QLatin1Char('"')))
        return false;
    // The text between the marker and the final quote, without the quote.
    const QString target = name.mid(at + marker.size(), name.size() - at - marker.size() - 1);
    const int colon = target.indexOf(QLatin1Char(':'));
    // A colon at position 0 would leave the property empty, so such a name counts as untied.
    if (colon <= 0)
        return false;
    tie.head = name.left(at);
    tie.property = target.left(colon);
    tie.value = CaretDecoded(target.mid(colon + 1));
    return true;
}

// ---------------------------------------------------------------------------
// Reading: physical lines -> logical lines -> properties.

struct Param {
    // A 2.1 bare value such as QUOTED-PRINTABLE or BASE64 is named ENCODING instead of TYPE.
    QString name;  // upper case; TYPE for a bare 2.1 parameter
    QStringList values;
};

struct Property {
    // The number of the first physical line of the logical line; error messages quote it.
    int line = 0;
    QString group;  // as written
    QString name;   // upper case
    QList<Param> params;
    // PhotoUri reads base64 data from here, because the charset decoding applied to value would
    // not suit binary data.
    QByteArray rawValue;  // after quoted-printable decoding, before the charset
    QString value;        // decoded text, escapes still in place

    // Collects the values of every parameter with that name, in order, so TYPE=WORK;TYPE=CELL
    // yields both.
    QStringList ParamValues(const QString& param) const {
        QStringList values;
        for (const Param& p : params) {
            if (p.name == param)
                values += p.values;
        }
        return values;
    }
    bool HasParam(const QString& param) const {
        for (const Param& p : params) {
            if (p.name == param)
                return true;
        }
        return false;
    }
    // The TYPE values in upper case, split at commas.
    QStringList Types() const {
        // A quoted value is still one item after parsing, so TYPE="work,cell" is split here into
        // WORK and CELL; empty pieces are skipped.
        QStringList types;
        for (const QString& v : ParamValues(QStringLiteral("TYPE")))
            for (const QString& t : v.split(QLatin1Char(','))) {
                if (!t.trimmed().isEmpty())
                    types << t.trimmed().toUpper();
            }
        return types;
    }
};

// line numbers the first physical line; text is the line without its end.
struct LogicalLine {
    int line;
    QByteArray text;
};

// Splits at CRLF, LF, CR CR LF and a lone CR.
QList<LogicalLine> PhysicalLines(const QByteArray& data) {
    QList<LogicalLine> lines;
    int number = 1;
    QByteArray current;
    for (int i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (c == '\r' || c == '\n') {
            lines.append({number++, current});
            current.clear();
            // One line end: CRLF, or CR CR LF.
            if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n')
                ++i;
            else if (c == '\r' && i + 2 < data.size() && data[i + 1] == '\r' && data[i + 2] == '\n')
                i += 2;
            // Skips the append, so line-end characters never get into a line's text.
            continue;
        }
        current += c;
    }
    if (!current.isEmpty())
        lines.append({number, current});
    return lines;
}

// Only the part before the first colon is tested (the whole line when there is none), without
// regard to case, so a value that contains the word does not count.
bool IsQuotedPrintableHead(const QByteArray& line) {
    const int colon = line.indexOf(':');
    const QByteArray head = (colon < 0 ? line : line.left(colon)).toUpper();
    return head.contains("QUOTED-PRINTABLE");
}

// Joins folded lines (a line starting with a space or tab continues the one
// before; the one blank is dropped) and quoted-printable soft breaks (a value
// ending in '=' continues on the next line).
QList<LogicalLine> Unfold(const QList<LogicalLine>& physical) {
    // "NOTE:ab" followed by " cd" becomes "NOTE:abcd". A leading blank is only a continuation once
    // a logical line exists; before that the line stands alone.
    QList<LogicalLine> logical;
    for (int i = 0; i < physical.size(); ++i) {
        const QByteArray& text = physical[i].text;
        if (!logical.isEmpty() && !text.isEmpty() && (text[0] == ' ' || text[0] == '\t')) {
            // Appends to the last logical line kept, which is still the right one when a blank
            // line came between, because blank lines are never kept.
            logical.last().text += text.mid(1);
            continue;
        }
        LogicalLine line = physical[i];
        // For a quoted-printable property, a trailing '=' is removed and the next physical line is
        // appended as it is, and this repeats for as long as the joined text still ends in '='.
        // "...:a=" followed by "b" becomes "...:ab".
        while (IsQuotedPrintableHead(line.text) && line.text.endsWith('=') &&
               i + 1 < physical.size()) {
            line.text.chop(1);
            line.text += physical[++i].text;
        }
        // Drops blank and whitespace-only lines, among them the empty lines PhysicalLines emits.
        if (!line.text.trimmed().isEmpty())
            logical.append(line);
    }
    return logical;
}

// Tries the named charset first, but only when Qt knows it and it decodes without error. Next
// comes UTF-8, and last windows-1252, or Latin-1 when that codec is not available.
QString Decode(const QByteArray& bytes, const QString& charset) {
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.toLatin1().constData());
        if (decoder.isValid()) {
            const QString text = decoder(bytes);
            if (!decoder.hasError())
                return text;
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // Text that is not UTF-8 and names no charset: what Windows phones and
    // Outlook mean by it.
    QStringDecoder windows("windows-1252");
    return windows.isValid() ? windows(bytes) : QString::fromLatin1(bytes);
}

// Splits `text` at `separator` outside double quotes.
QList<QByteArray> SplitOutsideQuotes(const QByteArray& text, char separator) {
    // The quote characters stay in the pieces, and there is always at least one piece: a;"b;c";d
    // gives a, "b;c" and d.
    QList<QByteArray> pieces;
    QByteArray current;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        if (c == separator && !quoted) {
            pieces << current;
            current.clear();
        } else {
            current += c;
        }
    }
    pieces << current;
    return pieces;
}

// Returns false when there is no colon outside quotes or the line starts with one.
// "item1.TEL;TYPE=CELL:+1 555" gives group item1, name TEL, param TYPE=[CELL] and value "+1 555".
bool ParseProperty(const LogicalLine& line, Property& property) {
    // The value starts after the first colon outside a quoted parameter value.
    int colon = -1;
    bool quoted = false;
    for (int i = 0; i < line.text.size(); ++i) {
        if (line.text[i] == '"')
            quoted = !quoted;
        else if (line.text[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon <= 0)
        return false;
    property.line = line.line;
    const QList<QByteArray> head = SplitOutsideQuotes(line.text.left(colon), ';');
    QString name = QString::fromLatin1(head[0]).trimmed();
    // The last dot separates the group, so in a.b.TEL the group is "a.b".
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        property.group = name.left(dot);
        name = name.mid(dot + 1);
    }
    property.name = name.toUpper();
    for (int i = 1; i < head.size(); ++i) {
        const QByteArray& p = head[i];
        const int eq = p.indexOf('=');
        Param param;
        // TEL;CELL;VOICE gives two TYPE params, CELL and VOICE, so Types() treats them like
        // TYPE=CELL,VOICE.
        if (eq < 0) {  // 2.1: a bare value names its parameter by itself
            const QString bare = QString::fromLatin1(p).trimmed().toUpper();
            param.name = bare == QLatin1String("QUOTED-PRINTABLE") ||
                                 bare == QLatin1String("BASE64") || bare == QLatin1String("B")
                             ? QStringLiteral("ENCODING")
                             : QStringLiteral("TYPE");
            param.values << bare;
        } else {
            param.name = QString::fromLatin1(p.left(eq)).trimmed().toUpper();
            for (const QByteArray& v : SplitOutsideQuotes(p.mid(eq + 1), ',')) {
                // Parameter values are decoded as UTF-8, while the name just above is decoded as
                // Latin-1.
                QString value = QString::fromUtf8(v).trimmed();
                // Quotes are removed only when a value both starts and ends with one.
                if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) &&
                    value.endsWith(QLatin1Char('"')))
                    value = value.mid(1, value.size() - 2);
                param.values << value;
            }
        }
        property.params << param;
    }
    // The value is taken untrimmed; callers trim where they need to.
    QByteArray raw = line.text.mid(colon + 1);
    const QStringList encoding = property.ParamValues(QStringLiteral("ENCODING"));
    // Only the first ENCODING value is checked. Base64 (b) is not decoded here, so PhotoUri gets
    // the encoded text.
    if (!encoding.isEmpty() && encoding.first().toUpper() == QLatin1String("QUOTED-PRINTABLE"))
        raw = DecodeQuotedPrintable(raw);
    property.rawValue = raw;
    const QStringList charset = property.ParamValues(QStringLiteral("CHARSET"));
    // After this the value is text with its backslash escapes still in place; SplitUnescaped and
    // Unescape resolve them later.
    property.value = Decode(raw, charset.isEmpty() ? QString() : charset.first());
    return true;
}

// Splits at unescaped `separator` and resolves the escapes of each part.
QStringList SplitUnescaped(const QString& text, QChar separator) {
    QStringList pieces;
    QString current;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text[++i];
            if (next == QLatin1Char('n') || next == QLatin1Char('N'))
                current += QLatin1Char('\n');
            else
                current += next;
        } else if (c == separator) {
            pieces << current;
            current.clear();
        } else {
            current += c;
        }
    }
    pieces << current;
    return pieces;
}

QString Unescape(const QString& text) {
    // Pieces split at the null QChar are joined with nothing, so the only change is that the
    // escapes are resolved.
    return SplitUnescaped(text, QChar()).join(QString());
}

// A date of BDAY / ANNIVERSARY: YYYY-MM-DD, YYYYMMDD (a time after it is
// ignored), --MMDD, --MM-DD; Apple's omitted year counts as none.
bool ParseDate(const Property& p, COleDateTimeNull& date) {
    // "1990-05-17T08:00" is cut at the T to 1990-05-17, giving year 1990, month 5 and day 17. A T
    // at position 0 is not cut.
    QString text = p.value.trimmed();
    const int t = text.indexOf(QLatin1Char('T'));
    if (t > 0)
        text = text.left(t);
    int year = kYearlessYear, month = 0, day = 0;
    bool ok = false;
    if (text.startsWith(QLatin1String("--"))) {
        // --05-17 and --0517 both become 0517, which is month 5 and day 17; any other length
        // leaves ok false and the date is refused.
        const QString md = text.mid(2).remove(QLatin1Char('-'));
        if (md.size() == 4) {
            month = md.left(2).toInt(&ok);
            day = ok ? md.mid(2).toInt(&ok) : 0;
        }
    } else {
        const QString ymd = QString(text).remove(QLatin1Char('-'));
        if (ymd.size() == 8) {
            year = ymd.left(4).toInt(&ok);
            month = ok ? ymd.mid(4, 2).toInt(&ok) : 0;
            day = ok ? ymd.mid(6, 2).toInt(&ok) : 0;
        }
        // When the parameter's first value equals the parsed year, the date is stored without a
        // year.
        const QStringList omit = p.ParamValues(QStringLiteral("X-APPLE-OMIT-YEAR"));
        if (ok && !omit.isEmpty() && omit.first().toInt() == year)
            year = kYearlessYear;
    }
    // A bad month or day, such as 0230, fails here, and ContactFromCard then rejects the whole
    // card.
    if (!ok || !QDate::isValid(year, month, day))
        return false;
    date = COleDateTimeNull(COleDateTime(year, month, day, 0, 0, 0));
    return true;
}

// REV / X-ZP-CREATED: 20261213T045000Z or 2026-12-13T04:50:00Z, as UTC.
COleDateTimeNull ParseTimestamp(const QString& text) {
    // Dashes and colons are removed and the first 15 characters are parsed as yyyyMMddTHHmmss. A
    // Z, an offset or a fraction after them is ignored, so an offset is never applied. A date with
    // no time fails and gives a null value.
    const QString basic = QString(text.trimmed()).remove(QLatin1Char('-')).remove(QLatin1Char(':'));
    QDateTime time = QDateTime::fromString(basic.left(15), QStringLiteral("yyyyMMdd'T'HHmmss"));
    if (!time.isValid())
        return COleDateTimeNull();
    const QDate d = time.date();
    const QTime tm = time.time();
    return COleDateTimeNull(
        COleDateTime(d.year(), d.month(), d.day(), tm.hour(), tm.minute(), tm.second()));
}

// The own X-ZP-TYPE parameter wins outright (0 when it is not a number). Otherwise each row
// matches on its first name alone, so TEL;TYPE=WORK,FAX gives kWork through the row WORK,VOICE.
// Lower-case 4.0 names match because Types() upper-cases, and no match gives 0.
unsigned long TypeCode(const Property& p, const TypeRow* table, std::size_t rows) {
    const QStringList own = p.ParamValues(kTypeCodeParam);
    if (!own.isEmpty())
        return own.first().toULong();
    const QStringList types = p.Types();
    for (std::size_t i = 0; i < rows; ++i) {
        bool all = true;
        for (const QString& name :
             QString::fromLatin1(table[i].names).split(QLatin1Char(',')).mid(0, 1))
            all = all && types.contains(name);
        if (all)
            return table[i].code;
    }
    return 0;
}

// Accepts the 3.0 form TYPE=PREF and a 4.0 PREF parameter with any value.
bool IsPreferred(const Property& p) {
    return p.Types().contains(QStringLiteral("PREF")) || p.HasParam(QStringLiteral("PREF"));
}

// Inline data as a data: URI; a URI as it is.
QString PhotoUri(const Property& p) {
    // Without ENCODING the value is a URI, used unescaped. With it, the media type comes from the
    // last TYPE other than PREF: PNG gives image/png, image/png stays as it is, and with no TYPE
    // it is image/jpeg. PHOTO;ENCODING=b;TYPE=PNG:AAAA gives data:image/png;base64,AAAA.
    const QStringList encoding = p.ParamValues(QStringLiteral("ENCODING"));
    if (encoding.isEmpty())
        return Unescape(p.value).trimmed();
    QString media = QStringLiteral("image/jpeg");
    for (const QString& type : p.Types()) {
        if (type != QLatin1String("PREF"))
            media = type.contains(QLatin1Char('/')) ? type.toLower()
                                                    : QStringLiteral("image/") + type.toLower();
    }
    QString data = QString::fromLatin1(p.rawValue);
    // Removes blanks that folding can leave inside base64 data.
    data.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
    return QStringLiteral("data:%1;base64,%2").arg(media, data);
}

// The properties of one card that the contact model has a home for.
const QStringList& KnownNames() {
    // ContactFromCard has a branch for most of these names. ORG and TITLE are handled in its first
    // pass, and BEGIN, END, VERSION and PRODID are only skipped. Any name not listed becomes an
    // extension item.
    static const QStringList names = {
        "BEGIN",   "END",         "VERSION",       "PRODID",        "N",
        "FN",      "TEL",         "EMAIL",         "ADR",           "URL",
        "IMPP",    "NICKNAME",    "NOTE",          "ORG",           "TITLE",
        "BDAY",    "ANNIVERSARY", "X-ANNIVERSARY", "CATEGORIES",    "PHOTO",
        "UID",     "REV",         kPhoneticFirst,  kPhoneticMiddle, kPhoneticLast,
        kFavorite, kOutlookId,    kCreated,        kOtherEvent};
    return names;
}

// The head of an extension item: group (unless left out), name and parameters
// as they came, without the transfer encoding and charset (the value is kept
// decoded); a parameter value with a separator in it is quoted again.
QString ExtensionHead(const Property& p, bool withGroup = true) {
    // item2.X-ABLabel;CHARSET=UTF-8 gives item2.X-ABLabel. A bare 2.1 value comes back as
    // TYPE=value, and values of one parameter are joined again with commas.
    QString head = p.group.isEmpty() || !withGroup ? p.name : p.group + QLatin1Char('.') + p.name;
    for (const Param& param : p.params) {
        if (param.name == QLatin1String("ENCODING") || param.name == QLatin1String("CHARSET"))
            continue;
        QStringList values;
        for (const QString& value : param.values) {
            const bool quote = value.contains(QLatin1Char(':')) ||
                               value.contains(QLatin1Char(';')) || value.contains(QLatin1Char(','));
            values << (quote ? QLatin1Char('"') + value + QLatin1Char('"') : value);
        }
        head += QLatin1Char(';') + param.name + QLatin1Char('=') + values.join(QLatin1Char(','));
    }
    return head;
}

// The entry's type names as read (without PREF and the implied name), when
// the code the entry got from them does not spell them; empty otherwise.
QStringList TypeSetToKeep(const Property& p, const EntryKind& kind, unsigned long code) {
    // TEL;TYPE=WORK,VOICE reads as [WORK], which is what code kWork spells, so nothing is kept.
    // TEL;TYPE=WORK,FAX reads as [WORK, FAX] and is kept. The names are compared as sets, so order
    // and repeats do not matter.
    QStringList names;
    for (const QString& type : p.Types()) {
        if (type != QLatin1String("PREF") &&
            (kind.implied == nullptr || type != QLatin1String(kind.implied)) &&
            !names.contains(type))
            names << type;
    }
    const QStringList spelled = RowNames(kind, code);
    if (names.isEmpty() ||
        QSet<QString>(names.begin(), names.end()) == QSet<QString>(spelled.begin(), spelled.end()))
        return {};
    return names;
}

// A component beyond the end reads as empty, so "Doe;John" still fills all five name parts.
QString Component(const QStringList& pieces, int index) {
    return index < pieces.size() ? pieces[index] : QString();
}

void AddOrganization(CContact& c, const QString& orgValue, const QString& title,
                     unsigned long type) {
    // "Acme;Sales;;East" gives org_name Acme and additional units Sales and East, with the empty
    // unit skipped.
    const QStringList pieces = SplitUnescaped(orgValue, QLatin1Char(';'));
    COrganization* org = c.NewOrganization(type);
    org->org_name = Component(pieces, 0);
    org->org_position = title;
    for (int i = 1; i < pieces.size(); ++i) {
        if (!pieces[i].isEmpty())
            org->org_additional.Add(CString(pieces[i]));
    }
}

// Builds the contact of one card; false with `error` when it cannot.
bool ContactFromCard(const QList<Property>& card, CContact& c, QString& error) {
    // Works in four passes. The first counts grouped entries and gathers ORG/TITLE; the second
    // fills the contact. The third adds the type sets and tied items, and the last adds
    // organizations. Counting first is needed because an unknown property can come before its
    // group's entry.
    QString formattedName;
    bool hasName = false;
    QStringList ungroupedTitles;
    // Grouped ORG/TITLE pairs, by group in order of appearance.
    std::map<QString, std::pair<const Property*, QString>> groupedOrgs;
    QStringList groupOrder;
    QList<const Property*> ungroupedOrgs;
    // Groups and the number of entries (TEL, EMAIL, ADR, URL) in each: the
    // other unknown properties of a group with one entry belong to that entry.
    std::map<QString, int> entriesInGroup;
    // index is the entry's position in its kind's list on the contact.
    struct ReadEntry {
        const Property* property;
        const EntryKind* kind;
        int index;
    };
    std::vector<ReadEntry> entries;
    QList<const Property*> tied;
    for (const Property& p : card) {
        if (!p.group.isEmpty() && EntryKindOf(p.name) != nullptr)
            ++entriesInGroup[p.group];
        if ((p.name == QLatin1String("TITLE") || p.name == QLatin1String("ORG")) &&
            !p.group.isEmpty()) {
            // An unseen group starts with a null ORG and an empty title, so a group with only a
            // TITLE still yields an organization with an empty name.
            auto& slot = groupedOrgs[p.group];
            if (!groupOrder.contains(p.group))
                groupOrder << p.group;
            if (p.name == QLatin1String("ORG"))
                slot.first = &p;
            else
                slot.second = Unescape(p.value);
            continue;
        }
        if (p.name == QLatin1String("TITLE"))
            ungroupedTitles << Unescape(p.value);
        else if (p.name == QLatin1String("ORG"))
            ungroupedOrgs << &p;
    }
    // ORG and TITLE have no branch in this pass; KnownNames lists them, so they are passed over
    // here after the first pass gathered them.
    for (const Property& p : card) {
        const QString& n = p.name;
        const QString text = Unescape(p.value);
        // Parts are family;given;additional;prefix;suffix. When N appears more than once, each one
        // overwrites the last.
        if (n == QLatin1String("N")) {
            const QStringList pieces = SplitUnescaped(p.value, QLatin1Char(';'));
            c.name.family = Component(pieces, 0);
            c.name.given = Component(pieces, 1);
            c.name.additional = Component(pieces, 2);
            c.name.prefix = Component(pieces, 3);
            c.name.suffix = Component(pieces, 4);
            hasName = !c.name.IsEmpty();
        } else if (n == QLatin1String("FN")) {
            formattedName = text.trimmed();
        } else if (const EntryKind* kind = EntryKindOf(n)) {
            const unsigned long type = TypeCode(p, kind->types, kind->typeCount);
            if (n == QLatin1String("TEL")) {
                QString number = text.trimmed();
                // Strips a 4.0 tel: URI scheme in any case, so tel:+1-555 is stored as +1-555.
                if (number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
                    number = number.mid(4);
                c.NewTelephone(CString(number), type, IsPreferred(p), -1);
            } else if (n == QLatin1String("EMAIL")) {
                c.NewEmail(CString(text.trimmed()), type, -1);
            } else if (n == QLatin1String("URL")) {
                c.NewURL(CString(text.trimmed()), type, -1);
            } else {
                const QStringList pieces = SplitUnescaped(p.value, QLatin1Char(';'));
                c.NewAddress(CString(Component(pieces, 0)), CString(Component(pieces, 1)),
                             CString(Component(pieces, 2)), CString(Component(pieces, 3)),
                             CString(Component(pieces, 4)), CString(Component(pieces, 5)),
                             CString(Component(pieces, 6)), type, -1);
            }
            // The new entry is taken to be the last of its kind, and later kind->value and
            // kind->type read it at that index.
            entries.push_back({&p, kind, kind->count(c) - 1});
        } else if (n == QLatin1String("IMPP")) {
            const QStringList own = p.ParamValues(kTypeCodeParam);
            // IMPP takes its type only from the own parameter; without it the type is 0.
            c.NewMessenger(CString(text.trimmed()), own.isEmpty() ? 0 : own.first().toULong());
        } else if (n == QLatin1String("NICKNAME")) {
            // Each comma-separated name, trimmed, becomes a nickname.
            for (const QString& nick : SplitUnescaped(p.value, QLatin1Char(',')))
                c.NewNickname(CString(nick.trimmed()));
        } else if (n == QLatin1String("NOTE")) {
            c.NewComment(CString(text));
        } else if (n == QLatin1String("CATEGORIES")) {
            for (const QString& group : SplitUnescaped(p.value, QLatin1Char(','))) {
                if (!group.trimmed().isEmpty())
                    c.NewGroup(CString(group.trimmed()));
            }
        } else if (n == QLatin1String("BDAY") || n == QLatin1String("ANNIVERSARY") ||
                   n == QLatin1String("X-ANNIVERSARY") || n == kOtherEvent) {
            COleDateTimeNull date;
            // One bad date fails the whole card, with the line number in the error.
            if (!ParseDate(p, date)) {
                error =
                    QStringLiteral("line %1: %2 is not a date: '%3'").arg(p.line).arg(n, p.value);
                return false;
            }
            // ANNIVERSARY (4.0) and X-ANNIVERSARY (3.0) both map to kAnniversary; an X-ZP-EVENT
            // takes its type from the own parameter, and 0 when that is missing.
            UINT type =
                n == QLatin1String("BDAY") ? CContactEvent::kBirthday : CContactEvent::kAnniversary;
            if (n == kOtherEvent)
                type = p.ParamValues(kTypeCodeParam).value(0).toUInt();
            CContactEvent* event = c.NewContactEvent(date, type);
            event->event_luna = p.ParamValues(kLunarParam).value(0).toInt();
        } else if (n == QLatin1String("PHOTO")) {
            c.photo = PhotoUri(p);
        } else if (n == QLatin1String("UID")) {
            c.obj_uid = text.trimmed();
        } else if (n == QLatin1String("REV")) {
            // A REV that cannot be parsed leaves modified_time null.
            c.modified_time = ParseTimestamp(p.value);
        } else if (n == kCreated) {
            c.created_time = ParseTimestamp(p.value);
        } else if (n == kPhoneticFirst) {
            c.phonetic_name.given = text;
        } else if (n == kPhoneticMiddle) {
            c.phonetic_name.additional = text;
        } else if (n == kPhoneticLast) {
            c.phonetic_name.family = text;
        } else if (n == kFavorite) {
            c.favorite = text.trimmed().toInt();
        } else if (n == kOutlookId) {
            c.outlook_id = text;
        } else if (!KnownNames().contains(n)) {
            // item1.TEL next to item1.X-ABLabel ties the label to that number. In a group with two
            // entries, or with no group, the property is kept as a plain extension item under its
            // full head, value still escaped.
            if (!p.group.isEmpty() && entriesInGroup[p.group] == 1)
                tied << &p;
            else
                c.NewXItem(CString(ExtensionHead(p)), CString(p.value), 0, -1);
        }
    }
    // What belongs to an entry: its type set when its code does not spell it,
    // and the other properties of its group.
    for (const ReadEntry& entry : entries) {
        // The value is built from the contact through the same escaping Write uses, so the key
        // matches on writing.
        const QString value = entry.kind->value(c, entry.index);
        const unsigned long code = entry.kind->type(c, entry.index);
        const QStringList typeSet = TypeSetToKeep(*entry.property, *entry.kind, code);
        // Named X-ZP-TYPES;X-ZP-ENTRY="TEL:<value>", holding the names joined by commas and the
        // code in its type field, so Write can check whether the entry's code is still the same.
        if (!typeSet.isEmpty())
            c.NewXItem(CString(TiedName(kTypeSet, *entry.kind, value)),
                       CString(typeSet.join(QLatin1Char(','))), code, -1);
        for (const Property* member : tied) {
            if (member->group == entry.property->group && !member->group.isEmpty())
                c.NewXItem(CString(TiedName(ExtensionHead(*member, false), *entry.kind, value)),
                           CString(member->value), 0, -1);
        }
    }
    // Grouped organizations come first in order of appearance, each with its own TITLE and its
    // ORG's own type code; the ungrouped ones follow.
    for (const QString& group : groupOrder) {
        const auto& [org, title] = groupedOrgs[group];
        const unsigned long type = org ? org->ParamValues(kTypeCodeParam).value(0).toULong() : 0;
        AddOrganization(c, org ? org->value : QString(), title, type);
    }
    // Every ungrouped ORG gets the first ungrouped TITLE.
    for (const Property* org : ungroupedOrgs)
        AddOrganization(c, org->value, ungroupedTitles.value(0),
                        org->ParamValues(kTypeCodeParam).value(0).toULong());
    if (!ungroupedTitles.isEmpty())
        c.org_title = ungroupedTitles.first();
    // FN becomes the given name only when no N with content was read.
    if (!hasName && !formattedName.isEmpty())
        c.name.given = formattedName;
    // A card with none of these is refused, and ReadContacts reports it without a contact.
    if (c.name.IsEmpty() && c.GetTelephoneCount() == 0 && c.GetEmailCount() == 0 &&
        c.GetOrganizationCount() == 0) {
        error = QStringLiteral("the card has no name, number, e-mail or organization");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Writing

class CardWriter {
public:
    // Lines accumulate in m_out in the order Line is called; Result returns them all.
    explicit CardWriter(Version version) : m_version(version) {}

    void Line(const QString& head, const QString& value) {
        const QByteArray line = (head + QLatin1Char(':') + value).toUtf8();
        // Fold at 75 octets, never inside a UTF-8 sequence; a continuation
        // line starts with one space, so it carries at most 74.
        int start = 0;
        int limit = 75;
        // A 100-octet ASCII line goes out as 75 octets, CRLF and a space, then 25 octets. The
        // limit drops to 74 for continuations, so each physical line with its space stays within
        // 75.
        while (line.size() - start > limit) {
            int cut = start + limit;
            while (cut > start && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
            m_out += line.mid(start, cut - start);
            m_out += "\r\n ";
            start = cut;
            limit = 74;
        }
        m_out += line.mid(start);
        m_out += "\r\n";
    }

    // TYPE names for an entry's code: the type set kept for it, else its
    // table row's names; a code without a row also as the own code parameter.
    QString TypeParams(const EntryKind& kind, unsigned long code, const QString& keptSet) const {
        // 3.0 EMAIL with kWork gives ;TYPE=INTERNET,WORK, and 4.0 gives ;TYPE=work. A code with no
        // row adds ;X-ZP-TYPE=<code>, which TypeCode reads first. Code 0 with no kept set writes
        // no TYPE, except for INTERNET in 3.0 EMAIL.
        const TypeRow* row = RowOf(kind, code);
        QString names = !keptSet.isEmpty() ? keptSet
                        : row != nullptr   ? QString::fromLatin1(row->names)
                                           : QString();
        if (kind.extra30 != nullptr && m_version == Version::k30)
            names = names.isEmpty() ? QString::fromLatin1(kind.extra30)
                                    : QString::fromLatin1(kind.extra30) + QLatin1Char(',') + names;
        QString params;
        if (!names.isEmpty())
            params += QStringLiteral(";TYPE=") + Case(names);
        if (row == nullptr && code != 0)
            params += QStringLiteral(";%1=%2").arg(kTypeCodeParam).arg(code);
        return params;
    }

    // 4.0 lower-cases every type name, kept sets included; reading upper-cases them again.
    QString Case(const QString& names) const {
        return m_version == Version::k40 ? names.toLower() : names;
    }

    // Year 1990, month 5, day 7 gives 1990-05-07 in 3.0 and 19900507 in 4.0; a yearless date gives
    // --05-07 and --0507. The year is padded to four digits.
    QString Date(const COleDateTime& date) const {
        const int year = date.GetYear();
        const QString md = QStringLiteral("%1%2%3")
                               .arg(date.GetMonth(), 2, 10, QLatin1Char('0'))
                               .arg(m_version == Version::k30 ? "-" : "")
                               .arg(date.GetDay(), 2, 10, QLatin1Char('0'));
        if (year != kYearlessYear)
            return QStringLiteral("%1%2%3")
                .arg(year, 4, 10, QLatin1Char('0'))
                .arg(m_version == Version::k30 ? "-" : "")
                .arg(md);
        // The truncated ISO 8601 date: 4.0's --MMDD; in 3.0 the --MM-DD that
        // Google writes and khard, Evolution and vobject read.
        return QStringLiteral("--") + md;
    }

    // The basic form yyyyMMddTHHmmssZ, with the fields written as held; ParseTimestamp reads them
    // back unchanged.
    static QString Timestamp(const COleDateTime& time) {
        return QStringLiteral("%1%2%3T%4%5%6Z")
            .arg(time.GetYear(), 4, 10, QLatin1Char('0'))
            .arg(time.GetMonth(), 2, 10, QLatin1Char('0'))
            .arg(time.GetDay(), 2, 10, QLatin1Char('0'))
            .arg(time.GetHour(), 2, 10, QLatin1Char('0'))
            .arg(time.GetMinute(), 2, 10, QLatin1Char('0'))
            .arg(time.GetSecond(), 2, 10, QLatin1Char('0'));
    }

    QByteArray Result() const { return m_out; }
    Version version() const { return m_version; }

private:
    Version m_version;
    QByteArray m_out;
};

// Joins prefix, given, additional, family and suffix with spaces. Without any, it falls back to
// the first organization, then the first e-mail, then the first number, else empty; FN is written
// even when empty.
QString FormattedName(const CContact& c) {
    QStringList pieces;
    for (const CString* part :
         {&c.name.prefix, &c.name.given, &c.name.additional, &c.name.family, &c.name.suffix}) {
        if (!part->IsEmpty())
            pieces << part->ToQString();
    }
    if (!pieces.isEmpty())
        return pieces.join(QLatin1Char(' '));
    if (c.GetOrganizationCount() > 0)
        return c.GetOrganization(0)->org_name.ToQString();
    if (c.GetEmailCount() > 0)
        return c.GetEmail(0)->GetEmail().ToQString();
    if (c.GetTelephoneCount() > 0)
        return c.GetTelephone(0)->GetNumber().ToQString();
    return QString();
}

// In 3.0, data:image/png;base64,AAAA becomes PHOTO;ENCODING=b;TYPE=PNG:AAAA, and a media type that
// does not start with image/ is upper-cased whole. 4.0 writes the URI as it is, and 3.0 writes
// other URIs with VALUE=uri.
void WritePhoto(CardWriter& w, const QString& photo) {
    if (photo.isEmpty())
        return;
    static const QString kDataPrefix = QStringLiteral("data:");
    const int base64 = photo.indexOf(QLatin1String(";base64,"));
    if (w.version() == Version::k30 && photo.startsWith(kDataPrefix) && base64 > 0) {
        QString media = photo.mid(kDataPrefix.size(), base64 - kDataPrefix.size());
        const QString type =
            media.startsWith(QLatin1String("image/")) ? media.mid(6).toUpper() : media.toUpper();
        // 8 is the length of ";base64,", so the value is just the data.
        w.Line(QStringLiteral("PHOTO;ENCODING=b;TYPE=") + type, photo.mid(base64 + 8));
        return;
    }
    w.Line(
        w.version() == Version::k30 ? QStringLiteral("PHOTO;VALUE=uri") : QStringLiteral("PHOTO"),
        photo);
}

// The order is header, UID, N, FN, phonetic names, nicknames, entries with their ties, IMPP,
// organizations, events, notes, categories, photo, own properties, remaining extension items, REV
// and END. comparable drops the pref markers and REV.
QByteArray Write(const CContact& c, Version version, bool comparable) {
    CardWriter w(version);
    const bool v4 = version == Version::k40;
    w.Line("BEGIN", "VCARD");
    w.Line("VERSION", v4 ? "4.0" : "3.0");
    w.Line("PRODID", "-//ZPDataMgr//zpdata//EN");
    if (!c.obj_uid.IsEmpty())
        w.Line("UID", c.obj_uid.ToQString());
    // N is always written, as ";;;;" when every part is empty.
    w.Line("N", Structured({c.name.family, c.name.given, c.name.additional, c.name.prefix,
                            c.name.suffix}));
    w.Line("FN", Escape(FormattedName(c)));
    const std::pair<const QString*, const CString*> phonetic[] = {
        {&kPhoneticFirst, &c.phonetic_name.given},
        {&kPhoneticMiddle, &c.phonetic_name.additional},
        {&kPhoneticLast, &c.phonetic_name.family}};
    for (const auto& [name, value] : phonetic) {
        if (!value->IsEmpty())
            w.Line(*name, Escape(*value));
    }
    for (int i = 0; i < c.GetNicknameCount(); ++i) w.Line("NICKNAME", Escape(c.GetNickname(i)));
    // The extension items tied to an entry go out with it (in a group of
    // their own when there are any besides the type set); the rest at the end.
    std::vector<Tie> ties(c.GetXItemCount());
    std::vector<bool> tiedItem(c.GetXItemCount()), written(c.GetXItemCount());
    QSet<QString> groupsTaken;
    // Groups that untied items name are reserved, compared in upper case, so new itemN groups
    // never clash: an untied item1.X-ABLabel takes ITEM1, and the first new group is item2.
    for (int x = 0; x < c.GetXItemCount(); ++x) {
        const QString name = c.GetXItem(x)->name.ToQString();
        tiedItem[x] = TieOf(name, ties[x]);
        const QString property = name.section(QLatin1Char(';'), 0, 0);
        const int dot = property.lastIndexOf(QLatin1Char('.'));
        if (!tiedItem[x] && dot > 0)
            groupsTaken << property.left(dot).toUpper();
    }
    int groupNumber = 0;
    // Numbering runs on across all entries and skips taken names.
    const auto nextGroup = [&] {
        QString group;
        do group = QStringLiteral("item%1").arg(++groupNumber);
        while (groupsTaken.contains(group.toUpper()));
        return group;
    };
    for (const EntryKind& kind : kEntryKinds) {
        for (int i = 0; i < kind.count(c); ++i) {
            const QString value = kind.value(c, i);
            const unsigned long code = kind.type(c, i);
            QString typeSet;
            QList<int> members;
            QStringList memberHeads;
            // An item ties to the first entry of its property whose written value equals its key;
            // written stops a second entry with the same value from taking it again.
            for (int x = 0; x < c.GetXItemCount(); ++x) {
                const Tie& tie = ties[x];
                if (!tiedItem[x] || written[x] || tie.property != QLatin1String(kind.property) ||
                    tie.value != value)
                    continue;
                // Only the first type set found for the entry counts.
                if (tie.head == kTypeSet) {
                    if (!typeSet.isEmpty())
                        continue;
                    // A set read with another code than the entry's now says nothing.
                    written[x] = true;
                    // A set read with kWork as WORK,FAX is still used while the code is kWork.
                    // When the code has become kHome, the set is dropped and TYPE follows the row.
                    if (c.GetXItem(x)->type == code)
                        typeSet = c.GetXItem(x)->value.ToQString();
                } else if (!memberHeads.contains(tie.head)) {
                    written[x] = true;
                    members << x;
                    memberHeads << tie.head;
                }
            }
            // A group is only needed when members go with the entry; a type set alone goes into
            // the entry's own TYPE.
            const QString group = members.isEmpty() ? QString() : nextGroup() + QLatin1Char('.');
            QString head = group + QLatin1String(kind.property) + w.TypeParams(kind, code, typeSet);
            // 4.0 writes PREF=1 and 3.0 writes TYPE=PREF; IsPreferred accepts either form on
            // reading.
            if (kind.preferred(c, i) && !comparable)
                head += v4 ? QStringLiteral(";PREF=1") : QStringLiteral(";TYPE=PREF");
            w.Line(head, value);
            for (const int x : members)
                w.Line(group + ties[x].head, c.GetXItem(x)->value.ToQString());
        }
    }
    // The messenger type goes out only as the own parameter, which is where ContactFromCard reads
    // it from.
    for (int i = 0; i < c.GetMessengerCount(); ++i) {
        const CMessenger* m = c.GetMessenger(i);
        QString head = QStringLiteral("IMPP");
        if (m->messenger_type != 0)
            head += QStringLiteral(";%1=%2").arg(kTypeCodeParam).arg(m->messenger_type);
        w.Line(head, m->messenger_address.ToQString());
    }
    for (int i = 0; i < c.GetOrganizationCount(); ++i) {
        const COrganization* o = c.GetOrganization(i);
        // Grouping each ORG with its TITLE as orgN lets ContactFromCard pair them again.
        const QString group = QStringLiteral("org%1.").arg(i + 1);
        // The name and then the extra units, each escaped and joined by ';', which AddOrganization
        // splits back.
        QStringList units{Escape(o->org_name)};
        for (INT_PTR k = 0; k < o->org_additional.GetSize(); ++k)
            units << Escape(o->org_additional[k]);
        QString head = group + QStringLiteral("ORG");
        if (o->org_type != 0)
            head += QStringLiteral(";%1=%2").arg(kTypeCodeParam).arg(o->org_type);
        w.Line(head, units.join(QLatin1Char(';')));
        if (!o->org_position.IsEmpty())
            w.Line(group + QStringLiteral("TITLE"), Escape(o->org_position));
    }
    // An ungrouped TITLE; on reading it fills org_title and is also given to ungrouped ORGs.
    if (!c.org_title.IsEmpty())
        w.Line("TITLE", Escape(c.org_title));
    for (int i = 0; i < c.GetContactEventCount(); ++i) {
        const CContactEvent* e = c.GetContactEvent(i);
        // Empty events are skipped.
        if (e->IsEmpty())
            continue;
        QString head;
        // Other event types go out as X-ZP-EVENT;X-ZP-TYPE=<type>, which ContactFromCard reads
        // back with that type.
        if (e->event_type == CContactEvent::kBirthday)
            head = QStringLiteral("BDAY");
        else if (e->event_type == CContactEvent::kAnniversary)
            head = v4 ? QStringLiteral("ANNIVERSARY") : QStringLiteral("X-ANNIVERSARY");
        else
            head = QStringLiteral("%1;%2=%3").arg(kOtherEvent, kTypeCodeParam).arg(e->event_type);
        if (e->event_luna != 0)
            head += QStringLiteral(";%1=%2").arg(kLunarParam).arg(e->event_luna);
        w.Line(head, w.Date(e->event_date));
    }
    for (int i = 0; i < c.GetCommentCount(); ++i) w.Line("NOTE", Escape(c.GetComment(i)));
    // All groups go on one CATEGORIES line, each escaped and joined by commas.
    if (c.GetGroupCount() > 0) {
        QStringList groups;
        for (int i = 0; i < c.GetGroupCount(); ++i) {
            CString group;
            c.GetGroup(i, group);
            groups << Escape(group);
        }
        w.Line("CATEGORIES", groups.join(QLatin1Char(',')));
    }
    WritePhoto(w, c.photo);
    if (c.favorite != 0)
        w.Line(kFavorite, QString::number(c.favorite));
    if (!c.outlook_id.IsEmpty())
        w.Line(kOutlookId, Escape(c.outlook_id));
    // Only a valid created time goes out.
    if (c.created_time.GetStatus() == COleDateTime::valid)
        w.Line(kCreated, CardWriter::Timestamp(c.created_time));
    // What is left: untied items with their held names and values, and tied items no entry took,
    // under their full held name with X-ZP-ENTRY.
    for (int i = 0; i < c.GetXItemCount(); ++i) {
        const CXItem* x = c.GetXItem(i);
        // A type set whose entry is gone describes nothing; a tied property
        // whose entry is gone goes out as it is held.
        if (written[i] || (tiedItem[i] && ties[i].head == kTypeSet))
            continue;
        w.Line(x->name.ToQString(), x->value.ToQString());
    }
    // REV comes last before END and is left out of the comparable form.
    if (!comparable && c.modified_time.GetStatus() == COleDateTime::valid)
        w.Line("REV", CardWriter::Timestamp(c.modified_time));
    w.Line("END", "VCARD");
    return w.Result();
}

}  // namespace

// =41 gives 'A', and lower-case hex is accepted too. =\r\n, =\n or =\r is a soft break and is
// removed. A stray = is dropped and the character after it kept, so a=zb gives azb.
QByteArray DecodeQuotedPrintable(const QByteArray& encoded) {
    QByteArray out;
    out.reserve(encoded.size());
    auto hex = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    for (int i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c != '=') {
            out += c;
            continue;
        }
        // An = too near the end has no two digits, so it falls through as a stray.
        const int high = i + 1 < encoded.size() ? hex(encoded[i + 1]) : -1;
        const int low = i + 2 < encoded.size() ? hex(encoded[i + 2]) : -1;
        if (high >= 0 && low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
            continue;
        }
        // A soft break ("=" before a line end) or a stray "=": nothing.
        if (i + 1 < encoded.size() && (encoded[i + 1] == '\r' || encoded[i + 1] == '\n')) {
            ++i;
            if (i + 1 < encoded.size() && encoded[i] == '\r' && encoded[i + 1] == '\n')
                ++i;
        }
    }
    return out;
}

// Returns every card in order, each with its contact or an error. A nested BEGIN or a missing
// final END fails the whole file with no cards.
ReadFile ReadContacts(const QByteArray& input) {
    ReadFile file;
    QByteArray data = input;
    // The UTF-8 byte order mark is dropped. A UTF-16 mark in either order makes the whole input
    // UTF-16, which Qt's decoder reads in the order the mark gives and then re-encodes as UTF-8.
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.mid(3);
    else if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF"))
        data = QString(QStringDecoder(QStringDecoder::Utf16)(data)).toUtf8();
    const QList<LogicalLine> lines = Unfold(PhysicalLines(data));
    QList<Property> card;
    int cardLine = 0;
    bool inCard = false;
    // Only the first bad line of a card is kept; the card is then reported without a contact while
    // reading goes on.
    QString cardError;  // set once a line of the card is no property
    for (const LogicalLine& line : lines) {
        Property p;
        // Lines that are not properties and lie outside any card are ignored.
        if (!ParseProperty(line, p)) {
            if (inCard && cardError.isEmpty())
                cardError = QStringLiteral("line %1: not a property: '%2'")
                                .arg(line.line)
                                .arg(QString::fromUtf8(line.text.left(40)));
            continue;
        }
        const QString value = p.value.trimmed().toUpper();
        // The value is compared trimmed and upper-cased, and the name is already upper-case, so
        // begin:vcard also starts a card.
        if (p.name == QLatin1String("BEGIN") && value == QLatin1String("VCARD")) {
            // A second BEGIN before END ends reading: all cards are cleared and the file error
            // names both lines.
            if (inCard) {
                file.error =
                    QStringLiteral("a card begins inside the card of line %1").arg(cardLine);
                file.errorLine = p.line;
                file.cards.clear();
                return file;
            }
            inCard = true;
            cardLine = p.line;
            cardError.clear();
            card.clear();
            continue;
        }
        // An END outside a card is ignored, like any other property between cards.
        if (p.name == QLatin1String("END") && value == QLatin1String("VCARD") && inCard) {
            inCard = false;
            ReadCard read;
            read.line = cardLine;
            read.error = cardError;
            auto contact = std::make_unique<CContact>();
            // The contact goes into the result only when the card had no bad line and
            // ContactFromCard succeeds; otherwise the card keeps only its line and error.
            if (read.error.isEmpty() && ContactFromCard(card, *contact, read.error))
                read.contact = std::move(contact);
            file.cards.push_back(std::move(read));
            continue;
        }
        if (inCard)
            card << p;
    }
    if (inCard) {
        file.error =
            QStringLiteral("the file ends inside the card of line %1 (truncated)").arg(cardLine);
        file.errorLine = cardLine;
        file.cards.clear();
        return file;
    }
    // Cards that failed still count, so this error means no BEGIN:VCARD…END:VCARD pair was found
    // at all.
    if (file.cards.empty()) {
        file.error = QStringLiteral("no vCard in it");
        file.errorLine = 1;
    }
    return file;
}

QByteArray WriteContact(const CContact& contact, Version version) {
    // Writes without the comparable changes, so pref markers and REV are included.
    return Write(contact, version, false);
}

QByteArray ComparableForm(const CContact& contact) {
    // Always 4.0, with no pref markers and no REV, so contacts that differ only in those give the
    // same bytes.
    return Write(contact, Version::k40, true);
}

}  // namespace vcard
