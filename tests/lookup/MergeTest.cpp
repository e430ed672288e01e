// Merging contacts: the kept contact checked field by field, the others in the
// trash, and a failed or dry merge leaving the store as it was.
#include <gtest/gtest.h>

#include <ZPDataMgr.h>

#include "lookup/LookupStore.h"

namespace {

// Three contacts saved through the library, plus group memberships and an Outlook log row.
// Together they give every kind of field the merge fills, drops as a duplicate, or moves.
class Merge : public LookupStoreTest {
protected:
    void SetUp() override {
        // The contact listed first, so it is the one that survives. Its given name is only an
        // initial.
        LookupStoreTest::SetUp();
        CContacts contacts;
        CContact* kept = contacts.AddNew();
        kept->name.given = u"J.";
        kept->name.family = u"Müller";
        kept->NewTelephone(u"+49 151 1234567", telephone_type::kMobile, true, -1);
        kept->NewEmail(u"juergen@example.org", 1, -1);
        kept->NewNickname(u"Jogi");

        // Has a fuller given name, an extra name, the favourite flag, and fields the kept contact
        // lacks. Its mobile equals the kept one under DE, and its first e-mail differs from the
        // kept one only in case.
        CContact* other = contacts.AddNew();
        other->name.given = u"Jürgen";
        other->name.family = u"Mueller";
        other->name.additional = u"Karl";
        other->favorite = 1;
        other->NewTelephone(u"0151 1234567", telephone_type::kMobile, false, -1);
        other->NewTelephone(u"030 123456", telephone_type::kWork, false, -1);
        other->NewEmail(u"JUERGEN@Example.org", 1, -1);
        other->NewEmail(u"jm@work.example", 2, -1);
        other->NewURL(u"https://mueller.example", 1, -1);
        other->NewAddress(u"", u"", u"Hauptstraße 1", u"Berlin", u"", u"10115", u"Germany", 1, -1);
        // "jogi" differs from the kept "Jogi" only in case; the merged contact is expected to keep
        // just "Jogi".
        other->NewNickname(u"jogi");
        other->NewMessenger(u"jmueller", 3);
        other->NewOrganization(u"Müller GmbH", u"CEO", u"", 1);
        COleDateTimeNull birthday;
        birthday.SetDate(1970, 5, 17);
        other->NewContactEvent(birthday, CContactEvent::kBirthday);
        other->NewComment(u"met at the fair");

        // Its work number "+49 30 123456" equals the other's "030 123456" under DE. Its comment
        // differs from the other's only by case and a double space. The merge adds neither.
        CContact* third = contacts.AddNew();
        third->name.family = u"Müller";
        third->NewTelephone(u"+49 30 123456", telephone_type::kWork, false, -1);
        third->NewComment(u"Met at the  fair");
        // SaveToDB is expected to report all three saved; the ids it assigned are read afterwards.
        ASSERT_EQ(contacts.SaveToDB(1, 0, false), 3);
        keptId = contacts.GetAt(0)->id;
        otherId = contacts.GetAt(1)->id;
        thirdId = contacts.GetAt(2)->id;

        // Kept and other are both in Family, and other is also in Work. The merged contact should
        // end with two memberships, so the shared Family membership must not be added twice.
        ASSERT_TRUE(
            Exec("insert into ContactGroups (group_name, profile_id) values ('Family', 1)"));
        ASSERT_TRUE(Exec("insert into ContactGroups (group_name, profile_id) values ('Work', 1)"));
        const int family =
            Scalar("select group_id from ContactGroups where group_name='Family'").toInt();
        const int work =
            Scalar("select group_id from ContactGroups where group_name='Work'").toInt();
        for (auto [contact, group] :
             {std::pair{keptId, family}, std::pair{otherId, family}, std::pair{otherId, work}})
            ASSERT_TRUE(Exec(QStringLiteral("insert into Contacts_ContactGroups (contact_id, "
                                            "group_id) values (%1, %2)")
                                 .arg(contact)
                                 .arg(group)));
        // An Outlook log row for a contact that the merge trashes.
        ASSERT_TRUE(Exec(QStringLiteral("insert into OutlookContactLog (pc_id, outlook_id, "
                                        "profile_id) values (%1, 'outlook-1', 1)")
                             .arg(otherId)));
    }

