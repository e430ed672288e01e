// The vCard reader on what phones and desktop programs write: one table row
// per case, each with its input and what the contact must hold.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <functional>

#include <ZPDataMgr.h>

namespace {

// Converts a CString to QString so EXPECT_EQ can compare the values and print them readably when a
// check fails.
QString Q(const CString& text) {
    return text.ToQString();
}

// One parameterised case. The name becomes the gtest test suffix through the INSTANTIATE lambda,
// so it may hold only letters, digits and underscores. The check runs on the single contact the
// input must give.
struct ReadCase {
    const char* name;
    QByteArray input;
    std::function<void(const CContact&)> check;
};

// The body must end in its own CRLF, because nothing is inserted before END. An empty version
// leaves out the VERSION line entirely. For example, Card("3.0", "N:X;Y\r\n") gives
// "BEGIN:VCARD\r\nVERSION:3.0\r\nN:X;Y\r\nEND:VCARD\r\n".
QByteArray Card(const QByteArray& version, const QByteArray& body) {
    QByteArray card = "BEGIN:VCARD\r\n";
    if (!version.isEmpty())
        card += "VERSION:" + version + "\r\n";
    return card + body + "END:VCARD\r\n";
}

// An ASSERT inside a check lambda returns from the lambda only, so it skips that case's remaining
// checks while the test itself still finishes.
const ReadCase kReadCases[] = {
    {"QuotedPrintableSoftBreakInsideUtf8",
     // "Müller" with the soft break between the two bytes of the u umlaut.
     Card("2.1", "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=\r\n=BCller;Zo=C3=AB;;;\r\n"),
     [](const CContact& c) {
         // The soft break "=\r\n" has to be removed before the bytes are decoded as UTF-8. Only
         // then do C3 and BC join into one character; decoding each physical line on its own would
         // cut the umlaut in half.
         EXPECT_EQ(Q(c.name.family), QString::fromUtf8("Müller"));
         EXPECT_EQ(Q(c.name.given), QString::fromUtf8("Zoë"));
     }},
    {"QuotedPrintableNoteOverSeveralLines",
     Card("2.1",
          "N:Doe;John\r\nNOTE;ENCODING=QUOTED-PRINTABLE:first line=0D=0Asecond =\r\nline\r\n"),
     [](const CContact& c) {
         // "=0D=0A" decodes to a real CRLF that stays inside the note, while the soft break joins
         // "second " and "line" with nothing between them.
         ASSERT_EQ(c.GetCommentCount(), 1);
         EXPECT_EQ(Q(c.GetComment(0)), QString("first line\r\nsecond line"));
     }},
    {"Iso88591Charset",
     Card("2.1", "N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=F6rg\r\n"),
     [](const CContact& c) {
         // The CHARSET parameter picks the single-byte decoder, which is applied after
         // quoted-printable decoding has turned the hex pairs into raw bytes.
         EXPECT_EQ(Q(c.name.family), QString::fromUtf8("Müller"));
         EXPECT_EQ(Q(c.name.given), QString::fromUtf8("Jörg"));
     }},
    {"Windows1251Charset",
     Card("2.1", "N;CHARSET=WINDOWS-1251:\xCF\xE5\xF2\xF0\xEE\xE2;\xC8\xE2\xE0\xED\r\n"),
     [](const CContact& c) {
         // With no ENCODING, the raw 8-bit bytes of the value are decoded with the named charset.
         EXPECT_EQ(Q(c.name.family), QString::fromUtf8("Петров"));
         EXPECT_EQ(Q(c.name.given), QString::fromUtf8("Иван"));
     }},
    {"Iso88597Charset", Card("2.1", "N;CHARSET=ISO-8859-7:\xCC\xDC\xF1\xE8\xE1\r\n"),
     [](const CContact& c) { EXPECT_EQ(Q(c.name.family), QString::fromUtf8("Μάρθα")); }},
    {"NoCharsetAndNotUtf8ReadAsWindows1252", Card("2.1", "N:Mu\xDF\x65;Ren\xE9\r\n"),
     [](const CContact& c) {
         // These bytes are not valid UTF-8 and no CHARSET is given, so the reader falls back to
         // Windows-1252.
         EXPECT_EQ(Q(c.name.family), QString::fromUtf8("Muße"));
         EXPECT_EQ(Q(c.name.given), QString::fromUtf8("René"));
     }},
    {"BareTypeParameters",
     Card("2.1",
          "N:Doe;John\r\nTEL;WORK;VOICE:+1 555 0100\r\nTEL;CELL;PREF:+1 555 0101\r\n"
          "TEL;HOME:+1 555 0102\r\nEMAIL;INTERNET;WORK:j@work.example\r\n"),
     [](const CContact& c) {
         // Bare 2.1 parameters act as type names. VOICE changes nothing, PREF sets is_default, and
         // telephones keep their order in the card.
         ASSERT_EQ(c.GetTelephoneCount(), 3);
         EXPECT_EQ(c.GetTelephone(0)->GetType(), telephone_type::kWork);
         EXPECT_FALSE(c.GetTelephone(0)->is_default);
         EXPECT_EQ(c.GetTelephone(1)->GetType(), telephone_type::kMobile);
         EXPECT_TRUE(c.GetTelephone(1)->is_default);
         EXPECT_EQ(c.GetTelephone(2)->GetType(), telephone_type::kHome);
         ASSERT_EQ(c.GetEmailCount(), 1);
         // Email types use the telephone_type codes as well. INTERNET adds nothing, so WORK alone
         // decides the code.
         EXPECT_EQ(c.GetEmail(0)->GetType(), telephone_type::kWork);
     }},
    {"TypeListsOf30And40",
     Card("4.0",
          "FN:Jane\r\nTEL;TYPE=\"cell,voice\";PREF=1:tel:+44 20 7946 0000\r\n"
          "TEL;TYPE=work;TYPE=voice:+44 20 7946 0001\r\n"),
     [](const CContact& c) {
         // Both the quoted comma list and the repeated TYPE parameters are read. PREF=1 marks the
         // default number, and the "tel:" prefix is stripped from the number.
         ASSERT_EQ(c.GetTelephoneCount(), 2);
         EXPECT_EQ(Q(c.GetTelephone(0)->GetNumber()), QString("+44 20 7946 0000"));
         EXPECT_EQ(c.GetTelephone(0)->GetType(), telephone_type::kMobile);
         EXPECT_TRUE(c.GetTelephone(0)->is_default);
         EXPECT_EQ(c.GetTelephone(1)->GetType(), telephone_type::kWork);
         EXPECT_EQ(Q(c.name.given), QString("Jane"));  // FN alone gives the name
     }},
    {"FoldingWithLfOnly", "BEGIN:VCARD\nVERSION:3.0\nN:Long;Na\n me\nNOTE:a\n\tb\nEND:VCARD\n",
     [](const CContact& c) {
         // Each continuation line loses exactly one leading space or tab and is joined with
         // nothing inserted: "Na" + "me" gives "Name", and "a" + "b" gives "ab".
         EXPECT_EQ(Q(c.name.given), QString("Name"));
         EXPECT_EQ(Q(c.GetComment(0)), QString("ab"));
     }},
    {"CrCrLfLineEnds",
     "BEGIN:VCARD\r\r\nVERSION:2.1\r\r\nN:Nokia;Old\r\r\nTEL;CELL:123\r\r\nEND:VCARD\r\r\n",
     [](const CContact& c) {
         // The doubled CR before each LF must not end up in any value, so the family name reads
         // "Nokia" and the number reads "123".
         EXPECT_EQ(Q(c.name.family), QString("Nokia"));
         ASSERT_EQ(c.GetTelephoneCount(), 1);
         EXPECT_EQ(Q(c.GetTelephone(0)->GetNumber()), QString("123"));
     }},
    {"Base64PhotoOf21FoldedWithoutMarkers",
     Card("2.1",
          "N:Pic;Ture\r\nPHOTO;ENCODING=BASE64;TYPE=JPEG:\r\n /9j/4AAQSkZJRgABAQ\r\n "
          "EASABIAAD\r\n\r\n"),
     [](const CContact& c) {
         // The base64 continues on space-led lines and ends at the blank line. The pieces join
         // without spaces, and TYPE=JPEG becomes the lower-case media type of the data URI.
         EXPECT_EQ(Q(c.photo), QString("data:image/jpeg;base64,/9j/4AAQSkZJRgABAQEASABIAAD"));
     }},
    {"Base64PhotoOf30", Card("3.0", "N:Pic;Ture\r\nPHOTO;ENCODING=b;TYPE=PNG:iVBORw0KGgo=\r\n"),
     [](const CContact& c) {
         // In 3.0, ENCODING=b marks base64. The padding "=" stays in the stored data URI.
         EXPECT_EQ(Q(c.photo), QString("data:image/png;base64,iVBORw0KGgo="));
     }},
    {"DataUriPhotoOf40", Card("4.0", "N:Pic;Ture\r\nPHOTO:data:image/gif;base64,R0lGOD==\r\n"),
     [](const CContact& c) { EXPECT_EQ(Q(c.photo), QString("data:image/gif;base64,R0lGOD==")); }},
    {"Escapes", Card("3.0", "N:O\\;Brien;A\\,B;;;\r\nNOTE:a\\, b\\; c\\\\ d\\ne\\Nf\r\n"),
     [](const CContact& c) {
         // In N, "\;" and "\," are literal characters, not field separators. In NOTE, both "\n"
         // and "\N" become a newline and "\\" becomes one backslash.
         EXPECT_EQ(Q(c.name.family), QString("O;Brien"));
         EXPECT_EQ(Q(c.name.given), QString("A,B"));
         EXPECT_EQ(Q(c.GetComment(0)), QString("a, b; c\\ d\ne\nf"));
     }},
    {"GroupedPropertiesAndLabelsKept",
     Card("3.0",
          "N:Apple;Ann\r\nitem1.TEL:+1 555 1234\r\nitem1.X-ABLabel:Boat\r\n"
          "item2.ORG:Acme;R&D\r\nitem2.TITLE:Chief\r\n"),
     [](const CContact& c) {
         // The "item1." group prefix does not stop TEL from being read as an ordinary telephone.
         ASSERT_EQ(c.GetTelephoneCount(), 1);
         EXPECT_EQ(Q(c.GetTelephone(0)->GetNumber()), QString("+1 555 1234"));
         ASSERT_EQ(c.GetOrganizationCount(), 1);
         EXPECT_EQ(Q(c.GetOrganization(0)->org_name), QString("Acme"));
         EXPECT_EQ(Q(c.GetOrganization(0)->org_position), QString("Chief"));
         // "Acme;R&D" splits into org_name and one extra unit, and the TITLE in the same group
         // fills org_position.
         ASSERT_EQ(c.GetOrganization(0)->org_additional.GetSize(), 1);
         // Only the label becomes an x-item. Its group prefix is dropped and its property name is
         // upper-cased.
         ASSERT_EQ(c.GetXItemCount(), 1);
         // The label names the number it was grouped with.
         EXPECT_EQ(Q(c.GetXItem(0)->name).toStdString(),
                   "X-ABLABEL;X-ZP-ENTRY=\"TEL:+1 555 1234\"");
         EXPECT_EQ(Q(c.GetXItem(0)->value), QString("Boat"));
     }},
    {"EveryOrganizationUnit",
     Card("3.0", "N:X;Y\r\nORG:Company;Dept;Team\\; B\r\nitem3.ORG:Club;Board\r\n"),
     [](const CContact& c) {
         // Two ORG lines give two organizations. The escaped "\;" stays inside the third unit of
         // the ungrouped one rather than starting a fourth.
         ASSERT_EQ(c.GetOrganizationCount(), 2);
         const COrganization* company = c.GetOrganization(1);  // grouped ones come first
         EXPECT_EQ(Q(company->org_name), QString("Company"));
         ASSERT_EQ(company->org_additional.GetSize(), 2);
         EXPECT_EQ(Q(company->org_additional[0]), QString("Dept"));
         EXPECT_EQ(Q(company->org_additional[1]), QString("Team; B"));
         // The grouped item3 organization has "Club" as its name and "Board" as its only extra
         // unit.
         ASSERT_EQ(c.GetOrganization(0)->org_additional.GetSize(), 1);
         EXPECT_EQ(Q(c.GetOrganization(0)->org_additional[0]), QString("Board"));
     }},
    {"UngroupedOrgTakesTheTitle", Card("3.0", "N:X;Y\r\nORG:Acme\r\nTITLE:Boss\r\n"),
     [](const CContact& c) {
         // An ungrouped ORG still takes the card's TITLE as its position, and the contact's
         // org_title gets it too.
         ASSERT_EQ(c.GetOrganizationCount(), 1);
         EXPECT_EQ(Q(c.GetOrganization(0)->org_position), QString("Boss"));
         EXPECT_EQ(Q(c.org_title), QString("Boss"));
     }},
    {"UnknownPropertyKept", Card("3.0", "N:X;Y\r\nX-CUSTOM;TYPE=foo:bar\\, baz\r\n"),
     [](const CContact& c) {
         // An unknown property keeps its parameters as part of the name, and its value is stored
         // still escaped. Unlike NOTE, "\," is not decoded here.
         ASSERT_EQ(c.GetXItemCount(), 1);
         EXPECT_EQ(Q(c.GetXItem(0)->name), QString("X-CUSTOM;TYPE=foo"));
         EXPECT_EQ(Q(c.GetXItem(0)->value), QString("bar\\, baz"));
     }},
    {"CardWithoutVersion", Card("", "N:Nover;Sion\r\nEMAIL:n@example.org\r\n"),
     [](const CContact& c) {
         // A card with no VERSION line is still read.
         EXPECT_EQ(Q(c.name.family), QString("Nover"));
         ASSERT_EQ(c.GetEmailCount(), 1);
     }},
    {"NicknameListsAndCategories",
     Card("3.0", "N:X;Y\r\nNICKNAME:Bob,Bobby\r\nCATEGORIES:Work,Friends\\, close\r\n"),
     [](const CContact& c) {
         // NICKNAME and CATEGORIES split at unescaped commas only, so "Friends\, close" stays one
         // group.
         ASSERT_EQ(c.GetNicknameCount(), 2);
         EXPECT_EQ(Q(c.GetNickname(1)), QString("Bobby"));
         ASSERT_EQ(c.GetGroupCount(), 2);
         // GetGroup fills an out parameter instead of returning the text.
         CString group;
         c.GetGroup(1, group);
         EXPECT_EQ(Q(group), QString("Friends, close"));
     }},
    {"AddressAndUrl",
     Card("3.0",
          "N:X;Y\r\nADR;TYPE=WORK:PO 1;Floor 2;1 Main St;Springfield;IL;62701;USA\r\n"
          "URL;TYPE=HOME:https://example.org/a,b\r\nUID:urn:uuid:1234\r\n"),
     [](const CContact& c) {
         // The seven ADR fields map in order: post office, extended address, street, locality,
         // region, postal code, country.
         ASSERT_EQ(c.GetAddressCount(), 1);
         const CPostalAddress* a = c.GetAddress(0);
         EXPECT_EQ(a->GetType(), telephone_type::kWork);
         EXPECT_EQ(Q(a->post_office), QString("PO 1"));
         EXPECT_EQ(Q(a->extended_address), QString("Floor 2"));
         EXPECT_EQ(Q(a->street), QString("1 Main St"));
         EXPECT_EQ(Q(a->locality), QString("Springfield"));
         EXPECT_EQ(Q(a->region), QString("IL"));
         EXPECT_EQ(Q(a->postal_code), QString("62701"));
         EXPECT_EQ(Q(a->country), QString("USA"));
         ASSERT_EQ(c.GetURLCount(), 1);
         // URL values are not split at commas. UID keeps everything after the first colon,
         // including the colons of "urn:uuid:".
         EXPECT_EQ(Q(c.GetURL(0)->GetURL()), QString("https://example.org/a,b"));
         EXPECT_EQ(c.GetURL(0)->GetType(), telephone_type::kHome);
         EXPECT_EQ(Q(c.obj_uid), QString("urn:uuid:1234"));
     }},
};

// The fixture is empty; TestWithParam only supplies GetParam.
class VCardRead : public ::testing::TestWithParam<ReadCase> {};

// Every case must read with no file error and exactly one card that has a contact. If the contact
// is null, the card's own error text is printed.
TEST_P(VCardRead, GivesTheContact) {
    const vcard::ReadFile file = vcard::ReadContacts(GetParam().input);
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    ASSERT_EQ(file.cards.size(), 1u);
    ASSERT_NE(file.cards[0].contact, nullptr) << file.cards[0].error.toStdString();
    // The check runs only after every assertion above has passed, so dereferencing the contact is
    // valid.
    GetParam().check(*file.cards[0].contact);
}

// The lambda turns each case's name into the test's suffix, for example
// Cases/VCardRead.GivesTheContact/Escapes.
INSTANTIATE_TEST_SUITE_P(Cases, VCardRead, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Birthdays without a year in each spelling in use, and with one.
struct DateCase {
    // line is a whole BDAY property line without its CRLF. The year field holds kYearlessYear
    // wherever the birthday is given without a year.
    const char* line;
    int year, month, day;
};
// When X-APPLE-OMIT-YEAR names the date's own year, the year read is kYearlessYear rather than
// 1604. Because 29 February must survive, kYearlessYear has to be a year that has that day. A time
// part and the basic or extended spelling do not change the date.
const DateCase kDateCases[] = {
    {"BDAY:--0415", vcard::kYearlessYear, 4, 15},
    {"BDAY:--04-15", vcard::kYearlessYear, 4, 15},
    {"BDAY;X-APPLE-OMIT-YEAR=1604:1604-04-15", vcard::kYearlessYear, 4, 15},
    {"BDAY;X-APPLE-OMIT-YEAR=1604;VALUE=date:1604-02-29", vcard::kYearlessYear, 2, 29},
    {"BDAY:1980-04-15", 1980, 4, 15},
    {"BDAY:19800415", 1980, 4, 15},
    {"BDAY:1980-04-15T00:00:00Z", 1980, 4, 15},
    {"BDAY;VALUE=date:19800415", 1980, 4, 15},
};

// A plain loop rather than parameters. The first failing ASSERT ends the whole test, and the
// streamed line shows which spelling failed.
TEST(VCardDates, BirthdaysWithAndWithoutYear) {
    for (const DateCase& date : kDateCases) {
        // Each date comes with an N line so that the card can become a contact, which a card
        // without one does not (see the note-only card below).
        const vcard::ReadFile file =
            vcard::ReadContacts(Card("3.0", QByteArray("N:X;Y\r\n") + date.line + "\r\n"));
        ASSERT_EQ(file.cards.size(), 1u) << date.line;
        ASSERT_NE(file.cards[0].contact, nullptr) << date.line;
        const CContact& c = *file.cards[0].contact;
        ASSERT_EQ(c.GetContactEventCount(), 1) << date.line;
        const COleDateTime& d = c.GetContactEvent(0)->event_date;
        EXPECT_EQ(c.GetContactEvent(0)->event_type, CContactEvent::kBirthday) << date.line;
        EXPECT_EQ(d.GetYear(), date.year) << date.line;
        EXPECT_EQ(d.GetMonth(), date.month) << date.line;
        EXPECT_EQ(d.GetDay(), date.day) << date.line;
    }
}

// A card that cannot become a contact fails only itself, not the file.
TEST(VCardFiles, SeveralCardsAndOneThatCannotBeAContact) {
    const QByteArray data = Card("2.1", "N:One;A\r\n") + Card("3.0", "N:Two;B\r\n") +
                            Card("3.0", "NOTE:only a note\r\n") + Card("4.0", "FN:Three\r\n");
    const vcard::ReadFile file = vcard::ReadContacts(data);
    ASSERT_TRUE(file.error.isEmpty());
    ASSERT_EQ(file.cards.size(), 4u);
    EXPECT_EQ(Q(file.cards[0].contact->name.family), QString("One"));
    EXPECT_EQ(Q(file.cards[1].contact->name.family), QString("Two"));
    EXPECT_EQ(file.cards[2].contact, nullptr);
    EXPECT_EQ(file.cards[2].line, 9);
    EXPECT_FALSE(file.cards[2].error.isEmpty());
    EXPECT_EQ(Q(file.cards[3].contact->name.given), QString("Three"));
}

// These errors apply to the whole file. Even the truncated input, whose first card is complete,
// must give no cards at all.
TEST(VCardFiles, AFileThatIsNotWholeIsRefused) {
    const struct {
        const char* name;
        QByteArray data;
    } kBroken[] = {
        {"truncated", Card("3.0", "N:One;A\r\n") + "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Tw"},
        {"no card", "hello world\r\n"},
        {"binary", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"card inside a card", "BEGIN:VCARD\r\nN:A;B\r\nBEGIN:VCARD\r\nEND:VCARD\r\n"},
    };
    // The binary input is built with an explicit length of 16 because the literal holds NUL bytes.
    // The last input opens a second BEGIN before the first END.
    for (const auto& broken : kBroken) {
        const vcard::ReadFile file = vcard::ReadContacts(broken.data);
        EXPECT_FALSE(file.error.isEmpty()) << broken.name;
        EXPECT_TRUE(file.cards.empty()) << broken.name;
    }
}

// "=3D" decodes to "=", "=\r\n" is dropped, and hex pairs become bytes. A trailing lone "=" is
// dropped, and "=zz" loses its "=" but keeps "zz".
TEST(VCardFiles, QuotedPrintableDecoding) {
    EXPECT_EQ(vcard::DecodeQuotedPrintable("a=3Db=\r\nc=C3=A9"), QByteArray("a=bc\xC3\xA9"));
    EXPECT_EQ(vcard::DecodeQuotedPrintable("trailing="), QByteArray("trailing"));
    EXPECT_EQ(vcard::DecodeQuotedPrintable("=zz"), QByteArray("zz"));
}

}  // namespace
