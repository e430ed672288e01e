// Store behaviour shared by text and e-mail messages, run once per side.
#include <QFile>
#include <QStringList>

#include <optional>
#include <vector>

#include "messages/MessageSides.h"
#include "support/TestStore.h"

namespace {

// One stored detail: its type and its UTF-8 text.
struct DetailRow {
    unsigned type;
    const char* text;
};

// type uses the sides' kType values: 1 for text, 4 for e-mail.
struct MessageRow {
    int id;
    int profile;
    int type;
    int box;
    std::optional<double> time;  // empty: NULL
    const char* title;           // null: NULL
    const char* content;
    std::vector<DetailRow> details;
};

// Profile 7 holds two text messages and one e-mail message; profile 8 one of
// each. Details of both kinds hang off every message, with non-Latin text.
const std::vector<MessageRow> kStore = {
    {101, 7, 1, 1, 45000.25, nullptr, "Привет, it's me", {{2, "+7 912 345"}, {0, "5550100"}}},
    {102, 7, 4, 2, 44000.0, "Тема 件名", "body 本文", {{1, "δοκιμή@example.org"}, {3, "a@b.c"}}},
    {103, 7, 1, 0, std::nullopt, nullptr, "ohne Zeit", {}},
    {104, 8, 1, 1, 43000.5, nullptr, "other profile", {{0, "111"}}},
    {105, 8, 4, 1, 43000.5, "other", "other profile mail", {{0, "x@y.z"}}},
};

// Turns text into an SQL literal: null becomes NULL, otherwise single quotes with embedded quotes
// doubled, so "it's me" becomes 'it''s me'.
QString Literal(const char* text) {
    if (text == nullptr)
        return QStringLiteral("NULL");
    return QStringLiteral("'%1'").arg(QString::fromUtf8(text).replace('\'', QStringLiteral("''")));
}

template <class Side>
class MessageStoreTest : public StoreTest {
protected:
    using Collection = typename Side::Collection;
    using Record = typename Side::Record;

    // Writes kStore as another program would: each message's details go into
    // the table of its own kind.
    void WriteFixture() {
        CreateStore();
        for (const MessageRow& m : kStore) {
            // Seventeen significant digits let the double read back exactly, e.g. 45000.25; a
            // missing time is written as NULL.
            const QString time =
                m.time ? QString::number(*m.time, 'g', 17) : QStringLiteral("NULL");
            // The three-argument arg fills %4, %5 and %6 in one pass, so the profile then goes
            // into %7; is_phone_data is always 0 here.
            ASSERT_TRUE(
                Exec(QStringLiteral("INSERT INTO Messages(message_id,message_type,message_box,"
                                    "message_time,message_title,message_content,profile_id,"
                                    "is_phone_data) VALUES (%1,%2,%3,%4,%5,%6,%7,0)")
                         .arg(m.id)
                         .arg(m.type)
                         .arg(m.box)
                         .arg(time, Literal(m.title), Literal(m.content))
                         .arg(m.profile)));
            // Type 1 goes to the number table; any other type goes to the e-mail table.
            const bool text = m.type == 1;
            for (const DetailRow& d : m.details) {
                ASSERT_TRUE(Exec(
                    QStringLiteral("INSERT INTO %1(message_id,%2,%3) VALUES (%4,%5,%6)")
                        .arg(text ? "MessageNumbers" : "MessageEmails",
                             text ? "number_type" : "email_type", text ? "number" : "email_address")
                        .arg(m.id)
                        .arg(d.type)
                        .arg(Literal(d.text))));
            }
        }
    }

    // Rows of this profile and this side's kind, in kStore order: for profile 7 the text side
    // expects 101 and 103, the e-mail side only 102.
    static std::vector<MessageRow> Expected(int profile) {
        std::vector<MessageRow> rows;
        for (const MessageRow& m : kStore) {
            if (m.profile == profile && m.type == Side::kType)
                rows.push_back(m);
        }
        return rows;
    }

