// The vCard writer: line form (CRLF, folding at 75 octets without splitting a
// UTF-8 sequence, escaping) and every field of a contact coming back through
// our own reader, in 3.0 and in 4.0.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QStringDecoder>

#include <memory>

#include <ZPDataMgr.h>

namespace {

// The same CString-to-QString helper as in the reader's tests.
QString Q(const CString& text) {
    return text.ToQString();
}

// A contact with every field of the model set, in several scripts, with the
// characters that need escaping.
void FillEverything(CContact& c) {
    // The name parts hold ";", ",", quotation marks and a trailing backslash. The FN line case
    // checks exactly how each is escaped.
    c.name.family = u"Müller-Lüdenscheidt; Jr";
    c.name.given = u"Zoë, \"Zo\"";
    c.name.additional = u"Анна";
    c.name.prefix = u"Dr.";
    c.name.suffix = u"PhD\\";
    c.phonetic_name.family = u"ミュラー";
    c.phonetic_name.given = u"ゾーイ";
    c.phonetic_name.additional = u"アンナ";
    c.org_title = u"Head of Research";
    c.photo = u"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk";
    // Only the first number is the default, and it is written as TYPE=PREF in 3.0 and PREF=1 in
    // 4.0. kPair32 and 0 exercise codes that have no standard type name.
    c.NewTelephone(u"+49 151 1234567", telephone_type::kMobile, true, -1);
    c.NewTelephone(u"030 123456", telephone_type::kHome, false, -1);
    c.NewTelephone(u"030 654321", telephone_type::kWork, false, -1);
    c.NewTelephone(u"030 999", telephone_type::kPair32, false, -1);
    c.NewTelephone(u"030 000", 0, false, -1);
    c.NewEmail(u"zoe@example.org", telephone_type::kHome, -1);
    c.NewEmail(u"zoe@work.example", telephone_type::kWork, -1);
    // Type 77 has no standard name, yet it must still come back equal through ExpectSameContact.
    c.NewEmail(u"zoe@other.example", 77, -1);
    // The comma, semicolon and "?" must survive unchanged, so URL values cannot be split or left
    // escaped.
    c.NewURL(u"https://example.org/~zoe?a=1,2;b", 0, -1);
    c.NewURL(u"https://work.example/zoe", telephone_type::kWork, -1);
    c.NewAddress(u"PO Box 7", u"Hinterhaus; 2. OG", u"Hauptstraße 1", u"Köln", u"NRW", u"50667",
                 u"Deutschland", telephone_type::kHome, -1);
    // A null part stands for an empty address field. Type 9 is another code that must come back as
    // written.
    c.NewAddress(nullptr, nullptr, u"1 Main St", u"Springfield", nullptr, nullptr, u"USA", 9, -1);
    c.NewNickname(u"Zo");
    c.NewNickname(u"Zozo, the great");
    c.NewMessenger(u"xmpp:zoe@jabber.example", 3);
    c.NewMessenger(u"skype:zoe.m", 0);
    // NewOrganization returns the new entry, and the extra unit added to it holds a ";" that must
    // be escaped and restored.
    c.NewOrganization(u"Rheinwerk; GmbH", u"Engineer", u"Research", 0)
        ->org_additional.Add(u"Team A; North");
    c.NewOrganization(u"Volunteers", u"Treasurer", nullptr, 5);
    c.NewContactEvent(COleDateTimeNull(COleDateTime(1980, 4, 15, 0, 0, 0)),
                      CContactEvent::kBirthday);
    // kYearlessYear marks an anniversary with no year. It is written as "--06-01" in 3.0 and as
    // "--0601" in 4.0.
    c.NewContactEvent(COleDateTimeNull(COleDateTime(vcard::kYearlessYear, 6, 1, 0, 0, 0)),
                      CContactEvent::kAnniversary);
    CContactEvent* lunar =
        c.NewContactEvent(COleDateTimeNull(COleDateTime(2001, 2, 3, 0, 0, 0)), 7);
    // event_luna is not covered by operator==, so ExpectSameContact compares it entry by entry.
    lunar->event_luna = 1;
    c.NewComment(u"Line one\nline two, with comma; and semicolon \\ backslash");
    c.NewComment(u"Второй комментарий — 第二");
    c.NewGroup(u"Work");
    c.NewGroup(u"Friends, close");
    c.favorite = 1;
    c.outlook_id = u"00000000ABCDEF;01";
    c.obj_uid = u"urn:uuid:6f1c2b2e-8a7d-4a57-9c1e-2f0c7b9d1a11";
    // REV is written from modified_time as 20260607T080910Z, with no offset applied.
    c.created_time = COleDateTime(2025, 1, 2, 3, 4, 5);
    c.modified_time = COleDateTime(2026, 6, 7, 8, 9, 10);
    // Both x-item names, including the group prefix and the parameter, must come back unchanged.
    c.NewXItem(u"item1.X-ABLABEL", u"Boat", 0, -1);
    c.NewXItem(u"X-CUSTOM;TYPE=foo", u"bar\\, baz", 0, -1);
}

void ExpectSameContact(const CContact& a, const CContact& b) {
    EXPECT_TRUE(a == b);  // the nine lists entry by entry, name, org_title, photo
    // These fields lie outside what operator== compares, so each is checked separately.
    EXPECT_EQ(Q(a.name.additional), Q(b.name.additional));
    EXPECT_EQ(Q(a.name.suffix), Q(b.name.suffix));
    EXPECT_EQ(Q(a.phonetic_name.family), Q(b.phonetic_name.family));
    EXPECT_EQ(Q(a.phonetic_name.given), Q(b.phonetic_name.given));
    EXPECT_EQ(Q(a.phonetic_name.additional), Q(b.phonetic_name.additional));
    EXPECT_EQ(Q(a.photo), Q(b.photo));
    EXPECT_EQ(a.favorite, b.favorite);
    EXPECT_EQ(Q(a.outlook_id), Q(b.outlook_id));
    EXPECT_EQ(Q(a.obj_uid), Q(b.obj_uid));
    EXPECT_EQ(a.created_time, b.created_time);
    EXPECT_EQ(a.modified_time, b.modified_time);
    // Counts are asserted before each loop so that the indexes are also valid in b.
    ASSERT_EQ(a.GetTelephoneCount(), b.GetTelephoneCount());
    for (int i = 0; i < a.GetTelephoneCount(); ++i) {
        EXPECT_EQ(Q(a.GetTelephone(i)->GetNumber()), Q(b.GetTelephone(i)->GetNumber())) << i;
        EXPECT_EQ(a.GetTelephone(i)->GetType(), b.GetTelephone(i)->GetType()) << i;
        EXPECT_EQ(a.GetTelephone(i)->is_default, b.GetTelephone(i)->is_default) << i;
    }
    ASSERT_EQ(a.GetEmailCount(), b.GetEmailCount());
    for (int i = 0; i < a.GetEmailCount(); ++i)
        EXPECT_EQ(a.GetEmail(i)->GetType(), b.GetEmail(i)->GetType()) << i;
    ASSERT_EQ(a.GetURLCount(), b.GetURLCount());
    for (int i = 0; i < a.GetURLCount(); ++i)
        EXPECT_EQ(a.GetURL(i)->GetType(), b.GetURL(i)->GetType()) << i;
    ASSERT_EQ(a.GetContactEventCount(), b.GetContactEventCount());
    for (int i = 0; i < a.GetContactEventCount(); ++i)
        EXPECT_EQ(a.GetContactEvent(i)->event_luna, b.GetContactEvent(i)->event_luna) << i;
    ASSERT_EQ(a.GetGroupCount(), b.GetGroupCount());
    for (int i = 0; i < a.GetGroupCount(); ++i) {
        CString ga, gb;
        a.GetGroup(i, ga);
        b.GetGroup(i, gb);
        EXPECT_EQ(Q(ga), Q(gb));
    }
    ASSERT_EQ(a.GetXItemCount(), b.GetXItemCount());
    for (int i = 0; i < a.GetXItemCount(); ++i) {
        EXPECT_EQ(Q(a.GetXItem(i)->name), Q(b.GetXItem(i)->name));
        EXPECT_EQ(Q(a.GetXItem(i)->value), Q(b.GetXItem(i)->value));
    }
    EXPECT_EQ(vcard::ComparableForm(a), vcard::ComparableForm(b));
}

// The parameter is the vCard version the contact is written in.
class VCardRoundTrip : public ::testing::TestWithParam<vcard::Version> {};

// Any field the writer drops or the reader misreads makes the contact read back differ from the
// original.
TEST_P(VCardRoundTrip, EveryFieldComesBack) {
    CContact original;
    FillEverything(original);
    const QByteArray text = vcard::WriteContact(original, GetParam());
    const vcard::ReadFile file = vcard::ReadContacts(text);
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    ASSERT_EQ(file.cards.size(), 1u);
    ASSERT_NE(file.cards[0].contact, nullptr) << file.cards[0].error.toStdString();
    ExpectSameContact(original, *file.cards[0].contact);
}

// Maps each version to a readable test suffix, v30 or v40.
INSTANTIATE_TEST_SUITE_P(Versions, VCardRoundTrip,
                         ::testing::Values(vcard::Version::k30, vcard::Version::k40),
                         [](const auto& info) {
                             return std::string(info.param == vcard::Version::k30 ? "v30" : "v40");
                         });

TEST(VCardWrite, LinesEndInCrLfAndFoldAt75OctetsOnCharacterBoundaries) {
    CContact c;
    c.name.family = u"Долгая фамилия";
    QString note;
    // Each repeat is 2 + 3 + 4 + 1 = 10 UTF-8 bytes, so 40 repeats give 400 bytes. The note has to
    // fold several times, and a fold counted only in bytes could land inside a character.
    for (int i = 0; i < 40; ++i) note += QString::fromUtf8("ü€😀a");
    c.NewComment(CString(note));
    const QByteArray text = vcard::WriteContact(c, vcard::Version::k30);
    ASSERT_TRUE(text.endsWith("END:VCARD\r\n"));
    // After splitting at LF, every non-empty piece must end in CR, which proves every line ended
    // in CRLF. The trailing LF leaves one empty piece, which is skipped.
    const QList<QByteArray> lines = text.split('\n');
    int folded = 0;
    for (const QByteArray& line : lines) {
        if (line.isEmpty())
            continue;
        ASSERT_TRUE(line.endsWith('\r')) << line.toStdString();
        const QByteArray content = line.chopped(1);
        // The limit is counted in bytes without the CR, and the leading space of a continuation
        // line counts toward it.
        EXPECT_LE(content.size(), 75) << content.toStdString();
        folded += content.startsWith(' ');
        // Each physical line is valid UTF-8 by itself.
        QStringDecoder utf8(QStringDecoder::Utf8);
        (void)utf8(content);
        EXPECT_FALSE(utf8.hasError()) << content.toStdString();
    }
    // At least 400 bytes spread over lines of at most 75 bytes need more than three continuation
    // lines.
    EXPECT_GT(folded, 3);
    const vcard::ReadFile back = vcard::ReadContacts(text);
    ASSERT_EQ(back.cards.size(), 1u);
    // The note comes back identical only if reading removes exactly one space per fold and nothing
    // else.
    EXPECT_EQ(Q(back.cards[0].contact->GetComment(0)), note);
}

// expected only has to appear somewhere in the card, after the card is unfolded.
struct LineCase {
    const char* name;
    vcard::Version version;
    const char* expected;  // a line the card must hold
};

// FN joins prefix, given, additional, family and suffix with spaces, escaping ",", ";" and "\" in
// each part but not quotation marks. In 3.0, the organization that has a position is written in a
// group with its TITLE, and the photo leaves its data URI for ENCODING=b with an upper-case TYPE.
const LineCase kLineCases[] = {
    {"FnFromTheName30", vcard::Version::k30,
     "FN:Dr. Zoë\\, \"Zo\" Анна Müller-Lüdenscheidt\\; Jr PhD\\\\"},
    {"Version30", vcard::Version::k30, "VERSION:3.0"},
    {"Version40", vcard::Version::k40, "VERSION:4.0"},
    {"Uid", vcard::Version::k30, "UID:urn:uuid:6f1c2b2e-8a7d-4a57-9c1e-2f0c7b9d1a11"},
    {"Rev", vcard::Version::k30, "REV:20260607T080910Z"},
    {"DefaultNumber30", vcard::Version::k30, "TEL;TYPE=CELL;TYPE=PREF:+49 151 1234567"},
    {"DefaultNumber40", vcard::Version::k40, "TEL;TYPE=cell;PREF=1:+49 151 1234567"},
    {"OwnTypeCode", vcard::Version::k30, "TEL;X-ZP-TYPE=32:030 999"},
    {"Email30", vcard::Version::k30, "EMAIL;TYPE=INTERNET,WORK:zoe@work.example"},
    {"Categories", vcard::Version::k30, "CATEGORIES:Work,Friends\\, close"},
    {"OrgPairedWithTitle", vcard::Version::k30, "org1.TITLE:Engineer"},
    {"Birthday30", vcard::Version::k30, "BDAY:1980-04-15"},
    {"Birthday40", vcard::Version::k40, "BDAY:19800415"},
    {"YearlessAnniversary30", vcard::Version::k30, "X-ANNIVERSARY:--06-01"},
    {"YearlessAnniversary40", vcard::Version::k40, "ANNIVERSARY:--0601"},
    {"Photo30", vcard::Version::k30, "PHOTO;ENCODING=b;TYPE=PNG:iVBORw0KGgo"},
    {"Favorite", vcard::Version::k40, "X-ZP-FAVORITE:1"},
};

TEST(VCardWrite, StandardPropertiesForTheModelsFields) {
    CContact c;
    FillEverything(c);
    for (const LineCase& line : kLineCases) {
        const QString card =
            QString::fromUtf8(vcard::WriteContact(c, line.version)).remove(QStringLiteral("\r\n "));
        EXPECT_TRUE(card.contains(QString::fromUtf8(line.expected))) << line.name << "\n"
                                                                     << card.toStdString();
    }
}

// ---------------------------------------------------------------------------
// Entries with what travels beside them: Apple's grouped labels and type sets
// without a code of their own.

struct CardLine {
    // group is everything before the last dot of the first segment, and it is empty when there is
    // no dot.
    QString group;
    QString name;         // upper case
    QSet<QString> types;  // upper case, split at commas
    QString head;         // everything before the value
    QString value;
};

// The logical lines of a card, split into group, name, TYPE names and value.
QList<CardLine> Lines(const QByteArray& card) {
    QList<CardLine> lines;
    // The text is unfolded by removing CRLF plus one space, then split into logical lines at CRLF.
    for (const QString& text : QString::fromUtf8(card).remove("\r\n ").split("\r\n")) {
        // The head ends at the first colon outside double quotes. A quoted parameter such as
        // X-ZP-ENTRY="TEL:+1 555 1234" holds a colon, and without this the value would start
        // inside it.
        int colon = -1;
        bool quoted = false;
        for (int i = 0; i < text.size() && colon < 0; ++i) {
            if (text[i] == '"')
                quoted = !quoted;
            else if (text[i] == ':' && !quoted)
                colon = i;
        }
        // A line without a colon is skipped, such as the empty piece after the final CRLF.
        if (colon < 0)
            continue;
        CardLine line;
        line.head = text.left(colon);
        line.value = text.mid(colon + 1);
        const QStringList params = line.head.split(';');
        // "item1.X-ABLabel" gives the name X-ABLABEL and the group item1.
        line.name = params[0].section('.', -1).toUpper();
        line.group = params[0].contains('.') ? params[0].section('.', 0, -2) : QString();
        // Only TYPE= parameters are collected. Quotes are removed and lists are split at commas,
        // so repeated TYPE parameters merge into one set.
        for (const QString& param : params.mid(1)) {
            if (param.startsWith("TYPE=", Qt::CaseInsensitive))
                for (const QString& type : param.mid(5).remove('"').split(','))
                    line.types << type.toUpper();
        }
        lines << line;
    }
    return lines;
}

// Unless the input gives exactly one card with a contact, an empty contact is returned, so callers
// can dereference the result and go on checking.
std::unique_ptr<CContact> ReadOne(const QByteArray& text) {
    vcard::ReadFile file = vcard::ReadContacts(text);
    EXPECT_EQ(file.cards.size(), 1u) << file.error.toStdString();
    if (file.cards.size() != 1u || file.cards[0].contact == nullptr)
        return std::make_unique<CContact>();
    return std::move(file.cards[0].contact);
}

const vcard::Version kVersions[] = {vcard::Version::k30, vcard::Version::k40};

// The card written, read back and written again gives the same text.
void ExpectStable(const QByteArray& written, vcard::Version version) {
    // Write, read and write again must give the same text. The reader therefore has to keep
    // everything the writer uses, including groups and kept type sets.
    const std::unique_ptr<CContact> back = ReadOne(written);
    EXPECT_EQ(QString::fromUtf8(vcard::WriteContact(*back, version)).toStdString(),
              QString::fromUtf8(written).toStdString());
}

struct LabelCase {
    const char* name;
    QByteArray body;    // an Apple 3.0 card's lines after N
    const char* entry;  // the labelled entry's property
    const char* value;  // its value as written
    QStringList tied;   // the properties grouped with it, "NAME:value"
};

// Every body has two entries of one kind, with the labelled one second. In the email case the
// label comes before its entry in the file, so the tie cannot depend on line order either. tied
// holds the other grouped lines, with names upper-cased and values still escaped, because Lines
// does not unescape.
const LabelCase kLabelCases[] = {
    {"Tel",
     "TEL;TYPE=CELL:+1 555 0199\r\nitem1.TEL;type=pref:+1 555 0100\r\n"
     "item1.X-ABLabel:Gym\r\n",
     "TEL",
     "+1 555 0100",
     {"X-ABLABEL:Gym"}},
    {"EmailLabelBeforeItsEntry",
     "EMAIL;TYPE=INTERNET:a@x.example\r\nitem2.X-ABLabel:_$!<Other>!$_\r\n"
     "item2.EMAIL;type=INTERNET:b@x.example\r\n",
     "EMAIL",
     "b@x.example",
     {"X-ABLABEL:_$!<Other>!$_"}},
    {"AddressWithItsCountryCode",
     "ADR;TYPE=WORK:;;2 Side St;Town;;;USA\r\nitem1.ADR;type=HOME:;;1 Main St\\, Apt 2;"
     "Springfield;;;USA\r\nitem1.X-ABADR:us\r\nitem1.X-ABLabel:Cabin\r\n",
     "ADR",
     ";;1 Main St\\, Apt 2;Springfield;;;USA",
     {"X-ABADR:us", "X-ABLABEL:Cabin"}},
    {"Url",
     "URL:https://a.example\r\nitem7.URL:https://b.example/x?a=\"1\"\r\n"
     "item7.X-ABLabel:_$!<HomePage>!$_\r\n",
     "URL",
     "https://b.example/x?a=\"1\"",
     {"X-ABLABEL:_$!<HomePage>!$_"}},
};

// Any property other than TEL, EMAIL or ADR is treated as URL.
void DeleteEntry(CContact& c, const QString& property, int index) {
    if (property == "TEL")
        c.DeleteTelephone(index);
    else if (property == "EMAIL")
        c.DeleteEmail(index);
    else if (property == "ADR")
        c.DeleteAddress(index);
    else
        c.DeleteURL(index);
}

// The card's entries of the case's kind (group, value) and the other lines
// of each group.
struct Grouping {
    // entries holds (group, value) pairs in card order. groups maps each group name to
    // "NAME:value" for its other lines, also in order.
    QList<QPair<QString, QString>> entries;
    QMap<QString, QStringList> groups;
};
// An entry line goes into entries whether or not it has a group. Ungrouped lines of any other kind
// are ignored.
Grouping GroupingOf(const QByteArray& card, const LabelCase& test) {
    Grouping g;
    for (const CardLine& line : Lines(card)) {
        if (line.name == test.entry)
            g.entries.append({line.group, line.value});
        else if (!line.group.isEmpty())
            g.groups[line.group] << line.name + ":" + line.value;
    }
    return g;
}

// In each case the labelled entry is the second of its kind: a label tied by
// its position would land on the other entry once the first one is removed.
TEST(VCardLabels, ALabelGoesOutInTheGroupOfItsEntryAndStaysThere) {
    for (const LabelCase& test : kLabelCases) {
        SCOPED_TRACE(test.name);
        const std::unique_ptr<CContact> read =
            ReadOne("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Apple;Ann\r\n" + test.body + "END:VCARD\r\n");
        // Removing index 0 moves the labelled entry to index 0. Removing index 1 takes the
        // labelled entry away and leaves its label with nothing to go with.
        CContact withoutOther, withoutLabelled;
        withoutOther = *read;
        DeleteEntry(withoutOther, test.entry, 0);
        withoutLabelled = *read;
        DeleteEntry(withoutLabelled, test.entry, 1);
        for (const vcard::Version version : kVersions) {
            // The labelled entry must keep its group both in the full contact and after the entry
            // before it is removed.
            for (const CContact* c : {read.get(), &withoutOther}) {
                const QByteArray written = vcard::WriteContact(*c, version);
                SCOPED_TRACE(written.toStdString());
                const Grouping g = GroupingOf(written, test);
                EXPECT_EQ(g.entries.size(), c == read.get() ? 2 : 1);
                QString group;
                // Only the entry with the labelled value may have a group; every other entry of
                // the kind must be written ungrouped.
                for (const auto& [entryGroup, value] : g.entries) {
                    if (value == test.value)
                        group = entryGroup;
                    else
                        EXPECT_TRUE(entryGroup.isEmpty()) << value.toStdString();
                }
                ASSERT_FALSE(group.isEmpty());
                // The group's name is not checked, only which lines it holds. No second group may
                // appear.
                EXPECT_EQ(g.groups.value(group), test.tied);
                EXPECT_EQ(g.groups.size(), 1);
                ExpectStable(written, version);
            }
            // Its entry gone, a label is written as it is held, in no group.
            const QByteArray written = vcard::WriteContact(withoutLabelled, version);
            SCOPED_TRACE(written.toStdString());
            const Grouping g = GroupingOf(written, test);
            // The remaining entry is the unlabelled one, written ungrouped, and no line has a
            // group.
            ASSERT_EQ(g.entries.size(), 1);
            EXPECT_TRUE(g.entries[0].first.isEmpty());
            EXPECT_TRUE(g.groups.isEmpty());
            // Each tied line still goes out, carrying an X-ZP-ENTRY parameter that names the kind
            // of its lost entry, for example X-ABLABEL;X-ZP-ENTRY="TEL:.
            for (const QString& tied : test.tied)
                EXPECT_TRUE(QString::fromUtf8(written).remove("\r\n ").contains(
                    tied.section(':', 0, 0) + ";X-ZP-ENTRY=\"" + test.entry + ":"));
            ExpectStable(written, version);
        }
    }
}

struct TypeCase {
    const char* version;
    const char* line;       // one entry as a phone or program writes it
    unsigned long code;     // the code the entry gets
    QSet<QString> types;    // the TYPE names it goes out with (3.0)
    const char* codeParam;  // the own code parameter it goes out with, or null
};

// FAX, PAGER, VIDEO and X-ASSISTANT alone give code 0, yet their names go back out. CELL together
// with WORK gives kMobile, and VOICE beside CELL and PREF is not written. A bare WORK goes out
// with VOICE added. Codes 32 and 34 go out as X-ZP-TYPE, next to any names that were read.
const TypeCase kTypeCases[] = {
    {"3.0", "TEL;TYPE=HOME,FAX:+1 555 0001", telephone_type::kHome, {"HOME", "FAX"}, nullptr},
    {"2.1", "TEL;WORK;FAX:+1 555 0002", telephone_type::kWork, {"WORK", "FAX"}, nullptr},
    {"3.0", "TEL;TYPE=FAX:+1 555 0003", 0, {"FAX"}, nullptr},
    {"2.1", "TEL;PAGER:+1 555 0004", 0, {"PAGER"}, nullptr},
    {"3.0", "TEL;TYPE=CELL,WORK:+1 555 0005", telephone_type::kMobile, {"CELL", "WORK"}, nullptr},
    {"4.0",
     "TEL;TYPE=\"text,cell\":+1 555 0006",
     telephone_type::kMobile,
     {"TEXT", "CELL"},
     nullptr},
    {"4.0", "TEL;TYPE=video:+1 555 0007", 0, {"VIDEO"}, nullptr},
    {"3.0", "TEL;TYPE=X-ASSISTANT:+1 555 0008", 0, {"X-ASSISTANT"}, nullptr},
    {"3.0",
     "TEL;TYPE=CELL,VOICE,PREF:+1 555 0009",
     telephone_type::kMobile,
     {"CELL", "PREF"},
     nullptr},
    {"3.0", "TEL;TYPE=WORK:+1 555 0010", telephone_type::kWork, {"WORK", "VOICE"}, nullptr},
    {"3.0", "TEL;TYPE=FAX;X-ZP-TYPE=32:+1 555 0011", 32, {"FAX"}, "X-ZP-TYPE=32"},
    {"3.0", "TEL;X-ZP-TYPE=34:+1 555 0012", 34, {}, "X-ZP-TYPE=34"},
    {"3.0", "EMAIL;TYPE=INTERNET,X-SCHOOL:s@x.example", 0, {"INTERNET", "X-SCHOOL"}, nullptr},
    {"3.0",
     "ADR;TYPE=HOME,PARCEL:;;1 Main St;;;;",
     telephone_type::kHome,
     {"HOME", "PARCEL"},
     nullptr},
};

TEST(VCardTypes, EveryTypeSetReadComesBackOut) {
    for (const TypeCase& test : kTypeCases) {
        SCOPED_TRACE(test.line);
        const QByteArray line(test.line);
        // The property is the text before the first ";"; every row has a parameter there.
        const QString property = QString::fromLatin1(line).section(';', 0, 0);
        const std::unique_ptr<CContact> read =
            ReadOne("BEGIN:VCARD\r\nVERSION:" + QByteArray(test.version) + "\r\nN:T;Y\r\n" + line +
                    "\r\nEND:VCARD\r\n");
        // The code is read from the first entry of the property's kind, and any property other
        // than TEL or EMAIL is treated as ADR.
        const unsigned long code = property == "TEL"     ? read->GetTelephone(0)->GetType()
                                   : property == "EMAIL" ? read->GetEmail(0)->GetType()
                                                         : read->GetAddress(0)->GetType();
        EXPECT_EQ(code, test.code);
        for (const vcard::Version version : kVersions) {
            const QByteArray written = vcard::WriteContact(*read, version);
            SCOPED_TRACE(written.toStdString());
            QList<CardLine> entries;
            for (const CardLine& l : Lines(written)) {
                if (l.name == property)
                    entries << l;
            }
            // Exactly one line of the entry's kind may be written.
            ASSERT_EQ(entries.size(), 1);
            QSet<QString> expected = test.types;
            // In 4.0, INTERNET is not written, PREF moves to PREF=1 and type names are written in
            // lower case.
            if (version == vcard::Version::k40) {
                expected.remove("INTERNET");  // 3.0's only
                if (expected.remove("PREF"))
                    EXPECT_TRUE(entries[0].head.contains(";PREF=1"));
                // 4.0 writes the names in lower case.
                for (const QString& param : entries[0].head.split(';')) {
                    if (param.startsWith("TYPE="))
                        EXPECT_EQ(param, "TYPE=" + param.mid(5).toLower());
                }
            }
            EXPECT_EQ(entries[0].types, expected);
            // When codeParam is set, that exact parameter must appear. When it is null, no
            // X-ZP-TYPE parameter may appear at all.
            EXPECT_EQ(entries[0].head.contains(test.codeParam ? test.codeParam : "X-ZP-TYPE"),
                      test.codeParam != nullptr);
            ExpectStable(written, version);
        }
    }
}

// A type set describes the entry as it was read: once a host gives the entry
// another code, the code's own names go out.
TEST(VCardTypes, AKeptTypeSetYieldsToAChangedCode) {
    const std::unique_ptr<CContact> read =
        ReadOne("BEGIN:VCARD\r\nVERSION:3.0\r\nN:T;Y\r\nTEL;TYPE=HOME,FAX:1\r\nEND:VCARD\r\n");
    ASSERT_EQ(read->GetTelephoneCount(), 1);
    // Setting a new code drops the HOME,FAX set that was kept from reading. The filter below would
    // also catch any X-ZP-TYPES line, so only the plain CELL line may remain.
    read->GetTelephone(0)->SetType(telephone_type::kMobile);
    const QByteArray written = vcard::WriteContact(*read, vcard::Version::k30);
    const QList<CardLine> lines = Lines(written);
    QStringList heads;
    for (const CardLine& line : lines) {
        if (line.head.contains("TEL") || line.head.contains("X-ZP-TYPES"))
            heads << line.head;
    }
    EXPECT_EQ(heads, QStringList{"TEL;TYPE=CELL"});
}

}  // namespace
