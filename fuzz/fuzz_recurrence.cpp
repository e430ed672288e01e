// Recurrence unpacking on arbitrary stored values: ConvertRecurrenceValue_DB2Calendar
// builds a pattern from any type, value, count and end; packing that pattern
// again and unpacking the result must come back to the same packed values
// (after one round, packing is a fixed point), and a copy of the item packs
// the same way.
#include <ZPDataMgr.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {
struct Input {
    const uint8_t* data;
    size_t size;
    template <class T>
    T Take() {
        T value{};
        const size_t n = size < sizeof value ? size : sizeof value;
        std::memcpy(&value, data, n);
        data += n;
        size -= n;
        return value;
    }
};

struct Packed {
    int type = 0;
    int value = 0;
    int count = 0;
    bool operator==(const Packed& o) const {
        return type == o.type && value == o.value && count == o.count;
    }
};

Packed Pack(CCalendar* item) {
    Packed packed;
    const RecurrenceData* data = item->recurrence.GetRecurrenceData();
    if (data == nullptr)
        return packed;
    packed.type = ConvertRecurrenceType_Calendar2DB(data->type);
    packed.value = ConvertRecurrenceValue_Calendar2DB(item);
    packed.count = data->count;
    return packed;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    const int type = in.Take<uint8_t>() % 9 - 1;
    const int value = in.Take<int32_t>();
    const int count = in.Take<int32_t>();
    const bool withEnd = in.Take<uint8_t>() % 2 == 1;
    // Dates from year 100 to 9999, the range an OLE date holds.
    const double end = -657434.0 + in.Take<uint32_t>() % 3615000;
    const double start = -657434.0 + in.Take<uint32_t>() % 3615000;

    CCalendars owner;
    CCalendar* item = owner.AddNew();
    item->start_time = COleDateTimeNull(start);
    COleDateTime until(end);
    if (!withEnd)
        until.SetStatus(COleDateTime::null);
    ConvertRecurrenceValue_DB2Calendar(item, type, value, count, until);
    const Packed first = Pack(item);

    CCalendar* again = owner.AddNew();
    again->start_time = item->start_time;
    if (first.type != 0 || item->recurrence.GetRecurrenceData() != nullptr)
        ConvertRecurrenceValue_DB2Calendar(again, first.type, first.value, first.count, until);
    if (!(Pack(again) == first))
        __builtin_trap();

    CCalendar* copy = item->Clone();
    const bool same = Pack(copy) == first;
    copy->InternalRelease();
    if (!same)
        __builtin_trap();
    return 0;
}
