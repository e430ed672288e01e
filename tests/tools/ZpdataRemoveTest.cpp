// trash and delete report per id what they did, and fail when none of the ids
// is in the profile: unknown ids, ids of another profile and ids already in
// the trash are told apart.
#include <gtest/gtest.h>

#include "tools/ToolRunner.h"

namespace {

// The steps share one store and run in order, and each depends on what the earlier ones did.
// Finding contact 2 already in the trash needs the step that trashed it, and delete then removes
// the trashed contact. The last delete of 2 finds nothing left.
TEST_F(ZpdataTest, TrashAndDeleteReportWhatHappenedToEachId) {
    // Profile 1: contacts 1 to 4 and calendar items 1 to N; profile 2 afterwards.
    ASSERT_EQ(Zpdata({"demo", "--contacts", "4"}).status, 0);
    ASSERT_EQ(Zpdata({"demo", "--profile", "2", "--contacts", "1"}).status, 0);
    // Profile 2 holds a single contact, so this query returns its id.
    const int otherContact = Scalar("select contact_id from Contacts where profile_id = 2").toInt();
    const int otherItem =
        Scalar("select min(calendar_id) from Calendars where profile_id = 2").toInt();
    const QString other = QString::number(otherContact);

    struct Step {
        QStringList args;
        int status;
        QString report;
    };
    // Status is 1 only when none of the ids is in the profile. An id already in the trash still
    // counts as found, so that step ends with 0 though nothing changed. A repeated id is acted on
    // once: "2, 3, 999, 2" reports trashed 2 (2, 3). Ids of another profile are reported as not
    // found, and calendar item 1 belongs to profile 1, not 2.
    const Step steps[] = {
        {{"trash", "contacts", "999"}, 1, "trashed 0; not found in profile 1: 1 (999)"},
        {{"trash", "contacts", other}, 1, "trashed 0; not found in profile 1: 1 (" + other + ")"},
        {{"trash", "contacts", "2", "3", "999", "2"},
         0,
         "trashed 2 (2, 3); not found in profile 1: 1 (999)"},
        {{"trash", "contacts", "2"}, 0, "trashed 0; already in the trash 1 (2)"},
        {{"delete", "contacts", "2", "4", other},
         0,
         "deleted 2 (2, 4); not found in profile 1: 1 (" + other + ")"},
        {{"delete", "contacts", "2"}, 1, "deleted 0; not found in profile 1: 1 (2)"},
        {{"trash", "calendar", "1", "--profile", "2"},
         1,
         "trashed 0; not found in profile 2: 1 (1)"},
        {{"trash", "calendar", QString::number(otherItem), "--profile", "2"},
         0,
         QStringLiteral("trashed 1 (%1)").arg(otherItem)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.args.join(' ').toStdString());
        const ToolRun run = Zpdata(step.args);
        EXPECT_EQ(run.status, step.status);
        // The report goes to standard error as one line that starts with the command and the
        // record family.
        EXPECT_EQ(run.err,
                  QStringLiteral("%1 %2: %3\n").arg(step.args[0], step.args[1], step.report));
    }

    struct State {
        const char* table;
        const char* key;
        int id;
        int deleted;  // is_deleted, or -1 when the row is gone
    };
    // Contact 1 was never named and 3 stayed in the trash, while 2 and 4 were deleted. The other
    // profile's contact survived being named in both commands.
    const State states[] = {
        {"Contacts", "contact_id", 1, 0},
        {"Contacts", "contact_id", 2, -1},
        {"Contacts", "contact_id", 3, 1},
        {"Contacts", "contact_id", 4, -1},
        {"Contacts", "contact_id", otherContact, 0},
        {"Calendars", "calendar_id", 1, 0},
        {"Calendars", "calendar_id", otherItem, 1},
    };
    for (const State& state : states) {
        SCOPED_TRACE(std::string(state.table) + " " + std::to_string(state.id));
        const QVariant deleted = Scalar(QStringLiteral("select is_deleted from %1 where %2 = %3")
                                            .arg(state.table, state.key)
                                            .arg(state.id));
        // Scalar gives an invalid value when no row matches, which is read as the row being gone.
        EXPECT_EQ(deleted.isValid() ? deleted.toInt() : -1, state.deleted);
    }
    // Deleting contacts must also remove their telephone numbers.
    EXPECT_EQ(Count("ContactNumbers", "contact_id in (2, 4)"), 0);
}

}  // namespace
