// The two cancel flags: one per collection class, set by CancelSave, cleared
// by every constructor of that class and by the start of every save.
#include <gtest/gtest.h>

#include "calendar/Calendars.h"
#include "contacts/Contacts.h"
#include "support/RecordingWindow.h"
#include "support/TestStore.h"

namespace {

TEST(CancelFlagTest, EachClassHasItsOwnFlagClearedByItsConstructors) {
    CContacts::CancelSave();
    CCalendars::CancelSave();
    EXPECT_EQ(CContacts::s_bCancel, 1);
    EXPECT_EQ(CCalendars::s_bCancel, 1);
    {
        CContacts another;  // resets the flag of every contact collection
        EXPECT_EQ(CContacts::s_bCancel, 0);
        EXPECT_EQ(CCalendars::s_bCancel, 1) << "the calendar flag is its own";
    }
    CWnd window;
    CCalendars withWindow(&window, 0x401);
    EXPECT_EQ(CCalendars::s_bCancel, 0);
    CContacts::CancelSave();
    CContacts withWindowToo(&window, 0x401);
    EXPECT_EQ(CContacts::s_bCancel, 0);
}

class CancelFlagStoreTest : public StoreTest {};

// A cancel that arrives with the last record's progress message still makes
// the save report -2, with every record stored.
TEST_F(CancelFlagStoreTest, CancelAfterTheLastRecordStillReportsCancelled) {
    CreateStore();
    RecordingWindow window;
    window.At(2, &CContacts::CancelSave);  // with the last record's message
    CContacts contacts(&window, 0x401);
    for (int i = 0; i < 3; ++i) contacts.AddNew()->name.family = u"Last";
    EXPECT_EQ(contacts.SaveToDB(1, 0, false), -2);
    EXPECT_EQ(Count("Contacts"), 3);
    EXPECT_EQ(CContacts::s_bCancel, 1);
    EXPECT_EQ(contacts.SaveToDB(1, 0, false), -2) << "the next save clears the flag first";
    EXPECT_EQ(Count("Contacts"), 6);
}

}  // namespace
