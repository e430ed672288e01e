/*
 * Converts a calendar item's attendees to and from the ORGANIZER and ATTENDEE properties of a
 * libical component. One table, kParameters, drives both directions. Write turns each non-zero
 * code into the named value at that index, or into an own X- parameter through AddOwn when the
 * code has no name. Read first looks for that own parameter with OwnCode, and otherwise matches
 * the standard value from ParameterValue against the same table. The name field is split into a CN
 * and an address on writing and joined again on reading.
 */
#include "interchange/Attendees.h"

#include <QString>

#include <cstdlib>
#include <vector>

namespace ical::attendees {

namespace {

// One attendee field carried by a standard parameter: the member it fills, the libical kind it is
// read back by, the name written, the spelling of each code by index, and the X- name used for
// codes outside that list.
struct CodedParameter {
    int CAttendee::*field;
    icalparameter_kind kind;
    const char* name;
    std::vector<const char*> values;  // by code
    const char* own;                  // the parameter of a code without a name
};

// For example, RSVP code 1 goes out as RSVP=TRUE, while status code 9 has no entry here and goes
// out as X-ZP-STATUS=9.
const CodedParameter kParameters[] = {
    {&CAttendee::expect,
     ICAL_ROLE_PARAMETER,
     "ROLE",
     {"REQ-PARTICIPANT", "OPT-PARTICIPANT", "NON-PARTICIPANT", "CHAIR"},
     "X-ZP-EXPECT"},
    {&CAttendee::status,
     ICAL_PARTSTAT_PARAMETER,
     "PARTSTAT",
     {"NEEDS-ACTION", "ACCEPTED", "DECLINED", "TENTATIVE", "DELEGATED", "COMPLETED", "IN-PROCESS"},
     "X-ZP-STATUS"},
    {&CAttendee::rsvp, ICAL_RSVP_PARAMETER, "RSVP", {"FALSE", "TRUE"}, "X-ZP-RSVP"},
};

constexpr int kAttendeeRole = 0;
constexpr int kOrganizerRole = 1;
const char* const kOwnRole = "X-ZP-ROLE";
const char* const kNoAddress = "invalid:nomail";
const QString kMailto = QStringLiteral("mailto:");

// Writes code as the value of an X- parameter called name, such as X-ZP-ROLE=2.
void AddOwn(icalproperty* property, const char* name, int code) {
    icalparameter* parameter = icalparameter_new_x(QByteArray::number(code).constData());
    icalparameter_set_xname(parameter, name);
    icalproperty_add_parameter(property, parameter);
}

// The value of an own parameter; false when the property has none.
bool OwnCode(icalproperty* property, const char* name, int& code) {
    for (icalparameter* p = icalproperty_get_first_parameter(property, ICAL_X_PARAMETER);
         p != nullptr; p = icalproperty_get_next_parameter(property, ICAL_X_PARAMETER)) {
        // The X- name is matched without regard to case; a value that is not a number reads as 0.
        if (qstricmp(icalparameter_get_xname(p), name) == 0) {
            code = QByteArray(icalparameter_get_xvalue(p)).toInt();
            return true;
        }
    }
    return false;
}

// The value of a standard parameter as written ("CHAIR"); empty without one.
QByteArray ParameterValue(icalproperty* property, icalparameter_kind kind) {
    icalparameter* parameter = icalproperty_get_first_parameter(property, kind);
    if (parameter == nullptr)
        return QByteArray();
    // The parameter is serialised as NAME=value, so its value is the text after the first '='.
    // Uppercasing lets a lowercase value such as chair still match the table.
    char* text = icalparameter_as_ical_string_r(parameter);
    const QByteArray written(text);
    free(text);
    return written.mid(written.indexOf('=') + 1).trimmed().toUpper();
}

}  // namespace

void Write(icalcomponent* component, const CCalendar& item) {
    for (const CAttendee& attendee : item.attendees) {
        const QString name = attendee.name.ToQString();
        if (name.isEmpty())
            continue;
        QString cn = name, address;
        // For "A <b>", size 5 and open 2 give mid(3, 1), "b": the length size - open - 2 drops
        // both angle brackets.
        const int open = name.lastIndexOf(QLatin1Char('<'));
        if (name.endsWith(QLatin1Char('>')) && open >= 0) {
            cn = name.left(open).trimmed();
            address = name.mid(open + 1, name.size() - open - 2).trimmed();
        } else if (name.contains(QLatin1Char('@')) && !name.contains(QLatin1Char(' '))) {
            cn.clear();
            address = name;
        }
        // An address that already has a scheme (it contains ':') is written as it is; otherwise
        // mailto: is prefixed. No address becomes the placeholder that Read turns back into empty.
        const QByteArray value = address.isEmpty() ? QByteArray(kNoAddress)
                                 : address.contains(QLatin1Char(':'))
                                     ? address.toUtf8()
                                     : (kMailto + address).toUtf8();
        icalproperty* property = attendee.role == kOrganizerRole
                                     ? icalproperty_new_organizer(value.constData())
                                     : icalproperty_new_attendee(value.constData());
        if (!cn.isEmpty())
            icalproperty_add_parameter(property, icalparameter_new_cn(cn.toUtf8().constData()));
        // Roles other than 0 and 1 still give an ATTENDEE property and keep their code in
        // X-ZP-ROLE.
        if (attendee.role != kAttendeeRole && attendee.role != kOrganizerRole)
            AddOwn(property, kOwnRole, attendee.role);
        for (const CodedParameter& coded : kParameters) {
            const int code = attendee.*(coded.field);
            if (code == 0)
                continue;
            // Code 0 was skipped above as the default; negative codes and codes past the table go
            // to the own parameter.
            if (code > 0 && code < static_cast<int>(coded.values.size()))
                icalproperty_add_parameter(
                    property, icalparameter_new_from_string(
                                  (QByteArray(coded.name) + "=" + coded.values[code]).constData()));
            else
                AddOwn(property, coded.own, code);
        }
        icalcomponent_add_property(component, property);
    }
}

void Read(icalcomponent* component, CCalendar& item) {
    for (icalproperty* property = icalcomponent_get_first_property(component, ICAL_ANY_PROPERTY);
         property != nullptr;
         property = icalcomponent_get_next_property(component, ICAL_ANY_PROPERTY)) {
        const icalproperty_kind kind = icalproperty_isa(property);
        if (kind != ICAL_ATTENDEE_PROPERTY && kind != ICAL_ORGANIZER_PROPERTY)
            continue;
        const char* raw = kind == ICAL_ORGANIZER_PROPERTY ? icalproperty_get_organizer(property)
                                                          : icalproperty_get_attendee(property);
        // Strips a mailto: prefix case-insensitively and turns the placeholder back into an empty
        // address, undoing Write.
        QString address = QString::fromUtf8(raw != nullptr ? raw : "").trimmed();
        if (address.startsWith(kMailto, Qt::CaseInsensitive))
            address = address.mid(kMailto.size());
        else if (address.compare(QLatin1String(kNoAddress), Qt::CaseInsensitive) == 0)
            address.clear();
        icalparameter* cnParameter = icalproperty_get_first_parameter(property, ICAL_CN_PARAMETER);
        const QString cn = cnParameter != nullptr
                               ? QString::fromUtf8(icalparameter_get_cn(cnParameter)).trimmed()
                               : QString();
        // Rebuilds the form Write splits: a CN and an address give "CN <address>", and either one
        // alone is the name. Properties with neither are skipped.
        const QString name = cn.isEmpty()        ? address
                             : address.isEmpty() ? cn
                                                 : QStringLiteral("%1 <%2>").arg(cn, address);
        if (name.isEmpty())
            continue;
        CAttendee* attendee = item.NewAttendee(CString(name));
        attendee->role = kind == ICAL_ORGANIZER_PROPERTY ? kOrganizerRole : kAttendeeRole;
        // An X-ZP-ROLE parameter overrides the role taken from the property kind.
        OwnCode(property, kOwnRole, attendee->role);
        for (const CodedParameter& coded : kParameters) {
            int& code = attendee->*(coded.field);
            // An own parameter wins. Otherwise, a value not found in the table leaves the code as
            // it was.
            if (OwnCode(property, coded.own, code))
                continue;
            const QByteArray value = ParameterValue(property, coded.kind);
            for (std::size_t i = 0; i < coded.values.size(); ++i) {
                if (value == coded.values[i])
                    code = static_cast<int>(i);
            }
        }
    }
}

}  // namespace ical::attendees
