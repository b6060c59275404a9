#pragma once
// Waiting in the gui tests: the toolkit's own event loop runs (no tick is
// forced) until the awaited thing holds.
#include <wx/app.h>

#include <chrono>
#include <functional>
#include <thread>

// Runs the toolkit's events until done() holds (20 s at most); whether it did.
inline bool yield_until(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}
