#include "display/ansi_display_core.h"

#include "display/color_schemes.h"
#include "display/display_log.h"
#include "foundation/log.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace {

const xirr_color black(0, 0, 0);
const xirr_color reverse_grey(64, 64, 64);

} // namespace

xirr_ansi_display_core::xirr_ansi_display_core(xirr_textctrl_model& text) : text_(text) {
    reset_colors();
}

// ---------------------------------------------------------------- interpreter

void xirr_ansi_display_core::flush_run() {
    if (run_length_ == 0) return;
    run_[run_length_] = 0;
    display_text(run_, run_length_);
    run_length_ = 0;
}

void xirr_ansi_display_core::display_socket_data(const char* bytes, int length) {
    if (length <= 0 || !bytes) return;
    has_new_text_ = 1;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    for (int i = 0; i < length; ++i) {
        const unsigned char b = p[i];
        if (parse_state_ == 1) {
            if (b == 27) {
                flush_run();
                parse_state_ = 2;
                escape_state_ = 0;
                escape_value_ = 0;
            } else if (b == 9 || (b >= 28 && b <= 126) || b >= 128) {
                run_[run_length_++] = b >= 128 ? '.' : char(b);
                if (run_length_ == 256) flush_run();
            } else if (b == 10) {
                run_[run_length_++] = '\n';
                flush_run();
                process_ansi_color();
            }
        } else if (escape_state_ == 0) {
            if (b == '[') {
                escape_state_ = 1;
            } else {
                parse_state_ = 1;
                process_escape_char(b);
            }
        } else if (b >= '0' && b <= '9') {
            // Digits are collected as hex nibbles: the server sends one
            // parameter per sequence, so "31" arrives as 0x31.
            escape_value_ = (escape_value_ << 4) + uint32_t(b - '0');
        } else {
            parse_state_ = 1;
            process_ansi_code(escape_value_, b);
        }
    }
    flush_run();
    partial_line_pending_ = text_.line_length(text_.get_line_count()) > 0;
}

void xirr_ansi_display_core::process_escape_char(int c) {
    if (c == 'c') {
        reset_colors();
        int lines = 2 * text_.get_visible_line_count() + 1;
        for (int i = 0; i < lines; ++i)
            display_text("\n", 1);
        return;
    }
    if (xirr_debug_level >= 2) display_log("process_ansi_code(1) - got unhandled code %d.\n", c);
}

void xirr_ansi_display_core::process_ansi_code(uint32_t value, int final_character) {
    if (final_character != 'm') {
        if (xirr_debug_level >= 2)
            display_log("process_ansi_code(2) - ignoring unhandled code %d.\n", final_character);
        return;
    }
    switch (value) {
    case 0x00:
        attribute_ = attr_normal;
        color_code_ = 0;
        break;
    case 0x01:
        attribute_ = attr_bold;
        break;
    case 0x02:
        attribute_ = attr_dim;
        break;
    case 0x05:
        attribute_ = attr_blink;
        break;
    case 0x07:
        attribute_ = attr_reverse;
        break;
    case 0x22:
        attribute_ = attr_normal;
        break;
    case 0x31:
    case 0x32:
    case 0x33:
    case 0x34:
    case 0x35:
    case 0x36:
    case 0x37:
        color_code_ = int(value);
        break;
    default:
        if (xirr_debug_level >= 2)
            display_log("error in xirr_ansi_display::process_ansi_code() - bad value '%d'.\n",
                        int(value));
        break;
    }
    process_ansi_color();
}

void xirr_ansi_display_core::process_ansi_color() {
    int row;
    switch (color_code_) {
    case 0:
        row = scheme_default;
        break;
    case 0x31:
        row = scheme_red;
        break;
    case 0x32:
        row = scheme_green;
        break;
    case 0x33:
        row = scheme_yellow;
        break;
    case 0x34:
        row = scheme_blue;
        break;
    case 0x35:
        row = scheme_magenta;
        break;
    case 0x36:
        row = scheme_cyan;
        break;
    case 0x37:
        row = scheme_white;
        break;
    default:
        if (xirr_debug_level >= 2)
            display_log("error in xirr_ansi_display::process_ansi_color() - bad color '%d'?\n",
                        color_code_);
        return;
    }
    int intensity = (attribute_ & attr_bold)  ? scheme_bold
                    : (attribute_ & attr_dim) ? scheme_dim
                                              : scheme_normal;
    if (attribute_ == applied_attribute_ && color_code_ == applied_color_code_) return;
    apply_color(xirr_color::from_packed(xirr_color_scheme[row + intensity]), color_code_,
                attribute_);
    applied_attribute_ = attribute_;
    applied_color_code_ = color_code_;
}

void xirr_ansi_display_core::text_colors_from(const xirr_color& rgb, int attribute) {
    text_.set_colors(rgb, attribute == attr_reverse ? reverse_grey : black);
}

