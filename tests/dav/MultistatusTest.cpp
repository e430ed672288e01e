// The WebDAV XML the sync reads and writes, on answers in the forms the RFCs
// show (RFC 6578 section 6.1, RFC 4918 section 9.1) and the ones real servers
// give (prefixes of their own, percent-encoded hrefs).
#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include "dav/Http.h"
#include "dav/Multistatus.h"

namespace {

// Three responses: an href with scheme and host, which must come out as a bare path; a
// percent-encoded href holding one 200 propstat and one 404 propstat; and a response with only a
// status and no propstat, the form a removed member takes.
TEST(Multistatus, ASyncCollectionAnswerGivesChangedAndRemovedMembersAndTheToken) {
    const QByteArray answer = R"(<?xml version="1.0" encoding="utf-8" ?>
<D:multistatus xmlns:D="DAV:">
  <D:response>
    <D:href>http://example.com/home/cyrus/calendars/myevents/test.ics</D:href>
    <D:propstat>
      <D:prop><D:getetag>"00001-abcd1"</D:getetag></D:prop>
      <D:status>HTTP/1.1 200 OK</D:status>
    </D:propstat>
  </D:response>
  <D:response>
    <D:href>/home/cyrus/calendars/myevents/a%20b.ics</D:href>
    <D:propstat>
      <D:prop><D:getetag>"00002-abcd1"</D:getetag><D:nothing/></D:prop>
      <D:status>HTTP/1.1 200 OK</D:status>
    </D:propstat>
    <D:propstat>
      <D:prop><D:getcontenttype/></D:prop>
      <D:status>HTTP/1.1 404 Not Found</D:status>
    </D:propstat>
  </D:response>
  <D:response>
    <D:href>/home/cyrus/calendars/myevents/test2.ics</D:href>
    <D:status>HTTP/1.1 404 Not Found</D:status>
  </D:response>
  <D:sync-token>http://example.com/ns/sync/1234</D:sync-token>
</D:multistatus>)";
    const dav::Multistatus parsed = dav::ParseMultistatus(answer);
    // ASSERT rather than EXPECT, so that a parse error stops the test before the responses are
    // indexed.
    ASSERT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString();
    EXPECT_EQ(parsed.syncToken, "http://example.com/ns/sync/1234");
    // The count is checked with ASSERT because the lines below index responses[0] to responses[2].
    ASSERT_EQ(parsed.responses.size(), 3u);
    EXPECT_EQ(parsed.responses[0].path, "/home/cyrus/calendars/myevents/test.ics");
    // The etag keeps its surrounding double quotes as part of the value.
    EXPECT_EQ(parsed.responses[0].Prop("getetag"), "\"00001-abcd1\"");
    // The %20 in the href decodes to a space in the path.
    EXPECT_EQ(parsed.responses[1].path, "/home/cyrus/calendars/myevents/a b.ics");
    // getcontenttype appears only inside the 404 propstat, so it must count as absent even though
    // its element is in the answer.
    EXPECT_FALSE(parsed.responses[1].Has("getcontenttype")) << "a 404 propstat gives nothing";
    // With no propstat, the status comes from the response's own status line.
    EXPECT_EQ(parsed.responses[2].status, 404);
    EXPECT_FALSE(parsed.responses[2].Has("getetag"));
}

// Here DAV: is the default namespace with no prefix, and CalDAV and CardDAV use prefixes of their
// own.
TEST(Multistatus, HrefPropertiesResourceTypesAndComponentSetsAreRead) {
    const QByteArray answer = R"(<multistatus xmlns="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav"
 xmlns:CR="urn:ietf:params:xml:ns:carddav"><response><href>/anna/</href><propstat><prop>
<current-user-principal><href>/principals/anna/</href></current-user-principal>
<CR:addressbook-home-set><href>/anna/</href></CR:addressbook-home-set>
<resourcetype><collection/><C:calendar/></resourcetype>
<C:supported-calendar-component-set><C:comp name="VEVENT"/><C:comp name="VTODO"/>
</C:supported-calendar-component-set>
<C:calendar-data>BEGIN:VCALENDAR&#13;
END:VCALENDAR&#13;
</C:calendar-data></prop><status>HTTP/1.1 200 OK</status></propstat></response></multistatus>)";
    const dav::Multistatus parsed = dav::ParseMultistatus(answer);
    // If the count is wrong, the parser's error text is printed to show why.
    ASSERT_EQ(parsed.responses.size(), 1u) << parsed.error.toStdString();
    const dav::ResourceProps& r = parsed.responses[0];
    // A property whose value is an href yields the text of that inner href.
    EXPECT_EQ(r.Prop("current-user-principal"), "/principals/anna/");
    EXPECT_EQ(r.Prop("addressbook-home-set"), "/anna/");
    // resourcetype holds collection and calendar, so calendar matches and addressbook does not.
    EXPECT_TRUE(r.IsOfType("calendar"));
    EXPECT_FALSE(r.IsOfType("addressbook"));
    // The comp names are joined by a single space in document order, so VEVENT then VTODO gives
    // "VEVENT VTODO".
    EXPECT_EQ(r.Prop("supported-calendar-component-set"), "VEVENT VTODO");
    // Each &#13; reference becomes a CR, and the literal newline after it is kept, so every line
    // ends in CRLF.
    EXPECT_EQ(r.Prop("calendar-data"), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
}

