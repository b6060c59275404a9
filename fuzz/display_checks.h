#pragma once
// Checks the display fuzz targets share.
#include "display/textctrl_model.h"

#include <cstdlib>

// Every line index up to the current line has a record, and each line's width
// is the sum of its characters' widths.
inline void check_lines(const xirr_textctrl_model& m) {
    for (int i = 0; i <= m.get_line_count(); ++i) {
        const xirr_textctrl_line* line = m.get_line(i);
        if (!line) std::abort();
        long long width = 0;
        for (const xirr_textctrl_chunk* c = line->first; c; c = c->next) {
            if (c->length < 0) std::abort();
            for (int k = 0; k < c->length; ++k)
                width += m.char_widths()[static_cast<unsigned char>(c->text[k])];
        }
        if (width != line->width) std::abort();
    }
}
