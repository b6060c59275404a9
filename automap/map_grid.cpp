/*
 * Decodes a text map payload into the 23 x 23 automap grid and maps each terrain type to three
 * colours. automap_decode_payload clears the grid and hands the bytes to a decoder that reads one
 * byte at a time in take(). Its state says what comes next: the direction letter, line characters,
 * the newline after a full line, or the trailing pulse letter. line_char stores each character in
 * the cell chosen by the current section, line and position. start_next_line moves those counters
 * through the five sections in order.
 */
#include "automap/map_grid.h"

#include "foundation/log.h"

#include <cstring>

namespace {

// Each terrain gets a dark colour at 85% and a light one at 120% capped at 255, both by integer
// division; derive(128, 90, 34) gives dark (108, 76, 28) and light (153, 108, 40).
constexpr automap_terrain derive(int r, int g, int b) {
    auto light = [](int v) { return v * 120 / 100 > 255 ? 255 : v * 120 / 100; };
    return {xirr_color(r, g, b), xirr_color(r * 85 / 100, g * 85 / 100, b * 85 / 100),
            xirr_color(light(r), light(g), light(b))};
}

const automap_terrain terrain_table[] = {
    derive(64, 64, 64),
    derive(96, 96, 96),
    derive(128, 90, 34),
    derive(0, 255, 0),
    derive(0, 192, 0),
    derive(0, 128, 0),
    derive(0, 64, 0),
    derive(64, 96, 128),
    derive(96, 160, 96),
    derive(240, 240, 32),
    derive(192, 192, 192),
    derive(128, 128, 128),
    derive(240, 240, 64),
    derive(128, 80, 128),
    derive(240, 240, 96),
    derive(64, 144, 64),
    derive(240, 240, 128),
    derive(32, 192, 64),
    derive(0, 0, 128),
    {xirr_color(0, 240, 240), xirr_color(0, 192, 240), xirr_color(128, 255, 255)},
    derive(0, 32, 208),
    derive(0, 0, 96),
    derive(48, 48, 48),
    derive(0, 0, 0),
    {xirr_color(216, 216, 216), xirr_color(192, 255, 255), xirr_color(216, 255, 255)},
    {xirr_color(255, 32, 0), xirr_color(224, 0, 0), xirr_color(255, 160, 0)},
    derive(128, 96, 96),
    derive(64, 64, 64),
    derive(144, 112, 64),
    derive(32, 160, 96),
    derive(240, 240, 160),
    derive(255, 255, 255),
    derive(0, 16, 160),
    derive(128, 128, 128),
    derive(0, 96, 0),
};
constexpr int terrain_count = sizeof(terrain_table) / sizeof(terrain_table[0]);
static_assert(terrain_count == 35, "terrain types 0..34");
const automap_terrain terrain_default = derive(64, 64, 64);

// Lines and positions per section; the first position of a line and the
// first line's y, each stepping by 2.
struct section_shape {
    const char* name;
    int lines;
    int positions;
    int first_y;
    int first_x;
};
// Decoded in this order. With the step of 2, section 1 covers x 1..21 on even y 0..22, section 2
// even x 0..22 on odd y 1..21, 2a and 2b every even-even cell, and 3 the odd-odd rooms; no index
// goes past 22.
constexpr section_shape sections[5] = {
    {"1", 12, 11, 0, 1},  {"2", 11, 12, 1, 0}, {"2a", 12, 12, 0, 0},
    {"2b", 12, 12, 0, 0}, {"3", 11, 11, 1, 1},
};

} // namespace

const automap_terrain& automap_terrain_for(int32_t type) {
    if (type < 0 || type >= terrain_count) return terrain_default;
    return terrain_table[type];
}

void automap_grid::clear() {
    std::memset(cells_, 0, sizeof(cells_));
}

xirr_color automap_grid::base(int x, int y) const {
    if (!known(x, y)) return xirr_color(0, 0, 0);
    return automap_terrain_for(at(x, y).d[0]).base;
}

void automap_payload_decoder::feed(const char* bytes, int length) {
    for (int i = 0; i < length && state_ != state::done; ++i)
        take(static_cast<unsigned char>(bytes[i]));
}

