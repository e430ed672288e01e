// ChildRowBatch over a scratch store of two tables written with plain SQL: a
// parent table read by the load's select and a child table whose rows hang
// off the parent ids. Each case is one of the rules in ChildRowBatch.h: for
// every record the test checks that it receives exactly the rows, in exactly
// the order, of its own keyed select ("select ... from child where key = N",
// N being the record's id as read), and whether those rows came from the
// batched statement or from loadOne.
#include <gtest/gtest.h>

#include <QStringList>

#include <string>
#include <vector>

#include "rovurizadu/DBControl.h"
#include "storage/ChildRowBatch.h"
#include "storage/SQLMaker.h"
#include "support/TestStore.h"

namespace {

using Row = QList<QVariant>;

// Parents 1, 2 and 3; the child rows of 1 and 2 are interleaved and their
// explicit ids run against the insertion order, parent 3 has none, and rows
// of parent 9 belong to no record of the load.
const QString kParents = QStringLiteral("create table parent(id integer, name text)");
const QString kThreeParents =
    QStringLiteral("insert into parent values (1, 'a'), (2, 'b'), (3, 'c')");
const QString kChild =
    QStringLiteral("create table child(child_id integer primary key, key integer, value text)");
const QString kChildRows = QStringLiteral(
    "insert into child values (50, 1, 'one-50'), (40, 2, 'two-40'), (10, 1, 'one-10'), "
    "(60, 9, 'orphan'), (20, 2, 'two-20'), (30, 1, 'one-30')");
const QString kKeyIndex = QStringLiteral("create index child_key on child(key)");

struct Case {
    const char* name;
    QStringList store;
    // Per record of the load, in load order: whether loadOne gives its rows.
    std::vector<bool> loadOne;
    // The child table's select list and the key column in it.
    QStringList childColumns = {"child_id", "key", "value"};
    QString key = QStringLiteral("key");
};

class ChildRowBatchTest : public StoreTest {
protected:
    // The rows `db` returns for `sql`; none when the statement fails.
    static QList<Row> Rows(DBControl& db, const CString& sql) {
        QList<Row> rows;
        db.execQuery(sql.ToQString(), rows);
        return rows;
    }
};

// Rows spelt out one line each, every value with its type (text quoted).
std::vector<std::string> Spelt(const QList<Row>& rows) {
    std::vector<std::string> lines;
    for (const Row& row : rows) {
        QStringList values;
        for (const QVariant& value : row) {
            if (!value.isValid())
                values << QStringLiteral("NULL");
            else if (value.typeId() == QMetaType::QString)
                values << QLatin1Char('\'') + value.toString() + QLatin1Char('\'');
            else if (value.typeId() == QMetaType::Double)
                values << QString::number(value.toDouble(), 'g', 17) + QStringLiteral(" (real)");
            else
                values << value.toString();
        }
        lines.push_back(values.join(QStringLiteral(", ")).toStdString());
    }
    return lines;
}

TEST_F(ChildRowBatchTest, EveryRecordGetsTheRowsOfItsOwnKeyedSelect) {
    const bool batched = false;
    const bool fallback = true;
    const Case cases[] = {
        {"batched, with an index on the key",
         {kParents, kThreeParents, kChild, kKeyIndex, kChildRows},
         {batched, batched, batched}},
        {"batched, without any index",
         {kParents, kThreeParents, kChild, kChildRows},
         {batched, batched, batched}},
        // The keyed select walks the index: a record's rows come in value
        // order, not in row-id order.
        {"the child table has an index of several columns",
         {kParents, kThreeParents, kChild, "create index child_key_value on child(key, value desc)",
          kChildRows},
         {fallback, fallback, fallback}},
        {"the batched statement fails: the child table is missing",
         {kParents, kThreeParents},
         {fallback, fallback, fallback}},
        {"the batched statement fails: the child table has no row ids",
         {kParents, kThreeParents,
          "create table child(child_id integer primary key, key integer, value text) "
          "without rowid",
          kChildRows},
         {fallback, fallback, fallback}},
        // The key column has no type: the batched statement's "in" matches the
        // text '2' against parent 2, the keyed select "key = 2" does not.
        {"a selected key is text",
         {kParents, kThreeParents,
          "create table child(child_id integer primary key, key, value text)", kChildRows,
          "insert into child values (25, '2', 'two-text')"},
         {fallback, fallback, fallback}},
        {"a selected key is real",
         {kParents, kThreeParents,
          "create table child(child_id integer primary key, key, value text)", kChildRows,
          "insert into child values (25, 2.0, 'two-real')"},
         {fallback, fallback, fallback}},
        // The select list names the key twice, differing only in the case of
        // a letter outside ASCII: SQLMaker reads the first ("KÉY", folded as
        // equal), the statement orders by "kéy" (SQLite folds ASCII only), so
        // the keys read come in the order 1, 2, 1.
        {"equal keys are not adjacent",
         {kParents, kThreeParents,
          QStringLiteral("create table child(child_id integer primary key, \"KÉY\" integer, "
                         "\"kéy\" integer, value text)"),
          QStringLiteral("insert into child values (1, 1, 1, 'x'), (2, 2, 1, 'y'), "
                         "(3, 1, 2, 'z')")},
         {fallback, fallback, fallback},
         {"child_id", QStringLiteral("KÉY"), QStringLiteral("kéy"), "value"},
         QStringLiteral("kéy")},
        // 4294967298 is read as 2; the child rows of 2 are not those of the
        // parent row's value.
        {"a parent id out of the int range",
         {kParents, "insert into parent values (1, 'a'), (4294967298, 'big'), (3, 'c')", kChild,
          kChildRows, "insert into child values (70, 4294967298, 'big')"},
         {batched, fallback, batched}},
        // NULL, text and real ids are read as 0; rows of key 0 are what the
        // record's keyed select returns.
        {"a parent id NULL",
         {kParents, "insert into parent values (1, 'a'), (NULL, 'null'), (3, 'c')", kChild,
          kChildRows, "insert into child values (80, 0, 'zero')"},
         {batched, fallback, batched}},
        {"a parent id text",
         {kParents, "insert into parent values (1, 'a'), ('two', 'text'), (3, 'c')", kChild,
          kChildRows, "insert into child values (80, 0, 'zero')"},
         {batched, fallback, batched}},
        {"a parent id real",
         {kParents, "insert into parent values (1, 'a'), (2.5, 'real'), (3, 'c')", kChild,
          kChildRows, "insert into child values (80, 0, 'zero')"},
         {batched, fallback, batched}},
        {"a parent twice in the load",
         {kParents, kChild, kKeyIndex, kChildRows,
          "insert into parent values (1, 'a'), (2, 'b'), (1, 'a again')"},
         {batched, batched, batched}},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = AppDataDir() + QStringLiteral("/scratch-%1.db").arg(++number);
        WriteStoreFile(path, c.store);
        DBControl db;
        ASSERT_TRUE(db.openDB(path, QStringLiteral("ChildRowBatchTest")))
            << db.lastError().toStdString();

        SQLMaker parentMaker;
        parentMaker.AddColumn(u"id");
        parentMaker.AddColumn(u"name");
        const CString parentSelect = parentMaker.MakeSelectQuery(u"parent", u"", 0);
        ChildRowBatch batch(&db, parentSelect, u"id");
        for (Row& row : Rows(db, parentSelect)) batch.AddParent(parentMaker, row);
        ASSERT_EQ(batch.ParentCount(), static_cast<int>(c.loadOne.size()));

        SQLMaker childMaker;
        for (const QString& column : c.childColumns) childMaker.AddColumn(CString(column));
        const CString key(c.key);
        const CString childSelect = childMaker.MakeSelectQuery(u"child", u"", 0);
        auto keyedSelect = [&](int i) {
            SQLMaker maker;
            for (const QString& column : c.childColumns) maker.AddColumn(CString(column));
            return Rows(db, maker.MakeSelectQuery(u"child", key, batch.ParentId(i)));
        };
        std::vector<QList<Row>> received(c.loadOne.size());
        std::vector<int> loadOneCalls(c.loadOne.size(), 0);
        batch.Distribute(
            childMaker, u"child", childSelect, key,
            [&](int i, Row& row) { received[i].append(row); },
            [&](int i) {
                ++loadOneCalls[i];
                received[i].append(keyedSelect(i));
            });

        for (int i = 0; i < batch.ParentCount(); ++i) {
            SCOPED_TRACE(
                QStringLiteral("record %1, id %2").arg(i).arg(batch.ParentId(i)).toStdString());
            EXPECT_EQ(Spelt(received[i]), Spelt(keyedSelect(i)));
            EXPECT_EQ(loadOneCalls[i], c.loadOne[i] ? 1 : 0);
        }
    }
}

}  // namespace
