// The second process of the reliability tests. It works on the store of its
// environment (XDG_DATA_HOME) through the library, as a host would, and writes
// what it learns to standard output, one line at a time, unbuffered, so the
// test can read it up to the moment it kills the process.
//
//   reliability_child contacts FIRST COUNT PROFILE   save sample contacts, report each
//   reliability_child calendar FIRST COUNT PROFILE   save sample calendar items, report each
//   reliability_child rounds ROUNDS COUNT PROFILE FIRST
//                                                    ROUNDS saves of COUNT contacts
//   reliability_child operations PROFILE             loads and saves of every kind,
//                                                    as an unprivileged user when run as root
//   reliability_child open                           opens the store (creating it when
//                                                    missing) and loads profile 1's contacts
//
// Reports: "saved INDEX" after each record's progress message, "result R"
// after each save, "<operation> R" in the operations mode, "open yes" or
// "open no: WHY" and then "load R" in the open mode.
#include <ZPDataMgr.h>

#include <QCoreApplication>

#include <grp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "reliability/RecordSamples.h"

namespace {

void Report(const std::string& line) {
    const std::string text = line + "\n";
    // write(2) straight to the pipe: nothing waits in a buffer when the
    // process is killed.
    if (write(STDOUT_FILENO, text.data(), text.size()) < 0)
        std::_Exit(3);
}

class ReportingWindow : public CWnd {
public:
    explicit ReportingWindow(int first) : m_first(first) {}
    LRESULT SendMessage(UINT, WPARAM wParam, LPARAM) override {
        Report("saved " + std::to_string(m_first + static_cast<int>(wParam)));
        return 0;
    }

private:
    int m_first;
};

constexpr UINT kProgressMessage = 0x8001;

long SaveContacts(int first, int count, int profile) {
    ReportingWindow window(first);
    CContacts contacts(&window, kProgressMessage);
    for (int i = 0; i < count; ++i) samples::FillContact(*contacts.AddNew(), first + i, CString());
    return contacts.SaveToDB(profile, 7, true);
}

long SaveCalendar(int first, int count, int profile) {
    ReportingWindow window(first);
    CCalendars items(&window, kProgressMessage);
    for (int i = 0; i < count; ++i) samples::FillCalendar(*items.AddNew(), first + i, CString());
    return items.SaveToDB(profile, true);
}

// Drops root's right to write anywhere, so that permission bits apply.
bool BecomeUnprivileged() {
    if (geteuid() != 0)
        return true;
    const gid_t nogroup = 65534;
    const uid_t nobody = 65534;
    return setgroups(1, &nogroup) == 0 && setgid(nogroup) == 0 && setuid(nobody) == 0 &&
           geteuid() == nobody;
}

int Operations(int profile) {
    if (!BecomeUnprivileged()) {
        Report("unprivileged no");
        return 4;
    }
    Report("unprivileged yes");
    {
        CContacts contacts;
        Report("load-contacts " + std::to_string(contacts.OpenFromDB(profile, 1)));
        samples::FillContact(*contacts.AddNew(), 900000, CString());
        Report("save-contacts " + std::to_string(contacts.SaveToDB(profile, 0, true)));
    }
    {
        CCalendars items;
        Report("load-calendar " + std::to_string(items.OpenFromDB(profile, 1, 1)));
        samples::FillCalendar(*items.AddNew(), 900000, CString());
        Report("save-calendar " + std::to_string(items.SaveToDB(profile, true)));
    }
    {
        CMessages messages;
        Report("load-messages " + std::to_string(messages.OpenFromDB(profile)));
        CMessage* message = messages.AddNew();
        message->message_type = 1;
        message->message_content = u"new";
        message->NewNumber(u"0123", 1);
        Report("save-messages " + std::to_string(messages.SaveToDB(profile)));
    }
    return 0;
}

int Number(char** argv, int i) {
    return std::atoi(argv[i]);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "contacts" && argc == 5) {
        Report("result " +
               std::to_string(SaveContacts(Number(argv, 2), Number(argv, 3), Number(argv, 4))));
        return 0;
    }
    if (mode == "calendar" && argc == 5) {
        Report("result " +
               std::to_string(SaveCalendar(Number(argv, 2), Number(argv, 3), Number(argv, 4))));
        return 0;
    }
    if (mode == "rounds" && argc == 6) {
        const int rounds = Number(argv, 2);
        const int count = Number(argv, 3);
        for (int round = 0; round < rounds; ++round) {
            const long result =
                SaveContacts(Number(argv, 5) + round * count, count, Number(argv, 4));
            Report("result " + std::to_string(result));
        }
        return 0;
    }
    if (mode == "operations" && argc == 3)
        return Operations(Number(argv, 2));
    if (mode == "open" && argc == 2) {
        {
            PimsDBManager manager;
            const bool open = manager.GetDBControl()->isOpen() && PimsDBManager::s_bTablesCreated;
            Report(open ? std::string("open yes")
                        : "open no: " + manager.LastError().toStdString());
        }
        CContacts contacts;
        Report("load " + std::to_string(contacts.OpenFromDB(1, 1)));
        return 0;
    }
    std::fprintf(stderr, "usage: reliability_child contacts|calendar|rounds|operations|open ...\n");
    return 2;
}
