// CCalendar::ParseAttendees on arbitrary UTF-16 text: one attendee per
// non-empty ';'-separated piece, in order and untrimmed, and writing the list
// back gives every piece followed by ';'.
#include <ZPDataMgr.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2) text.push_back(char16_t(data[i] | data[i + 1] << 8));
    std::vector<std::u16string> pieces;
    std::u16string piece;
    for (char16_t c : text) {
        if (c == u';') {
            if (!piece.empty())
                pieces.push_back(piece);
            piece.clear();
        } else {
            piece.push_back(c);
        }
    }
    if (!piece.empty())
        pieces.push_back(piece);

    CCalendars owner;
    CCalendar* item = owner.AddNew();
    item->NewAttendee(u"kept");
    item->ParseAttendees(CString(text));
    if (item->GetAttendeeCount() != static_cast<int>(pieces.size()) + 1)
        __builtin_trap();
    std::u16string written = u"kept;";
    for (size_t i = 0; i < pieces.size(); ++i) {
        const CString name = item->GetAttendeeAt(static_cast<int>(i) + 1)->name;
        if (name.ToQString() != QString::fromStdU16String(pieces[i]))
            __builtin_trap();
        written += pieces[i] + u";";
    }
    if (item->MakeAttendees2String().ToQString() != QString::fromStdU16String(written))
        __builtin_trap();
    // A copy holds the same list.
    CCalendar* copy = item->Clone();
    const bool same = copy->MakeAttendees2String() == item->MakeAttendees2String();
    copy->InternalRelease();
    if (!same)
        __builtin_trap();
    return 0;
}