void automap_payload_decoder::bogus(int code) const {
    XIRR_LOG(2,
             "Error in xirr_automap_renderer::display_socket_data() - bogus char '%d' found in "
             "section %s.\n",
             code, sections[section_].name);
}

void automap_payload_decoder::start_next_line() {
    line_ += 1;
    if (line_ >= sections[section_].lines) {
        line_ = 0;
        section_ += 1;
    }
    position_ = 0;
    group_fill_ = 0;
    line_touched_ = false;
    state_ = section_ >= 5 ? state::after_sections : state::in_line;
}

void automap_payload_decoder::line_char(unsigned char c) {
    const section_shape& shape = sections[section_];
    const int y = shape.first_y + 2 * line_;
    const int value = static_cast<int>(c) - 64;
    line_touched_ = true;
    if (section_ == 4) {
        // Rooms come in groups of four characters, taken as they are.
        group_[group_fill_++] = c;
        if (group_fill_ < 4) return;
        automap_cell& room = grid_.at(shape.first_x + 2 * position_, y);
        for (int k = 0; k < 4; ++k)
            room.d[k] = static_cast<int>(group_[k]) - 64;
        group_fill_ = 0;
    } else {
        automap_cell& cell = grid_.at(shape.first_x + 2 * position_, y);
        // Sections 1 and 2 set d[4] whole. 2a replaces it with six bits, and 2b then ORs six more
        // in at bit 16 of the same even-even cells, so 2a must come first or its assignment would
        // wipe 2b's bits.
        if (section_ <= 1)
            cell.d[4] = value;
        else if (section_ == 2)
            cell.d[4] = value & 63;
        else
            cell.d[4] |= (value & 63) << 16;
    }
    if (++position_ == shape.positions) state_ = state::line_full;
}

void automap_payload_decoder::take(unsigned char c) {
    if (c == 0) {
        // The payload is text: a NUL ends it.
        finish();
        return;
    }
    switch (state_) {
    case state::direction:
        // The first byte is always consumed here; a letter outside 'A'..'H' leaves no direction
        // and is not read as map data.
        if (c >= 'A' && c <= 'H') extras_.direction = static_cast<char>(c);
        state_ = state::in_line;
        break;
    case state::in_line:
        // A newline before the line is full ends it early without a report, but inside a partly
        // filled room group it is stored as one of the four characters.
        if (c == '\n' && group_fill_ == 0)
            state_ = state::skip_feeds;
        else
            line_char(c);
        break;
    case state::line_full:
        if (c == '\n') {
            state_ = state::skip_feeds;
        } else {
            bogus(c);
            state_ = state::skip_line;
        }
        break;
    case state::skip_line:
        if (c == '\n') state_ = state::skip_feeds;
        break;
    case state::skip_feeds:
        // Blank lines never count as lines. The first other byte moves to the next line, or to the
        // pulse letter, and is handled again in that state; start_next_line never sets skip_feeds,
        // so this recursion is one level deep.
        if (c == '\n') break;
        start_next_line();
        take(c);
        break;
    case state::after_sections:
        // Only the single byte after the last room line's newline is read; anything but 'A' or 'B'
        // means no pulse, and decoding stops either way.
        if (c == 'A')
            extras_.pulse = 1;
        else if (c == 'B')
            extras_.pulse = 2;
        state_ = state::done;
        break;
    case state::done:
        break;
    }
}

void automap_payload_decoder::finish() {
    // Silent when the payload ends in a newline or after the pulse letter. Setting done makes a
    // second call, as automap_decode_payload makes after a NUL, do nothing.
    if (state_ == state::line_full || (state_ == state::in_line && line_touched_))
        bogus(group_fill_ > 0 ? group_[0] : 0);
    state_ = state::done;
}

automap_payload_extras automap_decode_payload(automap_grid& grid, const char* bytes, int length) {
    grid.clear();
    automap_payload_decoder decoder(grid);
    if (bytes && length > 0) decoder.feed(bytes, length);
    decoder.finish();
    return decoder.extras();
}
