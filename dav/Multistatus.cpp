/*
 * Reads and writes the WebDAV XML of the sync. ParseMultistatus walks the reader token by token
 * with a stack of open element names. It collects each response's href, status and the properties
 * of its propstats with status 200, and ReadProperty flattens each property into one string.
 * DecodedPath turns hrefs into the percent-decoded paths the mapping keys on, and WithPath builds
 * request URLs from them again. The body functions build requests through Document, which declares
 * the three namespaces on the root and lets a lambda fill it, with Props taking each property's
 * namespace from NamespaceOf.
 */
#include "dav/Multistatus.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace dav {

namespace {

const QString kDav = QStringLiteral("DAV:");
const QString kCalDav = QStringLiteral("urn:ietf:params:xml:ns:caldav");
const QString kCardDav = QStringLiteral("urn:ietf:params:xml:ns:carddav");

// The namespace of each property this client asks for.
QString NamespaceOf(const QString& name) {
    // Any name not listed here, known or not, is written in the DAV: namespace.
    if (name == QLatin1String("calendar-home-set") ||
        name == QLatin1String("supported-calendar-component-set") ||
        name == QLatin1String("calendar-data"))
        return kCalDav;
    if (name == QLatin1String("addressbook-home-set") || name == QLatin1String("address-data"))
        return kCardDav;
    return kDav;
}

// Takes the second word after collapsing whitespace: "HTTP/1.1 404 Not Found" gives 404, while a
// one-word line or a non-numeric code gives 0.
int StatusOf(const QString& line) {
    // "HTTP/1.1 404 Not Found"
    const QStringList parts = line.simplified().split(QLatin1Char(' '));
    return parts.size() >= 2 ? parts[1].toInt() : 0;
}

// Reads the property element the reader stands on, up to its end.
QString ReadProperty(QXmlStreamReader& xml) {
    // depth counts open elements with the property itself as 1, so depth 2 means a direct child.
    const QString name = xml.name().toString();
    QStringList children;
    QString text;
    QString firstHref;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QString child = xml.name().toString();
            if (child == QLatin1String("href") && firstHref.isEmpty()) {
                // readElementText consumes the href's end element, so depth is lowered here
                // instead of at an EndElement token.
                firstHref = xml.readElementText();
                --depth;
            } else if (child == QLatin1String("comp")) {
                // Component names come from the name attribute at any depth, e.g. <comp
                // name="VEVENT"/> adds VEVENT.
                children << xml.attributes().value(QLatin1String("name")).toString();
            } else if (depth == 2) {
                // Direct children contribute their local names: <collection/><addressbook/> inside
                // resourcetype gives "collection addressbook".
                children << child;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::Characters && depth == 1) {
            // Only text directly inside the property is kept; it may arrive in several chunks,
            // hence the appending.
            text += xml.text();
        }
    }
    // An href takes precedence over children and text.
    if (!firstHref.isEmpty())
        return DecodedPath(firstHref.trimmed());
    if (name == QLatin1String("resourcetype") ||
        name == QLatin1String("supported-calendar-component-set"))
        return children.join(QLatin1Char(' '));
    // Any other property yields its direct text, untrimmed.
    return text;
}

}  // namespace

bool ResourceProps::IsOfType(const QString& type) const {
    return Prop(QStringLiteral("resourcetype")).split(QLatin1Char(' ')).contains(type);
}

QString DecodedPath(const QString& href) {
    // Both a bare path and an absolute URL reduce to the decoded path: "/u/a%20b.vcf" gives "/u/a
    // b.vcf".
    return QUrl(href.trimmed()).path(QUrl::FullyDecoded);
}

