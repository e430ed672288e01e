// RecordingWindow: a host window for the tests. It records every message sent
// to it (message, wParam and lParam, in the order sent), then runs the
// optional action with the message's wParam, and answers `result`.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/AfxCore.h"

class RecordingWindow : public CWnd {
public:
    LRESULT SendMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        messages.push_back(message);
        wParams.push_back(static_cast<int>(wParam));
        lParams.push_back(static_cast<long long>(lParam));
        if (onMessage)
            onMessage(static_cast<int>(wParam));
        return result;
    }

    // Runs `action` (say, a cancel) when a message with this wParam arrives.
    void At(int wParam, std::function<void()> action) {
        onMessage = [wParam, action = std::move(action)](int sent) {
            if (sent == wParam)
                action();
        };
    }

    std::vector<UINT> messages;
    std::vector<int> wParams;
    std::vector<long long> lParams;
    // Run after each message is recorded, with its wParam (a progress
    // message's wParam is the index of the record just saved).
    std::function<void(int wParam)> onMessage;
    LRESULT result = 0;
};
