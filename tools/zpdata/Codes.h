// Named values of the codes the store keeps, for the places the tool needs them.
#pragma once

namespace zpdata {

// calendar_type of a calendar item.
constexpr unsigned long kSchedule = 1;
constexpr unsigned long kTodo = 2;
constexpr unsigned long kMemo = 3;

// message_type and message_box of a message.
constexpr int kTextMessage = 1;
constexpr int kEmailMessage = 4;
constexpr int kInbox = 0;
constexpr int kSent = 1;

// Telephone, e-mail and address types as the phone uses them.
constexpr unsigned long kHome = 1;
constexpr unsigned long kMobile = 2;
constexpr unsigned long kWork = 4;

// The kinds of recurrence pattern (RecurrenceData::type).
enum RecurrenceKind : int {
    kDaily = 1,
    kWeekly = 2,
    kMonthlyByPosition = 3,
    kMonthlyByDay = 4,
    kYearlyByMonth = 5,
    kYearlyByDay = 6,
};

}  // namespace zpdata