QUrl WithPath(const QUrl& base, const QString& path) {
    QUrl url = base;
    // The path is given decoded and QUrl encodes it; query and fragment of base are dropped.
    url.setPath(path, QUrl::DecodedMode);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

Multistatus ParseMultistatus(const QByteArray& body) {
    Multistatus result;
    QXmlStreamReader xml(body);
    bool sawRoot = false;
    ResourceProps current;
    QHash<QString, QString> pending;  // the props of the propstat being read
    int propstatStatus = 0;
    // Holds local names only, so elements below the root match by name whatever their namespace.
    QStringList stack;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = xml.name().toString();
            const QString parent = stack.isEmpty() ? QString() : stack.last();
            // The first start element must be multistatus in DAV:, or parsing stops with an error.
            if (stack.isEmpty()) {
                if (name != QLatin1String("multistatus") || xml.namespaceUri() != kDav) {
                    result.error = QStringLiteral("the answer is not a WebDAV multistatus");
                    return result;
                }
                sawRoot = true;
            } else if (parent == QLatin1String("prop")) {
                // Properties are never pushed, since ReadProperty reads them to their end.
                pending.insert(name, ReadProperty(xml));
                continue;  // ReadProperty consumed the end element
            } else if (parent == QLatin1String("response") && name == QLatin1String("href")) {
                current.path = DecodedPath(xml.readElementText());
                continue;
            } else if (name == QLatin1String("status") && (parent == QLatin1String("response") ||
                                                           parent == QLatin1String("propstat"))) {
                const int status = StatusOf(xml.readElementText());
                // The same element name sets the response's status or the current propstat's,
                // depending on its parent.
                if (parent == QLatin1String("response"))
                    current.status = status;
                else
                    propstatStatus = status;
                continue;
            } else if (parent == QLatin1String("multistatus") &&
                       name == QLatin1String("sync-token")) {
                result.syncToken = xml.readElementText().trimmed();
                continue;
            }
            // Any other element is pushed, so unknown elements are walked through and then popped.
            stack << name;
            if (name == QLatin1String("response"))
                current = ResourceProps();
            else if (name == QLatin1String("propstat")) {
                pending.clear();
                propstatStatus = 0;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QString name = stack.isEmpty() ? QString() : stack.takeLast();
            // Only a 200 propstat is merged; a later 200 propstat overwrites properties of the
            // same name.
            if (name == QLatin1String("propstat") && propstatStatus == 200)
                current.props.insert(pending);
            else if (name == QLatin1String("response"))
                result.responses.push_back(current);
        }
    }
    // On malformed XML or a missing root every response is dropped, so callers never see a partial
    // list with no error.
    if (xml.hasError() || !sawRoot) {
        result.responses.clear();
        result.error =
            QStringLiteral("the answer is not WebDAV XML (%1)")
                .arg(xml.hasError() ? xml.errorString() : QStringLiteral("no multistatus"));
    }
    return result;
}

namespace body {

namespace {

// A document with the namespaces declared once on its root.
template <class Fill>
QByteArray Document(const QString& ns, const QString& root, Fill fill) {
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    // Declared before the root starts, so the prefixes d, c and card sit on the root element only.
    xml.writeNamespace(kDav, QStringLiteral("d"));
    xml.writeNamespace(kCalDav, QStringLiteral("c"));
    xml.writeNamespace(kCardDav, QStringLiteral("card"));
    xml.writeStartElement(ns, root);
    fill(xml);
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

void Props(QXmlStreamWriter& xml, const QStringList& names) {
    xml.writeStartElement(kDav, QStringLiteral("prop"));
    for (const QString& name : names) xml.writeEmptyElement(NamespaceOf(name), name);
    xml.writeEndElement();
}

// The <set><prop> of a new collection: its resource types and display name.
void NewCollection(QXmlStreamWriter& xml, const QString& typeNs, const QString& type,
                   const QString& displayName, bool withResourceType) {
    xml.writeStartElement(kDav, QStringLiteral("set"));
    xml.writeStartElement(kDav, QStringLiteral("prop"));
    // MakeCalendar passes false, so its body carries only the display name, while MakeAddressBook
    // lists the collection and addressbook types.
    if (withResourceType) {
        xml.writeStartElement(kDav, QStringLiteral("resourcetype"));
        xml.writeEmptyElement(kDav, QStringLiteral("collection"));
        xml.writeEmptyElement(typeNs, type);
        xml.writeEndElement();
    }
    xml.writeTextElement(kDav, QStringLiteral("displayname"), displayName);
    xml.writeEndElement();
    xml.writeEndElement();
}

}  // namespace

QByteArray Propfind(const QStringList& names) {
    return Document(kDav, QStringLiteral("propfind"),
                    [&](QXmlStreamWriter& xml) { Props(xml, names); });
}

QByteArray SyncCollection(const QString& token) {
    return Document(kDav, QStringLiteral("sync-collection"), [&](QXmlStreamWriter& xml) {
        xml.writeTextElement(kDav, QStringLiteral("sync-token"), token);
        // An empty token still writes an empty sync-token element.
        xml.writeTextElement(kDav, QStringLiteral("sync-level"), QStringLiteral("1"));
        Props(xml, {QStringLiteral("getetag")});
    });
}

QByteArray Multiget(bool contacts, const QStringList& paths) {
    const QString ns = contacts ? kCardDav : kCalDav;
    const QString root =
        contacts ? QStringLiteral("addressbook-multiget") : QStringLiteral("calendar-multiget");
    return Document(ns, root, [&](QXmlStreamWriter& xml) {
        Props(xml, {QStringLiteral("getetag"),
                    contacts ? QStringLiteral("address-data") : QStringLiteral("calendar-data")});
        for (const QString& path : paths)
            xml.writeTextElement(kDav, QStringLiteral("href"),
                                 QString::fromLatin1(QUrl::toPercentEncoding(path, "/")));
    });
}

QByteArray MakeAddressBook(const QString& displayName) {
    return Document(kDav, QStringLiteral("mkcol"), [&](QXmlStreamWriter& xml) {
        NewCollection(xml, kCardDav, QStringLiteral("addressbook"), displayName, true);
    });
}

QByteArray MakeCalendar(const QString& displayName) {
    return Document(kCalDav, QStringLiteral("mkcalendar"), [&](QXmlStreamWriter& xml) {
        NewCollection(xml, kCalDav, QStringLiteral("calendar"), displayName, false);
    });
}

}  // namespace body

}  // namespace dav
