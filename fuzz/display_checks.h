#pragma once
// Checks the display fuzz targets share.
#include "display/textctrl_model.h"

#include <cstdlib>
#include <vector>

// Every line index up to the current line has a record, and the width the
// model keeps for the line being filled is the sum of its characters' widths. Every chunk lies in a
// master, in the masters' order: a line never shows text the model no longer holds (a text block is
// freed once no master is in it).
inline void check_lines(const xirr_textctrl_model& m) {
    // Runs right behind each other in one colour read as one, as a line's
    // chunk goes on over them (the display may close a run and open the next
    // one in the same colour).
    std::vector<xirr_textctrl_master> masters;
    for (const xirr_textctrl_master& r : m.runs()) {
        if (!masters.empty() && masters.back().color == r.color &&
            masters.back().text + masters.back().length == r.text)
            masters.back().length += r.length;
        else
            masters.push_back(r);
    }
    size_t master = 0;
    for (int i = 0; i <= m.get_line_count(); ++i) {
        const xirr_textctrl_line* line = m.get_line(i);
        if (!line) std::abort();
        long long width = 0;
        for (xirr_line_chunks c(line); c; ++c) {
            if (c->length < 0) std::abort();
            if (c->length == 0) continue;
            while (master < masters.size() &&
                   !(c->text >= masters[master].text &&
                     c->text + c->length <= masters[master].text + masters[master].length))
                ++master;
            if (master == masters.size()) std::abort();
            for (int k = 0; k < c->length; ++k)
                width += m.char_widths()[static_cast<unsigned char>(c->text[k])];
        }
        if (i == m.get_line_count() && width != m.current_line_width()) std::abort();
    }
}

// Synthetic glyph widths (3 to 7 pixels for printable bytes, 0 otherwise) and
// 12-pixel lines, on a control `columns` x `rows` characters of 5 pixels.
inline void set_synthetic_metrics(xirr_textctrl_model& m, int columns, int rows) {
    int widths[256] = {0};
    for (int c = 32; c < 127; ++c)
        widths[c] = 3 + c % 5;
    m.set_metrics(widths, 12);
    m.set_client_size(columns * 5, rows * 12);
}
