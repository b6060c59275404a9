// The main display inside the main window: server bytes through the decoder,
// client messages, and the partial-line step of the tick.
#include <gtest/gtest.h>

#include <string>

#include "display/color_schemes.h"
#include "window/main_display.h"
#include "window/mw.h"

namespace {

std::string text_of(xirr_main_window* d) {
    const xirr_textctrl_model& m = d->text_control()->model();
    std::string out;
    for (int i = 0; i <= m.get_line_count(); ++i) {
        out += m.line_text(i);
        if (m.get_line(i)->ends_with_line_feed()) out += "\n";
    }
    return out;
}

} // namespace

TEST(DisplayMainWindow, ServerTextAndClientMessages) {
    xirr_mw* window = new xirr_mw("Mirethorn", wxDefaultPosition, wxSize(984, 728));
    xirr_main_window* d = window->main_display();
    const std::string bytes = "\x1b[1m\x1b[31mred;thp;\x1b[0m tail\nprompt> ";
    window->process_socket_data(bytes.data(), int(bytes.size()));
    EXPECT_EQ(text_of(d), "red tail\nprompt> ");
    EXPECT_EQ(xirr_line_chunks(d->text_control()->model().get_line(0))->color,
              xirr_color_scheme[scheme_red + scheme_bold]);

    EXPECT_TRUE(window->main_display_has_partial_line());
    window->render_main_partial_line();
    EXPECT_FALSE(window->main_display_has_partial_line());

    // A client message: back to live, colours reset, then a line feed.
    window->main_display_ansi_code(0x33, 'm');
    window->lock_main_display();
    window->begin_client_message();
    window->display_main_text("Hello\n");
    EXPECT_TRUE(window->main_display_is_live());
    EXPECT_EQ(text_of(d), "red tail\nprompt> \nHello\n");
    EXPECT_EQ(xirr_line_chunks(d->text_control()->model().get_line(2))->color,
              xirr_color_scheme[scheme_white + scheme_normal]);
    window->Destroy();
}
