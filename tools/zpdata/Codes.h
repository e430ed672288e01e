// Named values of the message codes the tool needs; the calendar kinds,
// recurrence kinds and telephone types are the library's own names
// (calendar_kind, recurrence_kind, telephone_type).
#pragma once

namespace zpdata {

// message_type and message_box of a message.
constexpr int kTextMessage = 1;
constexpr int kEmailMessage = 4;
constexpr int kInbox = 0;
constexpr int kSent = 1;

}  // namespace zpdata
