// A key's change in the command line is drawn as soon as the key is handled,
// and only the command line's part of the window: what else waits to be
// repainted (the text display during a flood) keeps to the toolkit's frame.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <chrono>
#include <functional>
#include <thread>

#include "input/platform_echo.h"
#include "tests/gui/toolkit_wait.h"

namespace {

gboolean count_draw(GtkWidget*, cairo_t*, gpointer count) {
    ++*static_cast<int*>(count);
    return FALSE;
}

TEST(PlatformEcho, DrawsTheLineAtOnceAndLeavesTheRestToItsFrame) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "echo", wxDefaultPosition, wxSize(400, 300));
    wxWindow* display = new wxWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 200));
    wxTextCtrl* line = new wxTextCtrl(frame, wxID_ANY, "", wxPoint(0, 220), wxSize(400, 30));
    int display_paints = 0, line_draws = 0;
    display->Bind(wxEVT_PAINT, [&](wxPaintEvent&) {
        wxPaintDC dc(display);
        ++display_paints;
    });
    g_signal_connect(line->GetHandle(), "draw", G_CALLBACK(count_draw), &line_draws);
    frame->Show();
    ASSERT_TRUE(yield_until([&] { return display_paints > 0 && line_draws > 0; }));
    yield_until([] { return !wxTheApp->Pending(); });

    // A text refresh waits for its frame when a key changes the line.
    const int paints = display_paints, draws = line_draws;
    display->Refresh(false);
    line->ChangeValue("w");
    paint_after_event(line);
    // The source runs ahead of everything else ready: one pass is just it.
    g_main_context_iteration(nullptr, FALSE);
    EXPECT_GT(line_draws, draws);
    EXPECT_EQ(display_paints, paints);
    // The display's repaint is not lost.
    EXPECT_TRUE(yield_until([&] { return display_paints > paints; }));
    frame->Destroy();
}

} // namespace