// An empty body, an HTML login page, a multistatus cut off inside its first response, vCard text,
// and a multistatus in a namespace other than DAV: must each give an error and no responses.
TEST(Multistatus, AnythingButAMultistatusIsRefused) {
    for (const QByteArray& body :
         {QByteArray(), QByteArray("<html><body>Login</body></html>"),
          QByteArray("<multistatus xmlns=\"DAV:\"><response><href>/a</href>"),
          QByteArray("BEGIN:VCARD\r\nEND:VCARD\r\n"),
          QByteArray("<multistatus xmlns=\"urn:other\"></multistatus>")}) {
        const dav::Multistatus parsed = dav::ParseMultistatus(body);
        EXPECT_FALSE(parsed.error.isEmpty()) << body.toStdString();
        EXPECT_TRUE(parsed.responses.empty()) << body.toStdString();
    }
}

// What we send is well-formed XML in the protocol's namespaces, and a path
// with spaces or non-ASCII letters travels percent-encoded.
TEST(Multistatus, RequestBodiesAreWellFormedAndCarryTheirHrefsEncoded) {
    const QByteArray multiget = dav::body::Multiget(
        true,
        {QStringLiteral("/anna/contacts/a b.vcf"), QStringLiteral("/anna/contacts/Jürgen.vcf")});
    EXPECT_TRUE(multiget.contains("urn:ietf:params:xml:ns:carddav"));
    EXPECT_TRUE(multiget.contains("addressbook-multiget"));
    EXPECT_TRUE(multiget.contains("/anna/contacts/a%20b.vcf"));
    // ü is the two UTF-8 bytes C3 BC, and each byte is percent-encoded.
    EXPECT_TRUE(multiget.contains("/anna/contacts/J%C3%BCrgen.vcf"));
    // A token containing &, < and > has to be escaped as entities in the element text.
    EXPECT_TRUE(dav::body::SyncCollection("tok&<en>").contains("tok&amp;&lt;en&gt;"));
    for (const QByteArray& body :
         {multiget, dav::body::Multiget(false, {"/c/x.ics"}), dav::body::SyncCollection({}),
          dav::body::Propfind({"getetag", "calendar-home-set"}),
          dav::body::MakeAddressBook("Contacts & more"), dav::body::MakeCalendar("Calendar")}) {
        // Reading each body to its end with QXmlStreamReader sets hasError on any well-formedness
        // fault, including in the empty-token SyncCollection body.
        QXmlStreamReader xml(body);
        while (!xml.atEnd()) xml.readNext();
        EXPECT_FALSE(xml.hasError()) << body.toStdString();
    }
}

// RefusalFor returns an empty string when the URL is accepted and a non-empty reason otherwise.
TEST(Http, PlainHttpIsAcceptedOnlyForThisMachine) {
    struct Case {
        const char* url;
        bool accepted;
    };
    for (const Case& c :
         {Case{"http://127.0.0.1:5232/", true}, Case{"http://localhost/dav/", true},
          Case{"http://[::1]:8080/", true}, Case{"http://127.8.9.1/", true},
          Case{"https://dav.example.org/", true}, Case{"http://dav.example.org/", false},
          Case{"http://10.0.0.5/", false}, Case{"http://localhost.example.org/", false},
          Case{"ftp://127.0.0.1/", false}, Case{"dav.example.org", false}}) {
        EXPECT_EQ(dav::Http::RefusalFor(QUrl(QString::fromLatin1(c.url))).isEmpty(), c.accepted)
            << c.url;
    }
}

}  // namespace
