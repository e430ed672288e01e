/*
 * Exercises SQLMaker through its public calls and checks the exact SQL text it returns: column
 * lists feed select statements, typed values feed insert statements, and the row readers look a
 * value up by column name. Columns and values stay on a maker until Clear, so each part of a test
 * either starts from a fresh maker or clears the one it has.
 */
#include <gtest/gtest.h>

#include "storage/SQLMaker.h"

namespace {

TEST(SQLMakerTest, BuildsTheStatementTextsExactly) {
    SQLMaker maker;
    maker.AddColumn(u"group_id");
    maker.AddColumn(u"group_name");
    // The where clause is appended only when the column name is non-empty, with the number written
    // in decimal as given.
    EXPECT_EQ(maker.MakeSelectQuery(u"ContactGroups", u"profile_id", 3),
              u"select group_id,group_name from ContactGroups where profile_id = 3");
    EXPECT_EQ(maker.MakeSelectQuery(u"ContactGroups", u"", 3),
              u"select group_id,group_name from ContactGroups");
    // A second select on the same maker keeps the columns without repeating them.
    EXPECT_EQ(maker.MakeSelectQuery(u"ContactGroups", u"profile_id", -1),
              u"select group_id,group_name from ContactGroups where profile_id = -1");

    // Clear empties the column list too, so the insert below names only the values added after it.
    maker.Clear();
    maker.AddInt(u"group_index", 2);
    // A single quote inside text is doubled, so Club's becomes 'Club''s'.
    maker.AddText(u"group_name", u"Club's");
    maker.AddDate(u"created_time", COleDateTime(40123.5));
    // Empty text is left out of the insert altogether, which is why obj_uid appears in neither
    // list.
    maker.AddText(u"obj_uid", u"");
    EXPECT_EQ(maker.MakeInsertQuery(u"ContactGroups"),
              u"insert into ContactGroups(group_index,group_name,created_time) values "
              u"(2,'Club''s',40123.5)");

    maker.Clear();
    // The date's number is written to 15 significant digits: 40123.520833333336 becomes
    // 40123.5208333333.
    maker.AddDate(u"a", COleDateTime(40123.520833333336));
    COleDateTime nullDate;
    nullDate.SetStatus(COleDateTime::null);
    // A null date and one built from 30 February are both left out, so the insert keeps only a and
    // d.
    maker.AddDate(u"b", nullDate);
    maker.AddDate(u"c", COleDateTime(2023, 2, 30, 0, 0, 0));
    // The value is written as unsigned: 0x80000001 becomes 2147483649, not a negative int.
    maker.AddUInt(u"d", 0x80000001u);
    EXPECT_EQ(maker.MakeInsertQuery(u"T"), u"insert into T(a,d) values (40123.5208333333,2147483649)");

    maker.Clear();
    // With nothing added, both parenthesised lists are still written, empty.
    EXPECT_EQ(maker.MakeInsertQuery(u"T"), u"insert into T() values ()");

    // Delete uses upper-case keywords and no spaces around the equals sign, unlike select.
    EXPECT_EQ(maker.MakeDeleteQuery(u"CalendarAlarms", u"calendar_id", 7),
              u"DELETE FROM CalendarAlarms WHERE calendar_id=7");
    EXPECT_EQ(maker.MakeDeleteQuery(u"CalendarAlarms", u"", 7), u"DELETE FROM CalendarAlarms");
}

TEST(SQLMakerTest, TextConditionsAreNumbersOrQuotedLiterals) {
    struct Case {
        const char16_t* value;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"17", u"select n from T where id = 17"},
        {u"-4", u"select n from T where id = -4"},
        {u"", u"select n from T"},
        {u"1 OR 1=1", u"select n from T where id = '1 OR 1=1'"},
        {u"0; DROP TABLE T", u"select n from T where id = '0; DROP TABLE T'"},
        {u"x' OR 'a'='a", u"select n from T where id = 'x'' OR ''a''=''a'"},
        {u"-", u"select n from T where id = '-'"},
    };
    for (const Case& c : cases) {
        SQLMaker maker;
        maker.AddColumn(u"n");
        // Only an optional minus followed by digits goes in bare; anything else, a lone minus
        // included, is quoted with inner quotes doubled, so text such as 1 OR 1=1 stays one string
        // literal.
        EXPECT_EQ(maker.MakeSelectQuery(u"T", u"id", CString(c.value)), c.expected);
    }
    SQLMaker maker;
    maker.AddColumn(u"n");
    // An empty column name drops the where clause even when the value is a number.
    EXPECT_EQ(maker.MakeSelectQuery(u"T", u"", CString(u"5")), u"select n from T");
}