    // Counts rows of every kind (profile 7: 3, profile 8: 2), matching what OpenFromDB returns
    // even though it keeps only its own kind.
    static long RowsOf(int profile) {
        long count = 0;
        for (const MessageRow& m : kStore) count += m.profile == profile ? 1 : 0;
        return count;
    }

    // A loaded record has id -1, and a NULL time must load with null status rather than as a valid
    // zero date.
    static void ExpectLoaded(Record* got, const MessageRow& want) {
        SCOPED_TRACE(want.content);
        EXPECT_EQ(got->message_type, want.type);
        EXPECT_EQ(got->message_box, want.box);
        EXPECT_EQ(Text(got->message_content), want.content);
        if (want.time) {
            EXPECT_EQ(got->message_time.GetStatus(), COleDateTime::valid);
            EXPECT_DOUBLE_EQ(got->message_time.m_dt, *want.time);
        } else {
            EXPECT_EQ(got->message_time.GetStatus(), COleDateTime::null);
        }
        if (Side::kHasTitle)
            EXPECT_EQ(Text(Side::Title(got)), want.title ? want.title : "");
        EXPECT_EQ(got->id, -1);
        ASSERT_EQ(Side::DetailCount(got), static_cast<int>(want.details.size()));
        for (size_t i = 0; i < want.details.size(); ++i) {
            EXPECT_EQ(Text(Side::DetailText(got, static_cast<int>(i))), want.details[i].text);
            EXPECT_EQ(Side::DetailType(got, static_cast<int>(i)), want.details[i].type);
        }
    }

    // A message as a host builds one.
    static Record* AddMessage(Collection& c, int box, const CString& content,
                              const CString& title) {
        // Sets only type, box, content and title; time stays null and details empty.
        Record* m = c.AddNew();
        m->message_type = Side::kType;
        m->message_box = box;
        m->message_content = content;
        Side::SetTitle(m, title);
        return m;
    }

    // Dropping the detail table makes every detail insert of this side fail.
    void DropDetailTable() { ASSERT_TRUE(Exec("DROP TABLE " + Side::DetailTable())); }
    // Recreates the table with an id column plus this side's type and text columns.
    void RestoreDetailTable() {
        ASSERT_TRUE(Exec(
            QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                           "message_id INTEGER, %2 INTEGER, %3 TEXT)")
                .arg(Side::DetailTable(), Side::DetailTypeColumn(), Side::DetailTextColumn())));
    }
};

using Sides = ::testing::Types<TextSide, EmailSide>;
TYPED_TEST_SUITE(MessageStoreTest, Sides);

TYPED_TEST(MessageStoreTest, SelectStatementsReadTheKindsColumns) {
    typename TypeParam::Collection c;
    SQLMaker maker;
    c.m_nProfileId = 7;
    // Profile 7 must appear as the filter of the main select.
    EXPECT_EQ(c.MakeSelectQuery(maker).ToQString(), TypeParam::SelectOfProfile7());
    EXPECT_EQ(TypeParam::MakeSelectDetail(c, maker, u"12").ToQString(),
              TypeParam::DetailSelectOf12());
    // A message id that is not a number cannot change the statement: it goes
    // in as a quoted literal.
    QString quoted = TypeParam::DetailSelectOf12();
    // The expected statement has the non-numeric id quoted, so "or 1=1" stays part of one string
    // value.
    quoted.replace(QStringLiteral("message_id = 12"), QStringLiteral("message_id = '1 or 1=1'"));
    EXPECT_EQ(TypeParam::MakeSelectDetail(c, maker, u"1 or 1=1").ToQString(), quoted);
}

