#pragma once
// The stream decoder's text straight into a display core, as the session
// hands it over; tags are dropped. Shared by the benchmarks and the display
// fuzz target, which measure and check the display alone.
#include "display/ansi_display_core.h"
#include "link/stream_decoder.h"

struct display_text_sink : xirr_stream_sink {
    xirr_ansi_display_core* display = nullptr;
    long long text_bytes = 0;
    void server_text(const char* text, int length) override {
        text_bytes += length;
        display->display_socket_data(text, length);
    }
    void tagged_data(const char*, const char*, int) override {}
    bool warnings_wanted() const override { return false; }
};