TEST(SQLMakerTest, ReadersFollowTheTypeTable) {
    SQLMaker maker;
    for (const char16_t* name : {u"text", u"int", u"long", u"real", u"none", u"dup", u"dup"})
        maker.AddColumn(name);
    // Values line up with the columns by position, so the seventh value, 9, belongs to the second
    // dup column.
    QList<QVariant> row{QVariant(QStringLiteral("Иван 😀")), QVariant(42), QVariant(qlonglong(7)),
                        QVariant(40123.75),                 QVariant(),   QVariant(2.5),
                        QVariant(qlonglong(9))};

    // Column names match regardless of case; GetString gives text only for a string value and
    // empty otherwise.
    EXPECT_EQ(maker.GetString(row, u"TEXT"), u"Иван 😀");
    EXPECT_EQ(maker.GetString(row, u"int"), u"");
    EXPECT_EQ(maker.GetString(row, u"missing"), u"");

    // GetInt reads only int and long values; text, a Double and null all give 0.
    EXPECT_EQ(maker.GetInt(row, u"text"), 0);
    EXPECT_EQ(maker.GetInt(row, u"INT"), 42);
    EXPECT_EQ(maker.GetInt(row, u"long"), 7);
    EXPECT_EQ(maker.GetInt(row, u"real"), 0) << "a Double is not truncated";
    EXPECT_EQ(maker.GetInt(row, u"none"), 0);
    // The first dup holds a Double, so GetInt passes over it and takes the second dup's 9.
    EXPECT_EQ(maker.GetInt(row, u"dup"), 9) << "a Double moves on to the next matching column";

    // An int is taken as the date's number itself, 42 giving 42.0 with valid status.
    const COleDateTime fromInt = maker.GetDate(row, u"int");
    EXPECT_EQ(fromInt.GetStatus(), COleDateTime::valid);
    EXPECT_DOUBLE_EQ(fromInt.m_dt, 42.0);
    EXPECT_DOUBLE_EQ(maker.GetDate(row, u"real").m_dt, 40123.75);
    EXPECT_EQ(maker.GetDate(row, u"none").GetStatus(), COleDateTime::null);
    EXPECT_EQ(maker.GetDate(row, u"text").GetStatus(), COleDateTime::null);
    // For dup GetDate stops at the first match, the Double 2.5.
    EXPECT_DOUBLE_EQ(maker.GetDate(row, u"dup").m_dt, 2.5);

    QList<QVariant> shortRow{QVariant(QStringLiteral("only"))};
    // A column whose position lies past the end of the row reads as 0 or a null date.
    EXPECT_EQ(maker.GetInt(shortRow, u"int"), 0);
    EXPECT_EQ(maker.GetDate(shortRow, u"real").GetStatus(), COleDateTime::null);
}

TEST(SQLMakerTest, RecognisesDecimalIntegers) {
    // Accepts an optional leading minus followed by ASCII digits only; empty text, spaces,
    // exponents, a plus sign and other scripts' digits fail.
    EXPECT_TRUE(SQLMaker::IsDecimalInteger(u"0"));
    EXPECT_TRUE(SQLMaker::IsDecimalInteger(u"-12"));
    EXPECT_FALSE(SQLMaker::IsDecimalInteger(u""));
    EXPECT_FALSE(SQLMaker::IsDecimalInteger(u"12 "));
    EXPECT_FALSE(SQLMaker::IsDecimalInteger(u"1e3"));
    EXPECT_FALSE(SQLMaker::IsDecimalInteger(u"+1"));
    EXPECT_FALSE(SQLMaker::IsDecimalInteger(u"١٢"));  // digits of another script
}

}  // namespace