TYPED_TEST(MessageStoreTest, LoadKeepsItsKindAndCountsEveryRow) {
    this->WriteFixture();
    for (int profile : {7, 8}) {
        SCOPED_TRACE(profile);
        typename TypeParam::Collection c;
        EXPECT_EQ(c.OpenFromDB(profile), this->RowsOf(profile));
        EXPECT_EQ(c.m_nProfileId, profile);
        // A load releases its manager before returning.
        EXPECT_EQ(c.m_pDBManager, nullptr);
        const auto expected = this->Expected(profile);
        ASSERT_EQ(c.GetCount(), static_cast<int>(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) {
            this->ExpectLoaded(c.GetAt(static_cast<int>(i)), expected[i]);
        }
    }
}

TYPED_TEST(MessageStoreTest, FailedSelectLoadsNothing) {
    this->CreateStore();
    // With Messages gone the select fails: the load returns 0, adds nothing and still releases the
    // manager.
    ASSERT_TRUE(this->Exec(QStringLiteral("DROP TABLE Messages")));
    typename TypeParam::Collection c;
    EXPECT_EQ(c.OpenFromDB(7), 0);
    EXPECT_EQ(c.GetCount(), 0);
    EXPECT_EQ(c.m_pDBManager, nullptr);
}

TYPED_TEST(MessageStoreTest, SaveThenLoadRoundTripsEveryField) {
    using Record = typename TypeParam::Record;
    typename TypeParam::Collection saved;
    Record* a = this->AddMessage(saved, 2, u"Ünïcödé ‘quote’ it's 日本語", u"Заголовок 'x'");
    a->message_time = COleDateTime(45123.5);
    TypeParam::AddDetail(a, u"первый", 3);
    TypeParam::AddDetail(a, u"", 1);  // skipped, not a failure
    TypeParam::AddDetail(a, u"二番目", 0);
    Record* b = this->AddMessage(saved, 1, u"second", u"");
    TypeParam::AddDetail(b, u"", 2);
    // SaveToDB returns the number of messages saved; of four details two are empty, so exactly 2
    // detail rows are written.
    ASSERT_EQ(saved.SaveToDB(9), 2);
    EXPECT_EQ(saved.m_pDBManager, nullptr);
    EXPECT_EQ(this->Count(TypeParam::DetailTable()), 2);
    EXPECT_EQ(this->Count(QStringLiteral("Messages"), QStringLiteral("profile_id = 9 AND "
                                                                     "is_phone_data = 0")),
              2);

    typename TypeParam::Collection loaded;
    EXPECT_EQ(loaded.OpenFromDB(9), 2);
    ASSERT_EQ(loaded.GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        Record* want = saved.GetAt(i);
        Record* got = loaded.GetAt(i);
        SCOPED_TRACE(i);
        // Equality covers only box, content and title, so type, time, title and details are
        // checked one by one.
        EXPECT_TRUE(*got == *want);
        EXPECT_EQ(got->message_type, TypeParam::kType);
        EXPECT_TRUE(got->message_time == want->message_time);
        EXPECT_EQ(Text(TypeParam::Title(got)), Text(TypeParam::Title(want)));
        // kept walks the loaded details while the loop skips the empty ones the save dropped.
        int kept = 0;
        for (int d = 0; d < TypeParam::DetailCount(want); ++d) {
            if (TypeParam::DetailText(want, d).IsEmpty())
                continue;
            ASSERT_LT(kept, TypeParam::DetailCount(got));
            EXPECT_EQ(Text(TypeParam::DetailText(got, kept)), Text(TypeParam::DetailText(want, d)));
            EXPECT_EQ(TypeParam::DetailType(got, kept), TypeParam::DetailType(want, d));
            ++kept;
        }
        EXPECT_EQ(TypeParam::DetailCount(got), kept);
    }
}

TYPED_TEST(MessageStoreTest, EmptyFieldsLeaveTheirColumnsOut) {
    typename TypeParam::Collection c;
    // Empty content and title and a null time are all left out of the stored row.
    this->AddMessage(c, 3, u"", u"");  // null time, no content, no title
    ASSERT_EQ(c.SaveToDB(4), 1);
    const auto rows = this->Query(QStringLiteral(
        "SELECT message_time, message_content, message_title, message_box, message_type FROM "
        "Messages"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0][0].isNull());
    EXPECT_TRUE(rows[0][1].isNull());
    EXPECT_TRUE(rows[0][2].isNull());
    EXPECT_EQ(rows[0][3].toInt(), 3);
    EXPECT_EQ(rows[0][4].toInt(), TypeParam::kType);
    // The insert statement omits the time and title columns entirely; a null record gives an empty
    // statement.
    const CString insert = c.MakeInsertQuery(c.GetAt(0));
    EXPECT_FALSE(insert.ToQString().contains(QStringLiteral("message_time")));
    EXPECT_FALSE(insert.ToQString().contains(QStringLiteral("message_title")));
    EXPECT_TRUE(c.MakeInsertQuery(nullptr).IsEmpty());
}

TYPED_TEST(MessageStoreTest, SavingAnEmptyCollectionRunsNothing) {
    typename TypeParam::Collection c;
    c.m_nProfileId = 5;
    EXPECT_EQ(c.SaveToDB(6), 0);
    EXPECT_EQ(c.m_nProfileId, 5);
    EXPECT_EQ(c.m_pDBManager, nullptr);
    // No store file exists afterwards, so an empty save never opens the store.
    EXPECT_FALSE(QFile::exists(this->StorePath()));
}

// A failed detail insert ends the save with -1: the messages before it stay,
// the failing one leaves no row, later messages are not tried, and the
// manager stays held until the next save releases it or the next load
// replaces it.
TYPED_TEST(MessageStoreTest, FailedSaveKeepsEarlierRowsAndHoldsItsManager) {
    // Sequence: first message stored, second fails on its detail and leaves no message row, third
    // never tried; then the save is repeated with the table restored.
    this->CreateStore();
    this->DropDetailTable();
    typename TypeParam::Collection c;
    this->AddMessage(c, 1, u"no details", u"t1");
    TypeParam::AddDetail(this->AddMessage(c, 1, u"with a detail", u"t2"), u"detail", 1);
    this->AddMessage(c, 1, u"never tried", u"t3");
    EXPECT_EQ(c.SaveToDB(2), -1);
    EXPECT_EQ(this->Count(QStringLiteral("Messages")), 1);
    EXPECT_NE(c.m_pDBManager, nullptr);

    this->RestoreDetailTable();
    // All three messages are saved again, so Messages holds 1 + 3 = 4 rows and the detail table
    // one row.
    EXPECT_EQ(c.SaveToDB(2), c.GetCount());
    EXPECT_EQ(c.m_pDBManager, nullptr);
    EXPECT_EQ(this->Count(QStringLiteral("Messages")), 1 + c.GetCount());
    EXPECT_EQ(this->Count(TypeParam::DetailTable()), 1);

    this->DropDetailTable();
    EXPECT_EQ(c.SaveToDB(2), -1);
    ASSERT_NE(c.m_pDBManager, nullptr);
    // The load replaces the held manager and releases it like any other load.
    c.OpenFromDB(2);
    EXPECT_EQ(c.m_pDBManager, nullptr);
}

TYPED_TEST(MessageStoreTest, DetailSaveOnItsOwn) {
    this->CreateStore();
    typename TypeParam::Collection c;
    typename TypeParam::Record* m = this->AddMessage(c, 1, u"x", u"");
    TypeParam::AddDetail(m, u"", 0);
    // Nothing to insert: success without a manager.
    EXPECT_EQ(TypeParam::SaveDetails(c, 1, m), 1);
    EXPECT_EQ(c.m_pDBManager, nullptr);

    TypeParam::AddDetail(m, u"стоп", 6);
    // The text side returns 0 and writes nothing without a manager; the e-mail side returns 1,
    // writes the row for message 77 and keeps a manager.
    EXPECT_EQ(TypeParam::SaveDetails(c, 77, m), TypeParam::kDetailSaveRunsAlone ? 1 : 0);
    EXPECT_EQ(c.m_pDBManager != nullptr, TypeParam::kDetailSaveRunsAlone);
    EXPECT_EQ(this->Count(TypeParam::DetailTable(), QStringLiteral("message_id = 77")),
              TypeParam::kDetailSaveRunsAlone ? 1 : 0);

    // Loading the details of a message needs the manager a load holds.
    typename TypeParam::Collection other;
    // A collection that holds no manager cannot load details and returns 0.
    EXPECT_EQ(TypeParam::OpenDetails(other, 77, m), 0);
}

}  // namespace
