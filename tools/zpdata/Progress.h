// Progress of a long save, fed by the library's progress messages through a
// CWnd: a bar on a terminal, plain lines otherwise. Ctrl-C during the save asks
// the library to stop before its next record.
#pragma once

#include <ZPDataMgr.h>

#include <QString>

#include <csignal>
#include <functional>

#include "Cli.h"

namespace zpdata {

// One progress line on standard error: a bar on a terminal, otherwise a line
// at every tenth of the way and at the end.
class ProgressLine {
public:
    explicit ProgressLine(QString label);
    ~ProgressLine() { Finish(); }
    void Show(int done, int total);
    // Ends the bar's line on a terminal.
    void Finish();

private:
    QString m_label;
    int m_lastPercent = 0;
    bool m_terminal;
    bool m_drawn = false;
};

// Ctrl-C calls `onInterrupt` (which must be safe in a signal handler) while
// this object lives.
class InterruptHandler {
public:
    explicit InterruptHandler(void (*onInterrupt)(int));
    ~InterruptHandler();

private:
    struct sigaction* m_previous;
};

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
    ProgressLine m_line;
    int m_total;
    int m_stored = 0;
    std::function<void()> m_cancel;
    InterruptHandler m_interrupt;
};

// Saves `items` through `save` (their SaveToDB) with a progress window as the
// collection's host window; returns the number saved. A cancelled or failed
// save throws Failure, naming how many records were stored.
template <class Collection, class SaveFn>
long SaveWithProgress(Collection& items, const QString& label, SaveFn save) {
    if (items.GetCount() == 0)
        return 0;
    ProgressWindow window(label, items.GetCount(), &Collection::CancelSave);
    items.m_pParentWnd = &window;
    items.m_nMessage = ProgressWindow::kMessage;
    const long result = save();
    items.m_pParentWnd = nullptr;
    window.Finish();
    if (result == save_result::kCancelled) {
        throw Failure(QStringLiteral("%1: cancelled after %2 of %3 were stored")
                          .arg(label)
                          .arg(window.Stored())
                          .arg(items.GetCount()));
    }
    if (result < 0) {
        throw Failure(QStringLiteral("%1: saving failed after %2 of %3 were stored")
                          .arg(label)
                          .arg(window.Stored())
                          .arg(items.GetCount()));
    }
    return result;
}

}  // namespace zpdata