void xirr_ansi_display_core::apply_color(const xirr_color& rgb, int code, int attribute) {
    current_rgb_ = rgb;
    color_code_ = code;
    attribute_ = attribute;
    if (store_.open_length() == 0) {
        pending_rgb_ = rgb;
        pending_code_ = code;
        pending_attribute_ = attribute;
    }
    if (!suspended_) text_colors_from(rgb, attribute);
}

void xirr_ansi_display_core::reset_colors() {
    attribute_ = attr_normal;
    color_code_ = 0x33;
    process_ansi_color();
    color_code_ = 0x37;
    process_ansi_color();
}

// ---------------------------------------------------------------- render list

void xirr_ansi_display_core::display_text(const char* text) {
    if (!text || !*text) return;
    display_text(text, int(std::strlen(text)));
}

void xirr_ansi_display_core::display_text(const char* text, int length) {
    if (!text || length <= 0) return;
    if (attribute_ != pending_attribute_ || current_rgb_ != pending_rgb_) rerender_flush();
    store_.append_open(text, size_t(length));
    if (!suspended_) text_.append_text(text, length);
}

void xirr_ansi_display_core::rerender_flush() {
    if (store_.open_length() == 0) {
        if (xirr_debug_level >= 2)
            display_log("xirr_ansi_display - rerender_flush() - temp space was empty, WTF?\n");
        return;
    }
    xirr_render_list node;
    node.length = int32_t(store_.open_length());
    node.text = store_.close_open();
    node.color = pending_rgb_.packed();
    node.attribute = int16_t(pending_attribute_);
    node.color_code = int16_t(pending_code_);
    render_list_.push_back(node);
    pending_rgb_ = current_rgb_;
    pending_attribute_ = attribute_;
    pending_code_ = color_code_;
}

void xirr_ansi_display_core::rerender() {
    if (store_.open_length()) rerender_flush();
    text_.clear_text();
    for (const xirr_render_list& node : render_list_) {
        text_colors_from(node.foreground(), node.attribute);
        text_.append_text(node.text, node.length);
    }
    // Text that follows is shown in the current colour, not the last node's.
    text_colors_from(current_rgb_, attribute_);
    sync_to_bottom();
}

void xirr_ansi_display_core::resume_updates() {
    if (!suspended_) {
        if (xirr_debug_level >= 1)
            display_log(
                "Error in xirr_ansi_display::resume_updates(), updates were not suspended?\n");
        return;
    }
    suspended_ = 0;
    rerender();
    request_refresh();
}

void xirr_ansi_display_core::clear_display() {
    if (store_.open_length()) rerender_flush();
    render_list_.clear();
    render_list_.shrink_to_fit();
    store_.clear();
    if (!suspended_) text_.clear_text();
    pending_rgb_ = current_rgb_ = xirr_color(0, 0, 0);
    pending_attribute_ = attribute_ = 0;
    pending_code_ = color_code_ = 0;
    partial_line_pending_ = false;
    reset_colors();
}

// ---------------------------------------------------------------- scrolling

void xirr_ansi_display_core::sync_to_bottom() {
    int position = text_.get_line_count();
    if (text_.is_top_anchored()) position += 1 - text_.get_visible_line_count();
    scroll_position_ = position;
    text_.set_view_line(position);
    update_scrollbar();
}

void xirr_ansi_display_core::lock_scrolling() {
    if (!live_) return;
    if (!no_scroll_lock_) {
        live_ = 0;
        text_.set_frozen(1);
        sync_to_bottom();
    }
    request_refresh();
    refresh_status_bar();
}

void xirr_ansi_display_core::unlock_scrolling() {
    if (live_) return;
    live_ = 1;
    text_.set_frozen(0);
    sync_to_bottom();
    request_refresh();
    refresh_status_bar();
}

void xirr_ansi_display_core::scroll_by_lines(int d) {
    const int l = text_.get_line_count();
    const int v = text_.get_visible_line_count();
    int bottom = l, lowest = v - 1;
    if (text_.is_top_anchored()) {
        bottom = l + 1 - v;
        lowest = 0;
    }
    long long position = static_cast<long long>(scroll_position_) + d;
    if (position < lowest) position = lowest;
    if (position > bottom) position = bottom;
    scroll_position_ = int(position);
    if (scroll_position_ == bottom) unlock_scrolling();
    text_.set_view_line(scroll_position_);
    update_scrollbar();
}

void xirr_ansi_display_core::scroll_up(int n) {
    int step = std::max(std::min(n, text_.get_visible_line_count() * 50 / 100), 1);
    scroll_by_lines(-step);
}

void xirr_ansi_display_core::scroll_down(int n) {
    int step = std::max(std::min(n, text_.get_visible_line_count() * 50 / 100), 1);
    scroll_by_lines(step);
}

