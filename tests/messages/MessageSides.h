// The two message kinds as seen by the tests: one traits struct per side, so
// every store behaviour the sides share is one typed test run for both.
#pragma once

#include <QString>

#include <string>

#include "messages/Messages.h"

// Goes through QString to a UTF-8 std::string, so tests can compare CString values with UTF-8
// literals such as "één".
inline std::string Text(const CString& text) {
    return text.ToQString().toStdString();
}

// kType is the message_type value of this kind's rows (1 here, 4 for e-mail) and kOtherType the
// value of the other kind.
struct TextSide {
    using Collection = CMessages;
    using Record = CMessage;
    static constexpr int kType = 1;
    static constexpr int kOtherType = 4;
    // Without a title, SetTitle is a no-op and Title returns an empty string, so title checks are
    // skipped or trivially pass for this side.
    static constexpr bool kHasTitle = false;
    // A detail save called on its own (no manager held) stores its rows.
    static constexpr bool kDetailSaveRunsAlone = false;
    static QString DetailTable() { return QStringLiteral("MessageNumbers"); }
    static QString DetailTypeColumn() { return QStringLiteral("number_type"); }
    static QString DetailTextColumn() { return QStringLiteral("number"); }
    // The expected main select for profile 7; the e-mail side expects the identical statement.
    static QString SelectOfProfile7() {
        return QStringLiteral(
            "select message_id,message_type,message_box,message_time,message_title,"
            "message_content from Messages where profile_id = 7");
    }
    static QString DetailSelectOf12() {
        return QStringLiteral(
            "select number_id,message_id,number_type,number from MessageNumbers where "
            "message_id = 12");
    }

    // Forwards text and type in the order NewNumber takes them.
    static void AddDetail(Record* m, const CString& text, unsigned long type) {
        m->NewNumber(text, type);
    }
    static int DetailCount(Record* m) { return m->GetNumberCount(); }
    // Both accessors dereference GetNumberAt, so the index must be below the count, where
    // GetNumberAt returns nullptr.
    static CString DetailText(Record* m, int i) { return m->GetNumberAt(i)->number; }
    static UINT DetailType(Record* m, int i) { return m->GetNumberAt(i)->number_type; }
    static void SetTitle(Record*, const CString&) {}
    static CString Title(Record*) { return CString(); }
    // These three forward to the kind-specific collection methods, so store tests can use one name
    // for both sides.
    static CString MakeSelectDetail(Collection& c, SQLMaker& maker, const CString& id) {
        return c.MakeSelectNumberQuery(maker, id);
    }
    static long OpenDetails(Collection& c, int id, Record* m) { return c.OpenFromDB_Number(id, m); }
    static int SaveDetails(Collection& c, long id, Record* m) { return c.SaveToDB_Number(id, m); }
};

// Mirrors TextSide for e-mail: kind 4, a real title field, and a detail save that stores rows even
// without a held manager.
struct EmailSide {
    using Collection = CMsgEmails;
    using Record = CMsgEmail;
    static constexpr int kType = 4;
    static constexpr int kOtherType = 1;
    static constexpr bool kHasTitle = true;
    static constexpr bool kDetailSaveRunsAlone = true;
    static QString DetailTable() { return QStringLiteral("MessageEmails"); }
    static QString DetailTypeColumn() { return QStringLiteral("email_type"); }
    static QString DetailTextColumn() { return QStringLiteral("email_address"); }
    // Reuses the text side's statement: both collections issue the same select on Messages.
    static QString SelectOfProfile7() { return TextSide::SelectOfProfile7(); }
    static QString DetailSelectOf12() {
        return QStringLiteral(
            "select email_id,message_id,email_type,email_address from MessageEmails where "
            "message_id = 12");
    }

    static void AddDetail(Record* m, const CString& text, unsigned long type) {
        m->NewEmailAddress(text, type);
    }
    static int DetailCount(Record* m) { return m->GetEmailAddressCount(); }
    static CString DetailText(Record* m, int i) { return m->GetEmailAddressAt(i)->email_address; }
    static UINT DetailType(Record* m, int i) { return m->GetEmailAddressAt(i)->email_type; }
    static void SetTitle(Record* m, const CString& title) { m->message_title = title; }
    static CString Title(Record* m) { return m->message_title; }
    static CString MakeSelectDetail(Collection& c, SQLMaker& maker, const CString& id) {
        return c.MakeSelectEmailAddressQuery(maker, id);
    }
    static long OpenDetails(Collection& c, int id, Record* m) {
        return c.OpenFromDB_EmailAddress(id, m);
    }
    static int SaveDetails(Collection& c, long id, Record* m) {
        return c.SaveToDB_EmailAddress(id, m);
    }
};
