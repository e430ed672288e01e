// CString: the UTF-16 string of the exported interface.
//
// It holds char16_t text, converts implicitly from UTF-16 and UTF-8 C strings
// (a null pointer is the empty text) and to LPCWSTR, and losslessly to and
// from QString. Format follows the printf family with the framework's twist:
// %s takes a UTF-16 string (LPCWSTR).
#pragma once

#include <QString>

#include <cstdarg>
#include <string>

#include "platform/Export.h"
#include "platform/WinTypes.h"

class ZPDATAMGR_EXPORT CString {
public:
    CString() = default;
    CString(const char16_t* text);  // NOLINT: implicit by design
    CString(const char* utf8);      // NOLINT: implicit by design
    CString(const char16_t* text, int length);
    CString(char16_t ch, int repeat = 1);
    CString(const std::u16string& text) : m_text(text) {}  // NOLINT
    CString(const QString& text);                          // NOLINT

    operator LPCWSTR() const { return m_text.c_str(); }  // NOLINT
    operator QString() const { return ToQString(); }     // NOLINT
    QString ToQString() const;
    std::string ToUtf8() const;
    const std::u16string& Str() const { return m_text; }
    LPCWSTR GetString() const { return m_text.c_str(); }

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }

    WCHAR GetAt(int index) const;
    void SetAt(int index, WCHAR ch);
    WCHAR operator[](int index) const { return GetAt(index); }

    CString& operator=(const char16_t* text);
    CString& operator=(const char* utf8);
    CString& operator+=(const CString& other);
    CString& operator+=(const char16_t* text);
    CString& operator+=(char16_t ch);
    void Append(const CString& other) { *this += other; }
    void AppendChar(char16_t ch) { m_text.push_back(ch); }

    // printf-style formatting: %s takes LPCWSTR; %d %i %u %x %X %c %f %g %e %% and
    // the width/precision/length forms behave as in printf in the C locale
    // (a decimal point, whatever the process's LC_NUMERIC).
    void Format(LPCWSTR format, ...);
    void AppendFormat(LPCWSTR format, ...);

    int Compare(LPCWSTR other) const;
    int CompareNoCase(LPCWSTR other) const;

    int Find(WCHAR ch, int start = 0) const;
    int Find(LPCWSTR sub, int start = 0) const;
    int ReverseFind(WCHAR ch) const;
    int FindOneOf(LPCWSTR chars) const;

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;

    int Replace(WCHAR oldCh, WCHAR newCh);
    int Replace(LPCWSTR oldText, LPCWSTR newText);
    int Remove(WCHAR ch);
    int Insert(int index, WCHAR ch);
    int Insert(int index, LPCWSTR text);
    int Delete(int index, int count = 1);

    CString& Trim();
    CString& Trim(WCHAR ch);
    CString& Trim(LPCWSTR chars);
    CString& TrimLeft();
    CString& TrimLeft(WCHAR ch);
    CString& TrimLeft(LPCWSTR chars);
    CString& TrimRight();
    CString& TrimRight(WCHAR ch);
    CString& TrimRight(LPCWSTR chars);

    CString& MakeUpper();
    CString& MakeLower();

    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator!=(const CString& a, const CString& b) { return a.m_text != b.m_text; }
    friend bool operator==(const CString& a, const char16_t* b) { return a.Compare(b) == 0; }
    friend bool operator!=(const CString& a, const char16_t* b) { return a.Compare(b) != 0; }
    friend bool operator==(const char16_t* a, const CString& b) { return b.Compare(a) == 0; }
    friend bool operator!=(const char16_t* a, const CString& b) { return b.Compare(a) != 0; }
    friend bool operator<(const CString& a, const CString& b) { return a.m_text < b.m_text; }

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char16_t* b);
    friend CString operator+(const char16_t* a, const CString& b);
    friend CString operator+(const CString& a, char16_t b);

private:
    void FormatV(LPCWSTR format, va_list args, bool append);
    std::u16string m_text;
};

// The concatenations are free functions: declared here again so that they are
// exported from the library like the class (a friend declaration alone leaves
// them hidden).
ZPDATAMGR_EXPORT CString operator+(const CString& a, const CString& b);
ZPDATAMGR_EXPORT CString operator+(const CString& a, const char16_t* b);
ZPDATAMGR_EXPORT CString operator+(const char16_t* a, const CString& b);
ZPDATAMGR_EXPORT CString operator+(const CString& a, char16_t b);

// Length of a null-terminated UTF-16 string; 0 for a null pointer.
ZPDATAMGR_EXPORT int WideLength(LPCWSTR text);
