/*
 * Implements CString over a UTF-16 std::u16string, with Qt for case mapping, whitespace and UTF-8
 * conversion. Narrow char texts are read as UTF-8, and a null pointer counts as empty text
 * wherever FromWide or FromUtf8 takes it. GetAt and SetAt throw CInvalidArgException outside the
 * text, while Left, Right, Mid, Insert and Delete clamp their arguments instead. Format and
 * AppendFormat share FormatV, which builds its whole result before storing it.
 */
#include "platform/AfxString.h"

#include <QChar>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <string_view>

#include "platform/AfxCore.h"

// Counts units up to the terminating zero; null counts as 0, so callers may pass null for empty
// text.
int WideLength(LPCWSTR text) {
    if (text == nullptr)
        return 0;
    int n = 0;
    while (text[n] != 0) ++n;
    return n;
}

namespace {

std::u16string FromWide(LPCWSTR text) {
    return text ? std::u16string(text, static_cast<size_t>(WideLength(text))) : std::u16string();
}

std::u16string FromUtf8(const char* utf8) {
    if (utf8 == nullptr)
        return {};
    return QString::fromUtf8(utf8).toStdU16String();
}

// Whitespace as QChar classifies it, not only ASCII blanks.
bool IsSpace(char16_t ch) {
    return QChar::isSpace(ch);
}

// The unsigned char cast keeps a byte at or above 0x80 from sign-extending into a 0xFFxx unit.
void AppendAscii(std::u16string& out, const char* text) {
    for (const char* p = text; *p; ++p) out.push_back(static_cast<unsigned char>(*p));
}

}  // namespace

CString::CString(const char16_t* text) : m_text(FromWide(text)) {}
CString::CString(const char* utf8) : m_text(FromUtf8(utf8)) {}
// A null pointer or a length of 0 or less gives empty text; otherwise exactly length units are
// copied, zeros included.
CString::CString(const char16_t* text, int length)
    : m_text(text && length > 0 ? std::u16string(text, static_cast<size_t>(length))
                                : std::u16string()) {}
// A negative repeat count gives empty text.
CString::CString(char16_t ch, int repeat) : m_text(static_cast<size_t>(std::max(repeat, 0)), ch) {}
CString::CString(const QString& text) : m_text(text.toStdU16String()) {}

QString CString::ToQString() const {
    return QString::fromStdU16String(m_text);
}
std::string CString::ToUtf8() const {
    return ToQString().toStdString();
}

// Out-of-range indexes throw rather than clamp; GetAt(0) on empty text throws.
WCHAR CString::GetAt(int index) const {
    if (index < 0 || index >= GetLength())
        AfxThrowInvalidArgException();
    return m_text[static_cast<size_t>(index)];
}

void CString::SetAt(int index, WCHAR ch) {
    if (index < 0 || index >= GetLength())
        AfxThrowInvalidArgException();
    m_text[static_cast<size_t>(index)] = ch;
}

CString& CString::operator=(const char16_t* text) {
    m_text = FromWide(text);
    return *this;
}
CString& CString::operator=(const char* utf8) {
    m_text = FromUtf8(utf8);
    return *this;
}
CString& CString::operator+=(const CString& other) {
    m_text += other.m_text;
    return *this;
}
CString& CString::operator+=(const char16_t* text) {
    m_text += FromWide(text);
    return *this;
}
CString& CString::operator+=(char16_t ch) {
    m_text.push_back(ch);
    return *this;
}

CString operator+(const CString& a, const CString& b) {
    return CString(a.m_text + b.m_text);
}
CString operator+(const CString& a, const char16_t* b) {
    return CString(a.m_text + FromWide(b));
}
CString operator+(const char16_t* a, const CString& b) {
    return CString(FromWide(a) + b.m_text);
}
CString operator+(const CString& a, char16_t b) {
    return CString(a.m_text + b);
}

