// The vCard writer: line form (CRLF, folding at 75 octets without splitting a
// UTF-8 sequence, escaping) and every field of a contact coming back through
// our own reader, in 3.0 and in 4.0.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QStringDecoder>

#include <ZPDataMgr.h>

namespace {

QString Q(const CString& text) {
    return text.ToQString();
}

// A contact with every field of the model set, in several scripts, with the
// characters that need escaping.
void FillEverything(CContact& c) {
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
    c.NewTelephone(u"+49 151 1234567", telephone_type::kMobile, true, -1);
    c.NewTelephone(u"030 123456", telephone_type::kHome, false, -1);
    c.NewTelephone(u"030 654321", telephone_type::kWork, false, -1);
    c.NewTelephone(u"030 999", telephone_type::kPair32, false, -1);
    c.NewTelephone(u"030 000", 0, false, -1);
    c.NewEmail(u"zoe@example.org", telephone_type::kHome, -1);
    c.NewEmail(u"zoe@work.example", telephone_type::kWork, -1);
    c.NewEmail(u"zoe@other.example", 77, -1);
    c.NewURL(u"https://example.org/~zoe?a=1,2;b", 0, -1);
    c.NewURL(u"https://work.example/zoe", telephone_type::kWork, -1);
    c.NewAddress(u"PO Box 7", u"Hinterhaus; 2. OG", u"Hauptstraße 1", u"Köln", u"NRW", u"50667",
                 u"Deutschland", telephone_type::kHome, -1);
    c.NewAddress(nullptr, nullptr, u"1 Main St", u"Springfield", nullptr, nullptr, u"USA", 9, -1);
    c.NewNickname(u"Zo");
    c.NewNickname(u"Zozo, the great");
    c.NewMessenger(u"xmpp:zoe@jabber.example", 3);
    c.NewMessenger(u"skype:zoe.m", 0);
    c.NewOrganization(u"Rheinwerk; GmbH", u"Engineer", u"Research", 0);
    c.NewOrganization(u"Volunteers", u"Treasurer", nullptr, 5);
    c.NewContactEvent(COleDateTimeNull(COleDateTime(1980, 4, 15, 0, 0, 0)),
                      CContactEvent::kBirthday);
    c.NewContactEvent(COleDateTimeNull(COleDateTime(vcard::kYearlessYear, 6, 1, 0, 0, 0)),
                      CContactEvent::kAnniversary);
    CContactEvent* lunar =
        c.NewContactEvent(COleDateTimeNull(COleDateTime(2001, 2, 3, 0, 0, 0)), 7);
    lunar->event_luna = 1;
    c.NewComment(u"Line one\nline two, with comma; and semicolon \\ backslash");
    c.NewComment(u"Второй комментарий — 第二");
    c.NewGroup(u"Work");
    c.NewGroup(u"Friends, close");
    c.favorite = 1;
    c.outlook_id = u"00000000ABCDEF;01";
    c.obj_uid = u"urn:uuid:6f1c2b2e-8a7d-4a57-9c1e-2f0c7b9d1a11";
    c.created_time = COleDateTime(2025, 1, 2, 3, 4, 5);
    c.modified_time = COleDateTime(2026, 6, 7, 8, 9, 10);
    c.NewXItem(u"item1.X-ABLABEL", u"Boat", 0, -1);
    c.NewXItem(u"X-CUSTOM;TYPE=foo", u"bar\\, baz", 0, -1);
}

void ExpectSameContact(const CContact& a, const CContact& b) {
    EXPECT_TRUE(a == b);  // the nine lists entry by entry, name, org_title, photo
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

class VCardRoundTrip : public ::testing::TestWithParam<vcard::Version> {};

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

INSTANTIATE_TEST_SUITE_P(Versions, VCardRoundTrip,
                         ::testing::Values(vcard::Version::k30, vcard::Version::k40),
                         [](const auto& info) {
                             return std::string(info.param == vcard::Version::k30 ? "v30" : "v40");
                         });

TEST(VCardWrite, LinesEndInCrLfAndFoldAt75OctetsOnCharacterBoundaries) {
    CContact c;
    c.name.family = u"Долгая фамилия";
    QString note;
    for (int i = 0; i < 40; ++i) note += QString::fromUtf8("ü€😀a");
    c.NewComment(CString(note));
    const QByteArray text = vcard::WriteContact(c, vcard::Version::k30);
    ASSERT_TRUE(text.endsWith("END:VCARD\r\n"));
    const QList<QByteArray> lines = text.split('\n');
    int folded = 0;
    for (const QByteArray& line : lines) {
        if (line.isEmpty())
            continue;
        ASSERT_TRUE(line.endsWith('\r')) << line.toStdString();
        const QByteArray content = line.chopped(1);
        EXPECT_LE(content.size(), 75) << content.toStdString();
        folded += content.startsWith(' ');
        // Each physical line is valid UTF-8 by itself.
        QStringDecoder utf8(QStringDecoder::Utf8);
        (void)utf8(content);
        EXPECT_FALSE(utf8.hasError()) << content.toStdString();
    }
    EXPECT_GT(folded, 3);
    const vcard::ReadFile back = vcard::ReadContacts(text);
    ASSERT_EQ(back.cards.size(), 1u);
    EXPECT_EQ(Q(back.cards[0].contact->GetComment(0)), note);
}

struct LineCase {
    const char* name;
    vcard::Version version;
    const char* expected;  // a line the card must hold
};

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

}  // namespace
