// Seams between the game connection and widgets that do not exist yet. Each
// body is either empty or a plain stand-in; the work that builds the widget
// replaces it.
#include <cstdio>

#include "window/mw.h"

namespace {
// The stand-in capture keeps the newest server text only.
constexpr size_t capture_limit = 1 << 20;
}  // namespace

void xirr_mw::main_display_socket_data(const char* bytes, int length) {
    if (length <= 0) return;
    main_display_capture_.append(bytes, length);
    if (main_display_capture_.size() > capture_limit)
        main_display_capture_.erase(0, main_display_capture_.size() - capture_limit / 2);
    main_display_new_text_ = true;
}

void xirr_mw::main_display_ansi_code(int value, int final_char) {
    // Parameters travel as hex nibbles (0x37 is "37"), as the server writes them.
    char escape[16];
    snprintf(escape, sizeof escape, "\x1b[%x%c", value, final_char);
    main_display_capture_ += escape;
}

void xirr_mw::begin_server_batch() { main_display_new_text_ = false; }

void xirr_mw::end_server_batch() {
    if (main_display_new_text_) refresh_main_display();
}

void xirr_mw::dispatch_server_tag(const char* name, const char* data, int length) {
    process_tagged_data(name, data, length);
}