void CString::Format(LPCWSTR format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args, false);
    va_end(args);
}

// Same as Format, but the result is added to the end of the present text.
void CString::AppendFormat(LPCWSTR format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args, true);
    va_end(args);
}

namespace {

// Formatted texts become statement texts and stored values, so numbers are
// written the same way in every process: with the C locale's decimal point,
// whatever LC_NUMERIC the host (or QCoreApplication, from LANG) has set.
class CLocaleScope {
public:
    // uselocale switches only the calling thread's locale, so other threads keep theirs; the
    // destructor restores the previous one even when formatting throws.
    CLocaleScope() : m_previous(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(m_previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t CLocale() {
        // Made once, on first use, and kept for the life of the process.
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return c;
    }
    locale_t m_previous;
};

}  // namespace

// Walks the format once. Each conversion is rebuilt as a narrow printf spec and
// handed to snprintf in the C locale, except %s (UTF-16 argument) and %c
// (UTF-16 unit), which are padded here.
void CString::FormatV(LPCWSTR format, va_list args, bool append) {
    // Held for the whole walk so every snprintf below sees the C locale.
    const CLocaleScope cLocale;
    std::u16string out;
    const size_t n = static_cast<size_t>(WideLength(format));
    for (size_t i = 0; i < n; ++i) {
        const char16_t ch = format[i];
        if (ch != u'%') {
            out.push_back(ch);
            continue;
        }
        // "%%" yields one '%' and consumes both units.
        if (i + 1 < n && format[i + 1] == u'%') {
            out.push_back(u'%');
            ++i;
            continue;
        }
        // spec collects flags, width and precision as a narrow printf spec; the length modifier is
        // kept apart and replaced below by the one snprintf needs.
        std::string spec = "%";
        size_t j = i + 1;
        // Appends format units to spec while pred holds, advancing j; the predicates accept only
        // ASCII, so the narrowing cast keeps each unit.
        auto take = [&](auto pred) {
            while (j < n && pred(format[j])) spec.push_back(static_cast<char>(format[j++]));
        };
        take([](char16_t c) {
            return c == u'-' || c == u'+' || c == u' ' || c == u'#' || c == u'0';
        });
        // Only '-' is looked at here, for the padding of %s and %c; the other flags reach snprintf
        // inside spec.
        bool leftAlign = spec.find('-') != std::string::npos;
        int width = -1;
        int precision = -1;
        // A '*' width is read from the arguments before the value and written into spec as digits:
        // "%*d" with 5 and 42 becomes "%5d".
        if (j < n && format[j] == u'*') {
            width = va_arg(args, int);
            spec += std::to_string(width);
            ++j;
        } else {
            size_t start = spec.size();
            take([](char16_t c) { return c >= u'0' && c <= u'9'; });
            if (spec.size() > start)
                width = std::stoi(spec.substr(start));
        }
        // A '.' without digits means precision 0, as in printf: "%.s" prints nothing of its
        // argument.
        if (j < n && format[j] == u'.') {
            spec.push_back('.');
            ++j;
            if (j < n && format[j] == u'*') {
                precision = va_arg(args, int);
                spec += std::to_string(precision);
                ++j;
            } else {
                size_t start = spec.size();
                take([](char16_t c) { return c >= u'0' && c <= u'9'; });
                precision = spec.size() > start ? std::stoi(spec.substr(start)) : 0;
            }
        }
        std::string length;
        // Digits join only straight after an 'I', so "%I64d" reads the modifier "I64" and the
        // conversion 'd'.
        while (
            j < n &&
            (format[j] == u'l' || format[j] == u'h' || format[j] == u'I' || format[j] == u'z' ||
             format[j] == u'L' || format[j] == u'j' || format[j] == u't' ||
             (format[j] >= u'0' && format[j] <= u'9' && !length.empty() && length.back() == 'I'))) {
            length.push_back(static_cast<char>(format[j++]));
        }
        if (j >= n)
            break;  // a dangling '%' produces nothing
        const char16_t conv = format[j];
        // i moves to the conversion unit; the loop's ++i resumes after it.
        i = j;
        // Pads with spaces to width, on the left or, under '-', on the right; '0' is not applied
        // to %s or %c.
        auto pad = [&](const std::u16string& text) {
            std::u16string body = text;
            if (width > 0 && static_cast<int>(body.size()) < width) {
                std::u16string fill(static_cast<size_t>(width) - body.size(), u' ');
                body = leftAlign ? body + fill : fill + body;
            }
            out += body;
        };
        // Integer and pointer results are written here; floating results are measured first and
        // sized to fit, since a precision such as %.600f needs more than 512 characters.
        char buffer[512];
        // I64, ll and j read a 64-bit argument, l, z and t a long; anything else reads the
        // promoted int.
        const bool isLong64 = length == "ll" || length == "I64" || length == "j";
        const bool isLong = length == "l" || length == "z" || length == "t";
        switch (conv) {
            case u's':
            case u'S': {
                // A null pointer prints as empty text, and a precision cuts the text to that many
                // units before padding: "%-6.3s" of "abcdef" gives "abc" and three spaces.
                LPCWSTR text = va_arg(args, LPCWSTR);
                std::u16string value = FromWide(text);
                if (precision >= 0 && static_cast<size_t>(precision) < value.size())
                    value.resize(static_cast<size_t>(precision));
                pad(value);
                break;
            }
            case u'c':
            case u'C':
                // The character arrives promoted to int and is cut back to one UTF-16 unit.
                pad(std::u16string(1, static_cast<char16_t>(va_arg(args, int))));
                break;
            case u'd':
            case u'i':
                if (isLong64) {
                    spec += "lld";
                    std::snprintf(buffer, sizeof buffer, spec.c_str(), va_arg(args, long long));
                } else if (isLong) {
                    spec += "ld";
                    std::snprintf(buffer, sizeof buffer, spec.c_str(), va_arg(args, long));
                } else {
                    spec += "d";
                    std::snprintf(buffer, sizeof buffer, spec.c_str(), va_arg(args, int));
                }
                AppendAscii(out, buffer);
                break;
            case u'u':
            case u'x':
            case u'X':
            case u'o': {
                // The conversion letter follows the rebuilt length modifier: "%08lX" stays "%08lX"
                // and "%I64x" becomes "%llx".
                const char c = static_cast<char>(conv);
                if (isLong64) {
                    spec += "ll";
                    spec.push_back(c);
                    std::snprintf(buffer, sizeof buffer, spec.c_str(),
                                  va_arg(args, unsigned long long));
                } else if (isLong) {
                    spec += "l";
                    spec.push_back(c);
                    std::snprintf(buffer, sizeof buffer, spec.c_str(), va_arg(args, unsigned long));
                } else {
                    spec.push_back(c);
                    std::snprintf(buffer, sizeof buffer, spec.c_str(), va_arg(args, unsigned int));
                }
                AppendAscii(out, buffer);
                break;
            }
            case u'f':
            case u'F':
            case u'g':
            case u'G':
            case u'e':
            case u'E':
            case u'a':
            case u'A': {
                spec.push_back(static_cast<char>(conv));
                const double value = va_arg(args, double);
                // snprintf with a null buffer returns the length needed; one more byte holds the
                // terminator, which is then cut off.
                int needed = std::snprintf(nullptr, 0, spec.c_str(), value);
                std::string text(static_cast<size_t>(std::max(needed, 0)) + 1, '\0');
                std::snprintf(text.data(), text.size(), spec.c_str(), value);
                text.resize(static_cast<size_t>(std::max(needed, 0)));
                AppendAscii(out, text.c_str());
                break;
            }
            case u'p':
                // %p ignores flags, width and precision and uses the C library's own pointer
                // format.
                std::snprintf(buffer, sizeof buffer, "%p", va_arg(args, void*));
                AppendAscii(out, buffer);
                break;
            // Flags, width and length taken before it are dropped and no argument is consumed, so
            // "%5q" gives "%q".
            default:
                // Unknown conversion: keep it literally.
                out.push_back(u'%');
                out.push_back(conv);
                break;
        }
    }
    // out is built apart, so m_text is changed only once the whole format has been walked.
    if (append) {
        m_text += out;
    } else {
        m_text = std::move(out);
    }
}

// Ordinal comparison of UTF-16 units giving -1, 0 or 1; a null other equals empty text.
int CString::Compare(LPCWSTR other) const {
    const std::u16string rhs = FromWide(other);
    return m_text < rhs ? -1 : (m_text == rhs ? 0 : 1);
}

// Column-name lookups compare short ASCII texts many times per row, so ASCII
// texts are compared in place, with the value QString::compare gives them: the
// difference of the first lower-cased units that differ, otherwise -1, 0 or 1
// by length. Any other text goes through QString.
int CString::CompareNoCase(LPCWSTR other) const {
    const std::u16string_view a(m_text);
    const std::u16string_view b = other != nullptr ? std::u16string_view(other) : u"";
    const auto isAscii = [](std::u16string_view text) {
        for (char16_t ch : text) {
            if (ch >= 0x80)
                return false;
        }
        return true;
    };
    // Any unit at or above 0x80 on either side hands the whole comparison to QString.
    if (!isAscii(a) || !isAscii(b)) {
        return QString::compare(ToQString(), QString::fromStdU16String(FromWide(other)),
                                Qt::CaseInsensitive);
    }
    // Only A-Z are folded, to a-z, by adding 32: "Id" against "iD" gives 0, and "a" against "B"
    // gives 97 - 98 = -1.
    const auto lower = [](char16_t ch) { return ch >= u'A' && ch <= u'Z' ? ch + 32 : int(ch); };
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const int diff = lower(a[i]) - lower(b[i]);
        if (diff != 0)
            return diff;
    }
    if (a.size() == b.size())
        return 0;
    // A proper prefix sorts first: "ab" against "abc" gives -1.
    return a.size() < b.size() ? -1 : 1;
}

// A negative start counts from 0; a start at or past the end gives -1.
int CString::Find(WCHAR ch, int start) const {
    if (start < 0)
        start = 0;
    if (start >= GetLength())
        return -1;
    auto pos = m_text.find(ch, static_cast<size_t>(start));
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

// start may equal the length, so an empty sub is found there: Find(u"", 2) on "ab" gives 2.
int CString::Find(LPCWSTR sub, int start) const {
    if (start < 0)
        start = 0;
    if (start > GetLength())
        return -1;
    auto pos = m_text.find(FromWide(sub), static_cast<size_t>(start));
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(WCHAR ch) const {
    auto pos = m_text.rfind(ch);
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(LPCWSTR chars) const {
    auto pos = m_text.find_first_of(FromWide(chars));
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

// count is clamped to 0 .. length: Left(-1) is empty, and Right(10) of "abc" is "abc".
CString CString::Left(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CString(m_text.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CString(m_text.substr(static_cast<size_t>(GetLength() - count)));
}

CString CString::Mid(int first) const {
    return Mid(first, GetLength());
}

// first is clamped before count, which is cut to what remains after first: Mid(1, 10) of "abc"
// gives "bc", Mid(5) gives empty text.
CString CString::Mid(int first, int count) const {
    first = std::clamp(first, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_text.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

int CString::Replace(WCHAR oldCh, WCHAR newCh) {
    int count = 0;
    for (auto& c : m_text) {
        if (c == oldCh) {
            c = newCh;
            ++count;
        }
    }
    return count;
}

// Empty oldText replaces nothing. Matches are taken left to right without overlap and the inserted
// text is not searched again: "aa" in "aaa" is replaced once, leaving the last 'a'.
int CString::Replace(LPCWSTR oldText, LPCWSTR newText) {
    const std::u16string from = FromWide(oldText);
    if (from.empty())
        return 0;
    const std::u16string to = FromWide(newText);
    std::u16string result;
    int count = 0;
    size_t pos = 0;
    while (true) {
        size_t hit = m_text.find(from, pos);
        if (hit == std::u16string::npos)
            break;
        result.append(m_text, pos, hit - pos);
        result += to;
        pos = hit + from.size();
        ++count;
    }
    // With no match the text is left as it was.
    if (count == 0)
        return 0;
    result.append(m_text, pos, std::u16string::npos);
    m_text = std::move(result);
    return count;
}

// Returns how many units were removed.
int CString::Remove(WCHAR ch) {
    auto oldSize = m_text.size();
    m_text.erase(std::remove(m_text.begin(), m_text.end(), ch), m_text.end());
    return static_cast<int>(oldSize - m_text.size());
}

// index is clamped, so a negative index inserts at the front and a large one appends; returns the
// new length.
int CString::Insert(int index, WCHAR ch) {
    index = std::clamp(index, 0, GetLength());
    m_text.insert(m_text.begin() + index, ch);
    return GetLength();
}

int CString::Insert(int index, LPCWSTR text) {
    index = std::clamp(index, 0, GetLength());
    m_text.insert(static_cast<size_t>(index), FromWide(text));
    return GetLength();
}

// A negative index counts from 0 and count is cut to what follows index: Delete(1, 10) on "abc"
// leaves "a". Returns the new length.
int CString::Delete(int index, int count) {
    if (index < 0)
        index = 0;
    if (count > 0 && index < GetLength()) {
        m_text.erase(static_cast<size_t>(index),
                     static_cast<size_t>(std::min(count, GetLength() - index)));
    }
    return GetLength();
}

CString& CString::TrimLeft() {
    size_t i = 0;
    while (i < m_text.size() && IsSpace(m_text[i])) ++i;
    m_text.erase(0, i);
    return *this;
}
CString& CString::TrimRight() {
    size_t n = m_text.size();
    while (n > 0 && IsSpace(m_text[n - 1])) --n;
    m_text.resize(n);
    return *this;
}
CString& CString::Trim() {
    return TrimRight().TrimLeft();
}

// Removes every leading unit found in chars, leaving empty text when all are in the set; a null or
// empty set removes nothing.
CString& CString::TrimLeft(LPCWSTR chars) {
    auto pos = m_text.find_first_not_of(FromWide(chars));
    m_text.erase(0, pos == std::u16string::npos ? m_text.size() : pos);
    return *this;
}
// Keeps up to the last unit outside chars; a null or empty set removes nothing.
CString& CString::TrimRight(LPCWSTR chars) {
    auto pos = m_text.find_last_not_of(FromWide(chars));
    m_text.resize(pos == std::u16string::npos ? 0 : pos + 1);
    return *this;
}
CString& CString::Trim(LPCWSTR chars) {
    return TrimRight(chars).TrimLeft(chars);
}
// A zero ch makes an empty set, so nothing is trimmed.
CString& CString::TrimLeft(WCHAR ch) {
    const char16_t set[2] = {ch, 0};
    return TrimLeft(set);
}
CString& CString::TrimRight(WCHAR ch) {
    const char16_t set[2] = {ch, 0};
    return TrimRight(set);
}
CString& CString::Trim(WCHAR ch) {
    return TrimRight(ch).TrimLeft(ch);
}

// Case mapping goes through QString, so letters outside ASCII are mapped too.
CString& CString::MakeUpper() {
    m_text = ToQString().toUpper().toStdU16String();
    return *this;
}
CString& CString::MakeLower() {
    m_text = ToQString().toLower().toStdU16String();
    return *this;
}
