// Progress of a long save, fed by the library's progress messages through a
// CWnd: a bar on a terminal, plain lines otherwise. Ctrl-C during the save asks
// the library to stop before its next record.
#pragma once

#include <ZPDataMgr.h>

#include <QString>

#include <functional>

namespace zpdata {

class ProgressWindow : public CWnd {
public:
    static constexpr UINT kMessage = 0x0401;  // the first private window message

    // `cancel` is the collection class's CancelSave; Ctrl-C is caught while
    // this object lives.
    ProgressWindow(QString label, int total, std::function<void()> cancel);
    ~ProgressWindow() override;

    LRESULT SendMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Records the library reported as stored.
    int Stored() const { return m_stored; }
    bool Interrupted() const;
    // Ends the bar's line on a terminal.
    void Finish();

private:
    void Draw();

    QString m_label;
    int m_total;
    int m_stored = 0;
    int m_lastPercent = 0;
    bool m_terminal;
    bool m_finished = false;
    std::function<void()> m_cancel;
};

}  // namespace zpdata
