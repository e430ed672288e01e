/*
 * Checks CString against UTF-8, UTF-16 and QString: lossless conversion, printf-style Format with
 * UTF-16 arguments, the editing members and the comparison operators. It also checks CompareNoCase
 * pair by pair against QString's case-insensitive compare.
 */
#include <gtest/gtest.h>

#include <QString>

#include "platform/Afx.h"

namespace {

// The samples cover ASCII, quotes, Cyrillic, CJK, an emoji outside the basic plane and control
// characters. GetLength counts UTF-16 units, so "emoji 😀 here" has length 13, with the emoji
// taking two.
TEST(CStringTest, ConvertsLosslesslyBetweenUtf8Utf16AndQString) {
    const char* samples[] = {"",       "plain",        "O'Brien",          "Иван Петров",
                             "王小明", "emoji 😀 here", "tab\tand\nnewline"};
    for (const char* utf8 : samples) {
        const CString fromUtf8(utf8);
        const QString q = QString::fromUtf8(utf8);
        EXPECT_EQ(fromUtf8.ToQString(), q) << utf8;
        EXPECT_EQ(CString(q), fromUtf8) << utf8;
        EXPECT_EQ(fromUtf8.ToUtf8(), std::string(utf8));
        EXPECT_EQ(fromUtf8.GetLength(), q.size()) << "UTF-16 units: " << utf8;
    }
    // Null pointers of either width give an empty string.
    EXPECT_TRUE(CString(static_cast<LPCWSTR>(nullptr)).IsEmpty());
    EXPECT_TRUE(CString(static_cast<const char*>(nullptr)).IsEmpty());
}

TEST(CStringTest, FormatFollowsPrintfWithUtf16Strings) {
    const CString name(u"Zoë 😀");
    struct Case {
        CString actual;
        const char16_t* expected;
    };
    auto fmt = [](LPCWSTR format, auto... args) {
        CString s;
        s.Format(format, args...);
        return s;
    };
    // %s takes a UTF-16 pointer, and a null one prints nothing. %.15g keeps 15 significant digits,
    // so 40123.520833333336 shows five digits before the point and ten after. %c takes a UTF-16
    // character.
    const Case cases[] = {
        {fmt(u"%s!", static_cast<LPCWSTR>(name)), u"Zoë 😀!"},
        {fmt(u"%d|%u|%d", -7, 4294967295u, 0), u"-7|4294967295|0"},
        {fmt(u"%.15g", 40123.520833333336), u"40123.5208333333"},
        {fmt(u"%.15g", 40123.5), u"40123.5"},
        {fmt(u"%f", 1.5), u"1.500000"},
        {fmt(u"%05d|%-4s|%4s", 42, u"ab", u"cd"), u"00042|ab  |  cd"},
        {fmt(u"%x %X %%", 255u, 255u), u"ff FF %"},
        {fmt(u"%c%c", u'A', u'é'), u"Aé"},
        {fmt(u"%ld %lld", 5L, 6LL), u"5 6"},
        {fmt(u"%s", static_cast<LPCWSTR>(nullptr)), u""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.actual.ToUtf8();

    CString appended(u"a");
    appended.AppendFormat(u"-%d", 1);
    EXPECT_EQ(appended, u"a-1");
}

// Replace returns how many it replaced, three quotes here. In "it''s ''quoted''", q is at 8 and
// the first "''" found from 3 on is at 6. Mid past the end is empty, MakeUpper turns ß into SS,
// and an index outside the string throws.
TEST(CStringTest, EditingMembersBehaveAsTheFrameworkDoes) {
    CString s(u"  it's 'quoted'  ");
    s.Trim();
    EXPECT_EQ(s, u"it's 'quoted'");
    EXPECT_EQ(s.Replace(u"'", u"''"), 3);
    EXPECT_EQ(s, u"it''s ''quoted''");
    EXPECT_EQ(s.Find(u'q'), 8);
    EXPECT_EQ(s.Find(u"''", 3), 6);
    EXPECT_EQ(s.Find(u'z'), -1);
    EXPECT_EQ(s.Left(2), u"it");
    EXPECT_EQ(s.Mid(6, 2), u"''");
    EXPECT_EQ(s.Mid(100), u"");
    EXPECT_EQ(s.Right(3), u"d''");

    CString commas(u",,a,b,,");
    commas.Trim(u',');
    EXPECT_EQ(commas, u"a,b");

    CString upper(u"pink straße");
    upper.MakeUpper();
    EXPECT_EQ(upper, u"PINK STRASSE");
    EXPECT_EQ(CString(u"Family").CompareNoCase(u"fAMILY"), 0);
    EXPECT_NE(CString(u"Family").CompareNoCase(u"Familie"), 0);
    EXPECT_THROW(CString(u"ab").GetAt(2), CInvalidArgException);
    EXPECT_THROW(CString(u"ab").GetAt(-1), std::invalid_argument);
}

// == works with the wide pointer on either side and with a CString built from UTF-8; converting to
// LPCWSTR gives the characters directly.
TEST(CStringTest, ComparesWithCStringsAndWidePointers) {
    const CString a(u"abc");
    EXPECT_TRUE(a == u"abc");
    EXPECT_TRUE(u"abc" == a);
    EXPECT_TRUE(a != u"abd");
    EXPECT_TRUE(a == CString("abc"));
    EXPECT_EQ(CString(u"a") + u"b" + CString(u"c"), a);
    const LPCWSTR raw = a;
    EXPECT_EQ(raw[2], u'c');
}

}  // namespace

// The in-place comparison of ASCII texts must give exactly what the general
// QString comparison gives, sign and value, for every pair.
TEST(CStringTest, CompareNoCaseMatchesQStringForEveryPair) {
    // The samples mix pairs of ASCII texts with pairs holding other letters, and the exact value,
    // not just its sign, must agree.
    const char16_t* const samples[] = {u"",           u"a",           u"A",       u"contact_id",
                                       u"CONTACT_ID", u"contact_ids", u"contact", u"number_type",
                                       u"Number",     u"[x]",         u"_x",      u"@",
                                       u"Zz",         u"zZ",          u"straße",  u"STRASSE",
                                       u"Ärger",      u"ärger",       u"€uro"};
    for (const char16_t* a : samples) {
        for (const char16_t* b : samples) {
            const int expected =
                QString::compare(QString::fromUtf16(a), QString::fromUtf16(b), Qt::CaseInsensitive);
            EXPECT_EQ(CString(a).CompareNoCase(b), expected)
                << QString::fromUtf16(a).toStdString() << " vs "
                << QString::fromUtf16(b).toStdString();
        }
    }
    // A null pointer compares as the empty text: equal to "", less than "a".
    EXPECT_EQ(CString(u"").CompareNoCase(nullptr), 0);
    EXPECT_GT(CString(u"a").CompareNoCase(nullptr), 0);
}
