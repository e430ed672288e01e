// A store filled with plain SQL, as another program would write it, for the
// lookup tests.
#pragma once

#include <QStringList>

#include "support/TestStore.h"

// Creates an empty store before every test. Subclasses then write rows with raw SQL instead of
// going through the library's savers.
class LookupStoreTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        CreateStore();
    }

    // The trailing fields have defaults (profile 1, live), so a brace list may stop after the
    // e-mails.
    struct PlainContact {
        const char* given;
        const char* family;
        QStringList numbers;
        QStringList emails;
        int profile = 1;
        bool deleted = false;
    };

    // Makes an SQL string literal by doubling each single quote, e.g. O'Neil becomes 'O''Neil'.
    // The copy is needed because replace changes the string in place.
    static QString Quoted(const QString& text) {
        return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
               QLatin1Char('\'');
    }

    // Inserts the contact with plain SQL; its id.
    int AddPlain(const PlainContact& c) {
        // The names are converted from UTF-8 so umlauts reach the store intact.
        EXPECT_TRUE(
            Exec(QStringLiteral("insert into Contacts (given_name, family_name, profile_id, "
                                "is_deleted) values (%1, %2, %3, %4)")
                     .arg(Quoted(QString::fromUtf8(c.given)), Quoted(QString::fromUtf8(c.family)))
                     .arg(c.profile)
                     .arg(c.deleted ? 1 : 0)));
        // The new contact's id is taken as the largest contact_id in the table, read right after
        // the insert.
        const int id = Scalar(QStringLiteral("select max(contact_id) from Contacts")).toInt();
        for (const QString& number : c.numbers) AddPlainNumber(id, number);
        // Every e-mail is stored with type 1.
        for (const QString& email : c.emails)
            EXPECT_TRUE(Exec(QStringLiteral("insert into ContactEmails (contact_id, email_type, "
                                            "email_address) values (%1, 1, %2)")
                                 .arg(id)
                                 .arg(Quoted(email))));
        return id;
    }

    // Every number is stored with type 2. Kept separate so tests can add numbers to a contact
    // after the lookup index already exists.
    void AddPlainNumber(int contactId, const QString& number) {
        EXPECT_TRUE(Exec(QStringLiteral("insert into ContactNumbers (contact_id, number_type, "
                                        "number) values (%1, 2, %2)")
                             .arg(contactId)
                             .arg(Quoted(number))));
    }
};