    // Every row of every table, as text.
    QStringList Dump() const {
        // Lists every user table by name and skips SQLite's own tables. Each row is prefixed with
        // its table name and rows are ordered by the first column. Two dumps are equal only if no
        // row in any table was added, changed or removed.
        QStringList rows;
        for (const auto& table : Query("select name from sqlite_master where type='table' and "
                                       "name not like 'sqlite_%' order by name")) {
            for (const auto& row : Query(
                     QStringLiteral("select * from \"%1\" order by 1").arg(table[0].toString()))) {
                QStringList cells{table[0].toString()};
                for (const QVariant& cell : row) cells << cell.toString();
                rows << cells.join('|');
            }
        }
        return rows;
    }

    // The kept contact comes first; the merge keeps the first id it is given.
    QList<int> Ids() const { return {keptId, otherId, thirdId}; }

    int keptId = 0, otherId = 0, thirdId = 0;
};

// Copies a CStringArray into a QStringList so gtest can compare and print it.
QStringList Texts(const CStringArray& texts) {
    QStringList list;
    for (INT_PTR i = 0; i < texts.GetSize(); ++i) list << texts[i].ToQString();
    return list;
}

// The merged contact, whether read back from the store or returned.
void ExpectMerged(const CContact& c) {
    // "Jürgen" replaces "J.", but "Mueller" does not replace "Müller".
    EXPECT_EQ(c.name.given, CString(u"Jürgen")) << "the fuller given name";
    EXPECT_EQ(c.name.family, CString(u"Müller")) << "the kept name when neither is fuller";
    EXPECT_EQ(c.name.additional, CString(u"Karl")) << "an empty field filled";
    EXPECT_EQ(c.favorite, 1);
    QStringList numbers;
    for (int i = 0; i < c.GetTelephoneCount(); ++i)
        numbers << c.GetTelephone(i)->GetNumber().ToQString();
    // Other's "0151 1234567" and third's "+49 30 123456" are left out because under DE they key
    // like numbers already present. Only the work number "030 123456" is new.
    EXPECT_EQ(numbers, QStringList({"+49 151 1234567", "030 123456"}));
    QStringList emails;
    for (int i = 0; i < c.GetEmailCount(); ++i) emails << c.GetEmail(i)->GetEmail().ToQString();
    EXPECT_EQ(emails, QStringList({"juergen@example.org", "jm@work.example"}));
    ASSERT_EQ(c.GetURLCount(), 1);
    EXPECT_EQ(c.GetURL(0)->GetURL(), CString(u"https://mueller.example"));
    ASSERT_EQ(c.GetAddressCount(), 1);
    EXPECT_EQ(c.GetAddress(0)->street, CString(u"Hauptstraße 1"));
    EXPECT_EQ(c.GetAddress(0)->postal_code, CString(u"10115"));
    EXPECT_EQ(Texts(c.nicknames), QStringList({"Jogi"}));
    ASSERT_EQ(c.GetMessengerCount(), 1);
    EXPECT_EQ(c.GetMessenger(0)->messenger_address, CString(u"jmueller"));
    ASSERT_EQ(c.GetOrganizationCount(), 1);
    EXPECT_EQ(c.GetOrganization(0)->org_name, CString(u"Müller GmbH"));
    EXPECT_EQ(c.GetOrganization(0)->org_position, CString(u"CEO"));
    ASSERT_EQ(c.GetContactEventCount(), 1);
    EXPECT_EQ(c.GetContactEvent(0)->event_type, CContactEvent::kBirthday);
    EXPECT_EQ(c.GetContactEvent(0)->event_date.GetYear(), 1970);
    // Only the other contact's comment is kept; the third's variant of it is not added.
    EXPECT_EQ(Texts(c.comments), QStringList({"met at the fair"}));
}

// Checks the merge result twice: once as the returned object and once as read back from the store.
TEST_F(Merge, TheFirstReceivesWhatItLacksAndTheOthersGoToTheTrash) {
    CContact merged;
    QString error;
    ASSERT_TRUE(lookup::MergeContacts(1, Ids(), "DE", false, merged, &error))
        << error.toStdString();
    ExpectMerged(merged);
    EXPECT_EQ(Texts(merged.groups), QStringList({"Family", "Work"}));

    CContacts live;
    // Only the kept contact is still live in profile 1.
    ASSERT_EQ(live.OpenFromDB(1, 0), 1);
    EXPECT_EQ(live.GetAt(0)->id, keptId);
    ExpectMerged(*live.GetAt(0));
    EXPECT_EQ(
        Count(
            "Contacts",
            QStringLiteral("is_deleted = 1 and contact_id in (%1, %2)").arg(otherId).arg(thirdId)),
        2);
    EXPECT_EQ(Count("Contacts_ContactGroups", QStringLiteral("contact_id = %1").arg(keptId)), 2);
    EXPECT_EQ(Count("OutlookContactLog"), 0) << "the trash rules clear the Outlook log";
    // The lookup sees the merged numbers on the kept contact only.
    QList<lookup::NumberMatch> matches;
    // Asks for the third contact's number. The third is now in the trash and the kept contact
    // holds the equal "030 123456", so the kept contact is the only match.
    ASSERT_TRUE(lookup::LookupNumber(1, "+49 30 123456", "DE", matches));
    ASSERT_EQ(matches.size(), 1);
    EXPECT_EQ(matches[0].contactId, keptId);
}

// A dry run must build the same merged contact and leave every table, the number index included,
// row for row as it was.
TEST_F(Merge, ADryRunShowsTheSameResultAndChangesNothing) {
    const QStringList before = Dump();
    CContact merged;
    ASSERT_TRUE(lookup::MergeContacts(1, Ids(), "DE", true, merged));
    ExpectMerged(merged);
    EXPECT_EQ(Dump(), before);
}

TEST_F(Merge, AFailingStatementLeavesTheStoreAsItWas) {
    // Warm the number index so that the only writes are the merge's.
    QList<lookup::NumberMatch> matches;
    ASSERT_TRUE(lookup::LookupNumber(1, "030 123456", "DE", matches));
    // Each trigger aborts a different step of the merge: adding an e-mail, trashing a contact, or
    // adding a group membership. Each one is installed alone, in turn.
    const char* failingTriggers[] = {
        "create trigger made_to_fail before insert on ContactEmails begin "
        "select raise(abort, 'made to fail'); end",
        "create trigger made_to_fail before update on Contacts when new.is_deleted = 1 begin "
        "select raise(abort, 'made to fail'); end",
        "create trigger made_to_fail before insert on Contacts_ContactGroups begin "
        "select raise(abort, 'made to fail'); end",
    };
    for (const char* trigger : failingTriggers) {
        SCOPED_TRACE(trigger);
        ASSERT_TRUE(Exec(trigger));
        const QStringList before = Dump();
        CContact merged;
        QString error;
        // Whichever step fails, the call must report it and must leave the store exactly as
        // before, so no earlier step may remain applied.
        EXPECT_FALSE(lookup::MergeContacts(1, Ids(), "DE", false, merged, &error));
        EXPECT_TRUE(error.contains("changed nothing")) << error.toStdString();
        EXPECT_EQ(Dump(), before);
        // Dropped so the next trigger can be created under the same name.
        ASSERT_TRUE(Exec("drop trigger made_to_fail"));
    }
}

// The third contact is trashed and one contact is added in profile 2, then five bad id lists are
// tried. Each must be refused with its own message, and the store must be unchanged after all of
// them. Id 999999 is taken to exist nowhere.
TEST_F(Merge, RefusesWhatIsNotTwoLiveContactsOfTheProfile) {
    ASSERT_TRUE(Exec(
        QStringLiteral("update Contacts set is_deleted = 1 where contact_id = %1").arg(thirdId)));
    const int elsewhere = AddPlain({"Else", "Where", {}, {}, 2});
    const struct {
        QList<int> ids;
        const char* says;
    } cases[] = {
        {{keptId}, "at least two"},       {{keptId, keptId}, "twice"},
        {{keptId, thirdId}, "trash"},     {{keptId, elsewhere}, "not in profile 1"},
        {{keptId, 999999}, "no contact"},
    };
    const QStringList before = Dump();
    for (const auto& c : cases) {
        CContact merged;
        QString error;
        EXPECT_FALSE(lookup::MergeContacts(1, c.ids, "DE", false, merged, &error)) << c.says;
        EXPECT_TRUE(error.contains(c.says)) << error.toStdString();
    }
    EXPECT_EQ(Dump(), before);
}

}  // namespace
