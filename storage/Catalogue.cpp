/*
 * Describes the columns of each store table as constant arrays of name, type and role entries, and
 * publishes each array as a ColumnList in namespace columns. The arrays sit in an unnamed
 * namespace, so other files reach them only through those lists. Each array starts with its single
 * kRowId column. Where a table carries contact_id, calendar_id or message_id, that column is
 * marked kReference. MessageText and MessageEmail are built from the same array.
 */
#include "storage/Catalogue.h"

namespace {

// N is deduced from the array's type, so a list's count follows its array as entries are added or
// removed; kContacts, with 40 entries, yields a count of 40. Taking the array by reference rather
// than as a pointer is what keeps its size available here.
template <std::size_t N>
constexpr ColumnList List(const ColumnInfo (&entries)[N]) {
    return ColumnList{entries, N};
}

// Besides the kRowId, default_number_id, default_url_id, default_email_id and profile_id are
// marked kReference. created_time and modified_time are kInteger here, while the calendar arrays
// type the same names kDateTime, so one column name can carry different types in different tables.
const ColumnInfo kContacts[] = {
    {u"contact_id", kInteger, kRowId},         {u"formatted_name", kText, kPlain},
    {u"given_name", kText, kPlain},            {u"additional_name", kText, kPlain},
    {u"family_name", kText, kPlain},           {u"prefix_name", kText, kPlain},
    {u"suffix_name", kText, kPlain},           {u"photo", kText, kPlain},
    {u"call_sound", kText, kPlain},            {u"sms_sound", kText, kPlain},
    {u"comment", kText, kPlain},               {u"created_time", kInteger, kPlain},
    {u"modified_time", kInteger, kPlain},      {u"messenger", kText, kPlain},
    {u"org_title", kText, kPlain},             {u"org_role", kText, kPlain},
    {u"org_location", kText, kPlain},          {u"org_logo", kText, kPlain},
    {u"administrator_name", kText, kPlain},    {u"assistant_name", kText, kPlain},
    {u"spouse_name", kText, kPlain},           {u"children_name", kText, kPlain},
    {u"blood_type", kInteger, kPlain},         {u"hobby", kText, kPlain},
    {u"geo_latitude", kReal, kPlain},          {u"geo_longitude", kReal, kPlain},
    {u"timezone", kInteger, kPlain},           {u"favorite", kInteger, kPlain},
    {u"phonetic_given", kText, kPlain},        {u"phonetic_middle", kText, kPlain},
    {u"phonetic_family", kText, kPlain},       {u"security", kInteger, kPlain},
    {u"default_number_id", kInteger, kReference}, {u"default_url_id", kInteger, kReference},
    {u"default_email_id", kInteger, kReference},  {u"profile_id", kInteger, kReference},
    {u"obj_uid", kText, kPlain},               {u"outlook_id", kText, kPlain},
    {u"is_deleted", kInteger, kPlain},         {u"xmodified_time", kInteger, kPlain},
};

// This array and the following ones, through kContactComments, each start with their own id and
// then contact_id as kReference, followed by the row's data.
const ColumnInfo kContactNumbers[] = {
    {u"number_id", kInteger, kRowId},   {u"contact_id", kInteger, kReference},
    {u"number_type", kInteger, kPlain}, {u"number", kText, kPlain},
    {u"speed_dial", kInteger, kPlain},
};
const ColumnInfo kContactEmails[] = {
    {u"email_id", kInteger, kRowId},
    {u"contact_id", kInteger, kReference},
    {u"email_type", kInteger, kPlain},
    {u"email_address", kText, kPlain},
};
const ColumnInfo kContactUrls[] = {
    {u"url_id", kInteger, kRowId},
    {u"contact_id", kInteger, kReference},
    {u"url_type", kInteger, kPlain},
    {u"url_address", kText, kPlain},
};
const ColumnInfo kContactAddresses[] = {
    {u"address_id", kInteger, kRowId}, {u"contact_id", kInteger, kReference},
    {u"address_label", kText, kPlain}, {u"address_type", kInteger, kPlain},
    {u"country", kText, kPlain},       {u"postal_code", kText, kPlain},
    {u"region", kText, kPlain},        {u"locality", kText, kPlain},
    {u"street", kText, kPlain},        {u"extended_address", kText, kPlain},
    {u"post_office", kText, kPlain},
};
const ColumnInfo kContactNicknames[] = {
    {u"nickname_id", kInteger, kRowId},
    {u"contact_id", kInteger, kReference},
    {u"nickname", kText, kPlain},
};
const ColumnInfo kContactMessengers[] = {
    {u"messenger_id", kInteger, kRowId},  {u"contact_id", kInteger, kReference},
    {u"messenger_type", kInteger, kPlain}, {u"messenger_address", kText, kPlain},
    {u"custom_subtype", kText, kPlain},
};
const ColumnInfo kContactOrganizations[] = {
    {u"org_id", kInteger, kRowId},     {u"contact_id", kInteger, kReference},
    {u"org_type", kInteger, kPlain},   {u"org_name", kText, kPlain},
    {u"org_position", kText, kPlain},  {u"org_additional", kText, kPlain},
    {u"custom_subtype", kText, kPlain},
};
// event_date is kInteger, unlike the calendar arrays' dates, which are typed kDateTime.
const ColumnInfo kContactEvents[] = {
    {u"event_id", kInteger, kRowId},    {u"contact_id", kInteger, kReference},
    {u"event_type", kInteger, kPlain},  {u"event_date", kInteger, kPlain},
    {u"event_luna", kInteger, kPlain},  {u"custom_subtype", kText, kPlain},
};
const ColumnInfo kContactComments[] = {
    {u"comment_id", kInteger, kRowId},
    {u"contact_id", kInteger, kReference},
    {u"comment", kText, kPlain},
};
// Groups carry no contact_id: profile_id is their only kReference column. They have obj_uid and
// xmodified_time but, unlike kContacts, no is_deleted.
const ColumnInfo kContactGroups[] = {
    {u"group_id", kInteger, kRowId},       {u"group_index", kInteger, kPlain},
    {u"group_type", kInteger, kPlain},     {u"group_name", kText, kPlain},
    {u"profile_id", kInteger, kReference}, {u"created_time", kInteger, kPlain},
    {u"modified_time", kInteger, kPlain},  {u"obj_uid", kText, kPlain},
    {u"xmodified_time", kInteger, kPlain},
};

// The schedule, to-do and memo arrays share calendar_id and calendar_type as their first two
// columns. They type created_time and modified_time kDateTime and keep xmodified_time kInteger.
// Past the second column each orders its columns differently: created_time is ninth here, third in
// kCalendarTodo and fourth in kCalendarMemo.
const ColumnInfo kCalendarSchedule[] = {
    {u"calendar_id", kInteger, kRowId},      {u"calendar_type", kInteger, kPlain},
    {u"summary", kText, kPlain},             {u"description", kText, kPlain},
    {u"location", kText, kPlain},            {u"start_time", kDateTime, kPlain},
    {u"end_time", kDateTime, kPlain},        {u"allday", kInteger, kPlain},
    {u"created_time", kDateTime, kPlain},    {u"modified_time", kDateTime, kPlain},
    {u"outlook_id", kText, kPlain},          {u"obj_uid", kText, kPlain},
    {u"is_deleted", kInteger, kPlain},       {u"set_holiday", kInteger, kPlain},
    {u"class", kInteger, kPlain},            {u"xmodified_time", kInteger, kPlain},
};
const ColumnInfo kCalendarTodo[] = {
    {u"calendar_id", kInteger, kRowId},   {u"calendar_type", kInteger, kPlain},
    {u"created_time", kDateTime, kPlain}, {u"modified_time", kDateTime, kPlain},
    {u"summary", kText, kPlain},          {u"description", kText, kPlain},
    {u"start_time", kDateTime, kPlain},   {u"end_time", kDateTime, kPlain},
    {u"priority", kInteger, kPlain},      {u"status", kInteger, kPlain},
    {u"outlook_id", kText, kPlain},       {u"obj_uid", kText, kPlain},
    {u"is_deleted", kInteger, kPlain},    {u"xmodified_time", kInteger, kPlain},
};
const ColumnInfo kCalendarMemo[] = {
    {u"calendar_id", kInteger, kRowId},   {u"calendar_type", kInteger, kPlain},
    {u"description", kText, kPlain},      {u"created_time", kDateTime, kPlain},
    {u"modified_time", kDateTime, kPlain}, {u"color", kInteger, kPlain},
    {u"outlook_id", kText, kPlain},       {u"obj_uid", kText, kPlain},
    {u"is_deleted", kInteger, kPlain},    {u"xmodified_time", kInteger, kPlain},
};
// Alarm, recurrence, attendee and category rows each place calendar_id, marked kReference, second.
// Here runtime is kInteger while alarm_date is kDateTime.
const ColumnInfo kCalendarAlarms[] = {
    {u"alram_id", kInteger, kRowId},
    {u"calendar_id", kInteger, kReference},
    {u"runtime", kInteger, kPlain},
    {u"alarm_date", kDateTime, kPlain},
};
const ColumnInfo kCalendarRecurrences[] = {
    {u"recurrence_id", kInteger, kRowId},     {u"calendar_id", kInteger, kReference},
    {u"recurrence_type", kInteger, kPlain},   {u"recurrence_count", kInteger, kPlain},
    {u"recurrence_time", kInteger, kPlain},   {u"recurrence_value", kInteger, kPlain},
};
const ColumnInfo kCalendarAttendees[] = {
    {u"attendee_id", kInteger, kRowId}, {u"calendar_id", kInteger, kReference},
    {u"attendee_name", kText, kPlain},  {u"role", kInteger, kPlain},
    {u"status", kInteger, kPlain},      {u"rsvp", kInteger, kPlain},
    {u"expect", kInteger, kPlain},
};
const ColumnInfo kCalendarCategories[] = {
    {u"category_id", kInteger, kRowId},
    {u"calendar_id", kInteger, kReference},
    {u"category_name", kText, kPlain},
};

// Text messages and e-mail messages read the same six columns of Messages.
const ColumnInfo kMessages[] = {
    {u"message_id", kInteger, kRowId},   {u"message_type", kInteger, kPlain},
    {u"message_box", kInteger, kPlain},  {u"message_time", kInteger, kPlain},
    {u"message_title", kText, kPlain},   {u"message_content", kText, kPlain},
};
// Same shape as kContactNumbers with message_id in place of contact_id, but without its speed_dial
// column.
const ColumnInfo kMessageNumbers[] = {
    {u"number_id", kInteger, kRowId},
    {u"message_id", kInteger, kReference},
    {u"number_type", kInteger, kPlain},
    {u"number", kText, kPlain},
};
const ColumnInfo kMessageEmails[] = {
    {u"email_id", kInteger, kRowId},
    {u"message_id", kInteger, kReference},
    {u"email_type", kInteger, kPlain},
    {u"email_address", kText, kPlain},
};

}  // namespace

