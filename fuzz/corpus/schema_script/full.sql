CREATE TABLE IF NOT EXISTS Contacts (
    contact_id INTEGER PRIMARY KEY AUTOINCREMENT,
    formatted_name TEXT, given_name TEXT, additional_name TEXT, family_name TEXT,
    prefix_name TEXT, suffix_name TEXT, photo TEXT, call_sound TEXT, sms_sound TEXT,
    comment TEXT, created_time INTEGER, modified_time INTEGER, messenger TEXT,
    org_title TEXT, org_role TEXT, org_location TEXT, org_logo TEXT,
    administrator_name TEXT, assistant_name TEXT, spouse_name TEXT, children_name TEXT,
    blood_type INTEGER, hobby TEXT, geo_latitude REAL, geo_longitude REAL,
    timezone INTEGER, favorite INTEGER, phonetic_given TEXT, phonetic_middle TEXT,
    phonetic_family TEXT, security INTEGER, default_number_id INTEGER,
    default_url_id INTEGER, default_email_id INTEGER, profile_id INTEGER,
    obj_uid TEXT, outlook_id TEXT, is_deleted INTEGER NOT NULL DEFAULT 0,
    xmodified_time INTEGER);
CREATE INDEX IF NOT EXISTS idx_contacts_profile ON Contacts(profile_id, is_deleted);
CREATE TABLE IF NOT EXISTS ContactNumbers (
    number_id INTEGER PRIMARY KEY AUTOINCREMENT, contact_id INTEGER,
    number_type INTEGER, number TEXT, speed_dial INTEGER);
CREATE INDEX IF NOT EXISTS idx_contactnumbers_contact ON ContactNumbers(contact_id);
CREATE TABLE IF NOT EXISTS ContactEmails (
    email_id INTEGER PRIMARY KEY AUTOINCREMENT, contact_id INTEGER,
    email_type INTEGER, email_address TEXT);
CREATE INDEX IF NOT EXISTS idx_contactemails_contact ON ContactEmails(contact_id);
CREATE TABLE IF NOT EXISTS ContactUrls (
    url_id INTEGER PRIMARY KEY AUTOINCREMENT, contact_id INTEGER,
    url_type INTEGER, url_address TEXT);
CREATE INDEX IF NOT EXISTS idx_contacturls_contact ON ContactUrls(contact_id);
CREATE TABLE IF NOT EXISTS ContactAddresses (
    address_id INTEGER PRIMARY KEY AUTOINCREMENT, contact_id INTEGER,
    address_label TEXT, address_type INTEGER, country TEXT, postal_code TEXT,
    region TEXT, locality TEXT, street TEXT, extended_address TEXT, post_office TEXT);
CREATE INDEX IF NOT EXISTS idx_contactaddresses_contact ON ContactAddresses(contact_id);
CREATE TABLE IF NOT EXISTS ContactNicknames (
    nickname_id INTEGER PRIMARY KEY AUTOINCREMENT, contact_id INTEGER, nickname TEXT);
CREATE INDEX IF NOT EXISTS idx_contactnicknames_contact ON ContactNicknames(contact_id);
CREATE TABLE IF NOT EXISTS ContactMessengers (
    messenger_id INTEGER PRIMARY KEY AUTOINCREMENT, contact_id INTEGER,
    messenger_type INTEGER, messenger_address TEXT, custom_subtype TEXT);
CREATE INDEX IF NOT EXISTS idx_contactmessengers_contact ON ContactMessengers(contact_id);
CREATE TABLE IF NOT EXISTS ContactOrganizations (
    org_id INTEGER PRIMARY KEY AUTOINCREMENT, contact_id INTEGER, org_type INTEGER,
    org_name TEXT, org_position TEXT, org_additional TEXT, custom_subtype TEXT);
CREATE INDEX IF NOT EXISTS idx_contactorganizations_contact ON ContactOrganizations(contact_id);
CREATE TABLE IF NOT EXISTS ContactEvents (
    event_id INTEGER PRIMARY KEY AUTOINCREMENT, contact_id INTEGER, event_type INTEGER,
    event_date INTEGER, event_luna INTEGER, custom_subtype TEXT);