void xirr_ansi_display_core::page_up() {
    scroll_by_lines(-std::max(text_.get_visible_line_count() * 50 / 100, 1));
}

void xirr_ansi_display_core::page_down() {
    scroll_by_lines(std::max(text_.get_visible_line_count() * 50 / 100, 1));
}

void xirr_ansi_display_core::scroll_to_position(int p) {
    const int v = text_.get_visible_line_count();
    int total = text_.get_line_count();
    if (text_.is_top_anchored()) total += v;
    if (v < total) {
        int view = text_.scroll_to_top_position(p);
        scroll_position_ = view;
        if (view >= total) {
            unlock_scrolling();
        } else if (live_) {
            if (!no_scroll_lock_) {
                live_ = 0;
                text_.set_frozen(1);
            }
            refresh_status_bar();
        }
        request_refresh();
    } else {
        scroll_position_ = p;
        unlock_scrolling();
    }
    focus_command_input();
}

// ---------------------------------------------------------------- log export

const char* render_get_html_color(int color_code, int attribute) {
    static const char* const names[7][3] = {
        {"red", "bred", "dred"},          {"green", "bgreen", "dgreen"},
        {"yellow", "byellow", "dyellow"}, {"blue", "bblue", "dblue"},
        {"purple", "bpurple", "dpurple"}, {"cyan", "bcyan", "dcyan"},
        {"white", "bwhite", "dwhite"}};
    int row;
    if (color_code == 0 || color_code == 0x37)
        row = 6;
    else if (color_code >= 0x31 && color_code <= 0x36)
        row = color_code - 0x31;
    else {
        if (xirr_debug_level >= 2)
            display_log("error in render_get_html_color() - bad color '%d'?\n", color_code);
        return "bogus";
    }
    if (attribute == xirr_ansi_display_core::attr_bold) return names[row][1];
    if (attribute == xirr_ansi_display_core::attr_dim) return names[row][2];
    return names[row][0];
}

void xirr_ansi_display_core::write_text_log(FILE* file) {
    if (store_.open_length()) rerender_flush();
    for (const xirr_render_list& node : render_list_)
        std::fwrite(node.text, 1, size_t(node.length), file);
}

void xirr_ansi_display_core::write_html_log(FILE* file) {
    if (store_.open_length()) rerender_flush();
    std::time_t now = std::time(nullptr);
    std::fputs("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n", file);
    std::fprintf(file, "<html>\n<head>\n<title>Mirethorn Logfile - %s</title>\n", std::ctime(&now));
    std::fputs("<meta http-equiv=\"Content-Type\" content=\"text/html;charset=utf-8\" >\n", file);
    std::fputs("<style type=\"text/css\">\n", file);
    std::fputs("body     {background-color:#000000}\n", file);
    static const char* const classes[21] = {
        ".dwhite  {color:%06x}\n", ".white   {color:%06x}\n", ".bwhite  {color:%06x}\n",
        ".dred    {color:%06x}\n", ".red     {color:%06x}\n", ".bred    {color:%06x}\n",
        ".dyellow {color:%06x}\n", ".yellow  {color:%06x}\n", ".byellow {color:%06x}\n",
        ".dgreen  {color:%06x}\n", ".green   {color:%06x}\n", ".bgreen  {color:%06x}\n",
        ".dcyan   {color:%06x}\n", ".cyan    {color:%06x}\n", ".bcyan   {color:%06x}\n",
        ".dblue   {color:%06x}\n", ".blue    {color:%06x}\n", ".bblue   {color:%06x}\n",
        ".dpurple {color:%06x}\n", ".purple  {color:%06x}\n", ".bpurple {color:%06x}\n"};
    // The classes always carry the "default" scheme, whatever scheme is active.
    for (int i = 0; i < 21; ++i)
        std::fprintf(file, classes[i], static_cast<unsigned>(xirr_color_schemes[0][i]));
    std::fputs("</style>\n", file);
    std::fputs("</head>\n", file);
    std::fputs("<body><pre><tt>\n", file);
    for (const xirr_render_list& node : render_list_) {
        std::fprintf(file, "<span class=\"%s\">",
                     render_get_html_color(node.color_code, node.attribute));
        const char* p = node.text;
        const char* end = p + node.length;
        const char* plain = p;
        for (; p < end; ++p) {
            const char* entity = *p == '<'   ? "&lt;"
                                 : *p == '>' ? "&gt;"
                                 : *p == '&' ? "&amp;"
                                             : nullptr;
            if (!entity) continue;
            std::fwrite(plain, 1, size_t(p - plain), file);
            std::fputs(entity, file);
            plain = p + 1;
        }
        std::fwrite(plain, 1, size_t(end - plain), file);
        std::fputs("</span>", file);
    }
    std::fputs("\n</tt></pre></body>\n</html>\n", file);
}