namespace columns {
// Each list takes its count from its array: Contacts 40, ContactAddresses 11, CalendarSchedule 16,
// CalendarTodo 14, CalendarMemo 10.
const ColumnList Contacts = List(kContacts);
const ColumnList ContactNumbers = List(kContactNumbers);
const ColumnList ContactEmails = List(kContactEmails);
const ColumnList ContactUrls = List(kContactUrls);
const ColumnList ContactAddresses = List(kContactAddresses);
const ColumnList ContactNicknames = List(kContactNicknames);
const ColumnList ContactMessengers = List(kContactMessengers);
const ColumnList ContactOrganizations = List(kContactOrganizations);
const ColumnList ContactEvents = List(kContactEvents);
const ColumnList ContactComments = List(kContactComments);
const ColumnList ContactGroups = List(kContactGroups);
const ColumnList CalendarSchedule = List(kCalendarSchedule);
const ColumnList CalendarTodo = List(kCalendarTodo);
const ColumnList CalendarMemo = List(kCalendarMemo);
const ColumnList CalendarAlarms = List(kCalendarAlarms);
const ColumnList CalendarRecurrences = List(kCalendarRecurrences);
const ColumnList CalendarAttendees = List(kCalendarAttendees);
const ColumnList CalendarCategories = List(kCalendarCategories);
// Both lists come from kMessages, so each has a count of 6, and an edit to that array changes both
// at once.
const ColumnList MessageText = List(kMessages);
const ColumnList MessageEmail = List(kMessages);
const ColumnList MessageNumbers = List(kMessageNumbers);
const ColumnList MessageEmails = List(kMessageEmails);
}  // namespace columns