CREATE INDEX IF NOT EXISTS idx_contactevents_contact ON ContactEvents(contact_id);
CREATE TABLE IF NOT EXISTS ContactComments (
    comment_id INTEGER PRIMARY KEY AUTOINCREMENT, contact_id INTEGER, comment TEXT);
CREATE INDEX IF NOT EXISTS idx_contactcomments_contact ON ContactComments(contact_id);
CREATE TABLE IF NOT EXISTS ContactCategories (
    category_id INTEGER PRIMARY KEY AUTOINCREMENT, contact_id INTEGER, category_name TEXT);
CREATE INDEX IF NOT EXISTS idx_contactcategories_contact ON ContactCategories(contact_id);
CREATE TABLE IF NOT EXISTS ContactGroups (
    group_id INTEGER PRIMARY KEY AUTOINCREMENT, group_index INTEGER, group_type INTEGER,
    group_name TEXT, profile_id INTEGER, created_time INTEGER, modified_time INTEGER,
    obj_uid TEXT, xmodified_time INTEGER);
CREATE INDEX IF NOT EXISTS idx_contactgroups_profile ON ContactGroups(profile_id);
CREATE TABLE IF NOT EXISTS Contacts_ContactGroups (contact_id INTEGER, group_id INTEGER);
CREATE INDEX IF NOT EXISTS idx_contactsgroups_contact ON Contacts_ContactGroups(contact_id);
CREATE INDEX IF NOT EXISTS idx_contactsgroups_group ON Contacts_ContactGroups(group_id);
CREATE TABLE IF NOT EXISTS Calendars (
    calendar_id INTEGER PRIMARY KEY AUTOINCREMENT, calendar_type INTEGER,
    summary TEXT, description TEXT, location TEXT, start_time REAL, end_time REAL,
    allday INTEGER, set_holiday INTEGER, class INTEGER, priority INTEGER,
    status INTEGER, color INTEGER, created_time REAL, modified_time REAL,
    outlook_id TEXT, obj_uid TEXT, is_deleted INTEGER NOT NULL DEFAULT 0,
    xmodified_time INTEGER, profile_id INTEGER, is_phone_data INTEGER);
CREATE INDEX IF NOT EXISTS idx_calendars_profile ON Calendars(profile_id, is_deleted);
CREATE TABLE IF NOT EXISTS CalendarAlarms (
    alram_id INTEGER PRIMARY KEY AUTOINCREMENT, calendar_id INTEGER,
    runtime INTEGER, alarm_date REAL);
CREATE INDEX IF NOT EXISTS idx_calendaralarms_calendar ON CalendarAlarms(calendar_id);
CREATE TABLE IF NOT EXISTS CalendarRecurrences (
    recurrence_id INTEGER PRIMARY KEY AUTOINCREMENT, calendar_id INTEGER,
    recurrence_type INTEGER, recurrence_count INTEGER, recurrence_time INTEGER,
    recurrence_value INTEGER);
CREATE INDEX IF NOT EXISTS idx_calendarrecurrences_calendar ON CalendarRecurrences(calendar_id);
CREATE TABLE IF NOT EXISTS CalendarAttendees (
    attendee_id INTEGER PRIMARY KEY AUTOINCREMENT, calendar_id INTEGER,
    attendee_name TEXT, role INTEGER, status INTEGER, rsvp INTEGER, expect INTEGER);
CREATE INDEX IF NOT EXISTS idx_calendarattendees_calendar ON CalendarAttendees(calendar_id);
CREATE TABLE IF NOT EXISTS CalendarCategories (
    category_id INTEGER PRIMARY KEY AUTOINCREMENT, calendar_id INTEGER, category_name TEXT);
CREATE INDEX IF NOT EXISTS idx_calendarcategories_calendar ON CalendarCategories(calendar_id);
CREATE TABLE IF NOT EXISTS CalendarExceptionRules (
    rule_id INTEGER PRIMARY KEY AUTOINCREMENT, calendar_id INTEGER, rule TEXT);
