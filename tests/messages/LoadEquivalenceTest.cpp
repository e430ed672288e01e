// The message loads read the detail table once for the whole load. These tests
// build a store with plain SQL and check, message by message and detail by
// detail, that every loaded message holds exactly what the public per-message
// loader gives for the same store, for both kinds.
#include <gtest/gtest.h>

#include <QStringList>

#include "MessageSides.h"
#include "storage/PimsDBManager.h"
#include "support/TestStore.h"

namespace {

template <class Side>
QStringList DetailLines(typename Side::Record* m) {
    QStringList lines;
    for (int i = 0; i < Side::DetailCount(m); ++i) {
        lines << QStringLiteral("%1|%2")
                     .arg(Side::DetailText(m, i).ToQString())
                     .arg(Side::DetailType(m, i));
    }
    return lines;
}

template <class Side>
class MessageLoadEquivalence : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        CreateStore();
    }

    void AddMessage(int id, int type, int profile) {
        EXPECT_TRUE(Exec(QStringLiteral("insert into Messages(message_id, message_type, "
                                        "message_box, message_content, profile_id) values "
                                        "(%1, %2, 1, 'c%1', %3)")
                             .arg(id)
                             .arg(type)
                             .arg(profile)));
    }

    // A detail row in the table of `Side`; a `rowId` of 0 lets the store pick one.
    void AddDetail(int rowId, int messageId, const char* text, const char* type) {
        const QString key =
            Side::kType == 1 ? QStringLiteral("number_id") : QStringLiteral("email_id");
        EXPECT_TRUE(Exec(
            QStringLiteral("insert into %1(%2, message_id, %3, %4) values "
                           "(%5, %6, %7, %8)")
                .arg(Side::DetailTable(), key, Side::DetailTypeColumn(), Side::DetailTextColumn())
                .arg(rowId > 0 ? QString::number(rowId) : QStringLiteral("NULL"))
                .arg(messageId)
                .arg(QString::fromLatin1(type), QString::fromLatin1(text))));
    }
};

using Sides = ::testing::Types<TextSide, EmailSide>;
TYPED_TEST_SUITE(MessageLoadEquivalence, Sides);

TYPED_TEST(MessageLoadEquivalence, LoadGivesThePerMessageDetails) {
    using Side = TypeParam;
    const int mine = Side::kType;
    const int other = Side::kOtherType;
    this->AddMessage(1, mine, 1);
    this->AddMessage(2, other, 1);
    this->AddMessage(3, mine, 1);
    this->AddMessage(4, mine, 1);  // no details
    this->AddMessage(5, mine, 2);  // another profile
    // Interleaved, with explicit ids against the insertion order, a
    // duplicate, NULLs, and rows of messages that are not loaded.
    this->AddDetail(90, 3, "'3a'", "1");
    this->AddDetail(80, 1, "'1a'", "2");
    this->AddDetail(10, 1, "'1b'", "3");
    this->AddDetail(0, 2, "'2a'", "1");
    this->AddDetail(0, 5, "'5a'", "1");
    this->AddDetail(0, 3, "'3a'", "1");
    this->AddDetail(0, 1, "NULL", "NULL");
    this->AddDetail(0, 77, "'orphan'", "1");

    for (int profile : {1, 2, 3}) {
        SCOPED_TRACE(profile);
        typename Side::Collection loaded;
        EXPECT_EQ(
            loaded.OpenFromDB(profile),
            this->Count(QStringLiteral("Messages"), QStringLiteral("profile_id=%1").arg(profile)));
        EXPECT_EQ(loaded.m_pDBManager, nullptr);
        // The ids of the loaded messages, in the order the store returns them.
        const QList<QList<QVariant>> ids =
            this->Query(QStringLiteral("select message_id from Messages where profile_id = %1 and "
                                       "message_type = %2")
                            .arg(profile)
                            .arg(mine));
        ASSERT_EQ(loaded.GetCount(), ids.size());

        typename Side::Collection reference;
        reference.m_pDBManager = new PimsDBManager();
        long rows = 0;
        for (int i = 0; i < loaded.GetCount(); ++i) {
            typename Side::Record* expected = reference.AddNew();
            rows += Side::OpenDetails(reference, ids[i][0].toInt(), expected);
            EXPECT_EQ(DetailLines<Side>(loaded.GetAt(i)), DetailLines<Side>(expected))
                << "message " << i;
        }
        const QStringList idTexts = [&] {
            QStringList texts;
            for (const QList<QVariant>& row : ids) texts << row[0].toString();
            return texts;
        }();
        EXPECT_EQ(rows, this->Count(Side::DetailTable(),
                                    QStringLiteral("message_id in (%1)").arg(idTexts.join(','))));
    }
    // Row ids, not insertion order, decide the order within a message.
    typename Side::Collection loaded;
    loaded.OpenFromDB(1);
    ASSERT_EQ(loaded.GetCount(), 3);
    ASSERT_EQ(Side::DetailCount(loaded.GetAt(0)), 3);
    EXPECT_EQ(Side::DetailText(loaded.GetAt(0), 0), CString(u"1b"));
    EXPECT_EQ(Side::DetailCount(loaded.GetAt(1)), 2);
    EXPECT_EQ(Side::DetailCount(loaded.GetAt(2)), 0);
}

// An index of several columns on the detail table makes the keyed select
// return a message's details in the index's order; the load gives that order.
TYPED_TEST(MessageLoadEquivalence, IndexOfSeveralColumnsGivesTheKeyedSelectsOrder) {
    using Side = TypeParam;
    this->AddMessage(1, Side::kType, 1);
    this->AddMessage(2, Side::kType, 1);
    for (const char* text : {"'333'", "'111'", "'222'"}) {
        this->AddDetail(0, 1, text, "1");
        this->AddDetail(0, 2, text, "2");
    }
    const QString table = Side::DetailTable();
    ASSERT_TRUE(this->Exec(QStringLiteral("drop index idx_%1_message").arg(table.toLower())));
    ASSERT_TRUE(this->Exec(QStringLiteral("create index by_value on %1(message_id, %2)")
                               .arg(table, Side::DetailTextColumn())));
    typename Side::Collection loaded;
    ASSERT_EQ(loaded.OpenFromDB(1), 2);
    typename Side::Collection reference;
    reference.m_pDBManager = new PimsDBManager();
    for (int i = 0; i < loaded.GetCount(); ++i) {
        typename Side::Record* expected = reference.AddNew();
        EXPECT_EQ(Side::OpenDetails(reference, i + 1, expected), 3);
        EXPECT_EQ(DetailLines<Side>(loaded.GetAt(i)), DetailLines<Side>(expected));
        ASSERT_EQ(Side::DetailCount(loaded.GetAt(i)), 3);
        EXPECT_EQ(Side::DetailText(loaded.GetAt(i), 0), CString(u"111"));
    }
}

TYPED_TEST(MessageLoadEquivalence, MissingDetailTableLeavesMessagesWithoutDetails) {
    using Side = TypeParam;
    this->AddMessage(1, Side::kType, 1);
    this->AddMessage(2, Side::kType, 1);
    ASSERT_TRUE(this->Exec(QStringLiteral("drop table %1").arg(Side::DetailTable())));
    typename Side::Collection loaded;
    EXPECT_EQ(loaded.OpenFromDB(1), 2);
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(Side::DetailCount(loaded.GetAt(0)), 0);
    EXPECT_EQ(Side::DetailCount(loaded.GetAt(1)), 0);
}

}  // namespace
