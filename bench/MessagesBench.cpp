// Text messages with two numbers each: CMessages::SaveToDB and OpenFromDB
// against their raw SQLite counterparts.
#include <map>
#include <memory>

#include "messages/Messages.h"
#include "support/BenchSupport.h"

namespace {

constexpr int kProfile = 1;

// N messages, built once per N and kept for the whole run.
CMessages& Fixture(int n) {
    static std::map<int, std::unique_ptr<CMessages>> built;
    auto& slot = built[n];
    if (!slot) {
        slot = std::make_unique<CMessages>();
        for (int i = 0; i < n; ++i) {
            CMessage* message = slot->AddNew();
            message->message_type = 1;
            message->message_box = i % 3;
            message->message_time.m_dt = 45000.0 + i / 1440.0;
            CString content;
            content.Format(u"Message %d: see you at the station at %d o'clock", i, i % 24);
            message->message_content = content;
            CString number;
            number.Format(u"+4930%07d", i);
            message->NewNumber(number, 1);
            message->NewNumber(u"+49301234567", 2);
        }
    }
    return *slot;
}

const bool registered = [] {
    StoreFamily family;
    family.name = "messages";
    family.sizes = {1000, 10000, 20000};
    family.save = [](int n) { return Fixture(n).SaveToDB(kProfile); };
    family.load = [](long& count) {
        auto loaded = std::make_shared<CMessages>();
        count = loaded->OpenFromDB(kProfile);
        return std::shared_ptr<void>(loaded);
    };
    family.perRecordLoad = [] {
        CMessages messages;
        messages.m_nProfileId = kProfile;
        SQLMaker maker;
        const CString select = messages.MakeSelectQuery(maker);
        PerRecordLoad(messages, select, [&](QList<QVariant>& row) {
            if (maker.GetInt(row, u"message_type") != 1)
                return;
            messages.OpenFromDB_Number(maker.GetInt(row, u"message_id"), messages.AddNew());
        });
    };
    RegisterStoreBenchmarks(family);
    return true;
}();

}  // namespace