CREATE INDEX IF NOT EXISTS idx_calendarexceptionrules_calendar ON CalendarExceptionRules(calendar_id);
CREATE TABLE IF NOT EXISTS CalendarExceptionDates (
    exception_id INTEGER PRIMARY KEY AUTOINCREMENT, calendar_id INTEGER, exception_date REAL);
CREATE INDEX IF NOT EXISTS idx_calendarexceptiondates_calendar ON CalendarExceptionDates(calendar_id);
CREATE TABLE IF NOT EXISTS CalendarResources (
    resource_id INTEGER PRIMARY KEY AUTOINCREMENT, calendar_id INTEGER, resource_name TEXT);
CREATE INDEX IF NOT EXISTS idx_calendarresources_calendar ON CalendarResources(calendar_id);
CREATE TABLE IF NOT EXISTS CalendarAttachments (
    attachment_id INTEGER PRIMARY KEY AUTOINCREMENT, calendar_id INTEGER, attachment TEXT);
CREATE INDEX IF NOT EXISTS idx_calendarattachments_calendar ON CalendarAttachments(calendar_id);
CREATE TABLE IF NOT EXISTS CalendarUrls (
    url_id INTEGER PRIMARY KEY AUTOINCREMENT, calendar_id INTEGER, url_address TEXT);
CREATE INDEX IF NOT EXISTS idx_calendarurls_calendar ON CalendarUrls(calendar_id);
CREATE TABLE IF NOT EXISTS Messages (
    message_id INTEGER PRIMARY KEY AUTOINCREMENT, message_type INTEGER,
    message_box INTEGER, message_time INTEGER, message_title TEXT,
    message_content TEXT, profile_id INTEGER, is_phone_data INTEGER);
CREATE INDEX IF NOT EXISTS idx_messages_profile ON Messages(profile_id);
CREATE TABLE IF NOT EXISTS MessageNumbers (
    number_id INTEGER PRIMARY KEY AUTOINCREMENT, message_id INTEGER,
    number_type INTEGER, number TEXT);
CREATE INDEX IF NOT EXISTS idx_messagenumbers_message ON MessageNumbers(message_id);
CREATE TABLE IF NOT EXISTS MessageEmails (
    email_id INTEGER PRIMARY KEY AUTOINCREMENT, message_id INTEGER,
    email_type INTEGER, email_address TEXT);
CREATE INDEX IF NOT EXISTS idx_messageemails_message ON MessageEmails(message_id);
CREATE TABLE IF NOT EXISTS OutlookContactLog (pc_id INTEGER, outlook_id TEXT, profile_id INTEGER);
CREATE INDEX IF NOT EXISTS idx_outlookcontactlog_pc ON OutlookContactLog(pc_id);
CREATE INDEX IF NOT EXISTS idx_outlookcontactlog_profile ON OutlookContactLog(profile_id);
CREATE TABLE IF NOT EXISTS OutlookCalendarLog (pc_id INTEGER, outlook_id TEXT, profile_id INTEGER);
CREATE INDEX IF NOT EXISTS idx_outlookcalendarlog_pc ON OutlookCalendarLog(pc_id);
CREATE INDEX IF NOT EXISTS idx_outlookcalendarlog_profile ON OutlookCalendarLog(profile_id);
CREATE TABLE IF NOT EXISTS OutlookTodoLog (pc_id INTEGER, outlook_id TEXT, profile_id INTEGER);
CREATE INDEX IF NOT EXISTS idx_outlooktodolog_pc ON OutlookTodoLog(pc_id);
CREATE INDEX IF NOT EXISTS idx_outlooktodolog_profile ON OutlookTodoLog(profile_id);
CREATE TABLE IF NOT EXISTS OutlookMemoLog (pc_id INTEGER, outlook_id TEXT, profile_id INTEGER);
CREATE INDEX IF NOT EXISTS idx_outlookmemolog_pc ON OutlookMemoLog(pc_id);
CREATE INDEX IF NOT EXISTS idx_outlookmemolog_profile ON OutlookMemoLog(profile_id);
CREATE TABLE IF NOT EXISTS SyncBackupHistory (
    Source_profile_id INTEGER, profile_id INTEGER, backup_date,
    backup_contact INTEGER, backup_calendar INTEGER, backup_memo INTEGER);
