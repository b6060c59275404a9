/*
 * Each override of the session view turns its call into text in calls, so a test can compare the
 * whole sequence against a table. A few overrides also answer queries from fields the test sets:
 * link_open, password, and popups, which create_window fills and select_popup_target searches.
 * Lengths that come with data are checked against the decoder's buffer sizes before any bytes are
 * read.
 */
#pragma once
// A session view that writes every call as one short line, for the session's
// table test and its fuzz target (header-only: fuzz targets are one file each).
// Adjacent main and server text join, since how a run is cut into calls is
// the decoder's business; batches are not recorded for the same reason.
#include "link/session.h"
#include "link/stream_decoder.h"

#include <cstdio>
#include <string>
#include <vector>

struct recording_session_view : session_view {
    std::vector<std::string> calls;
    bool link_open = true;
    // password_mode returns this field; input_password only records the call and leaves the field
    // unchanged.
    bool password = false;
    // Lengths handed out past what the decoder can hold; always 0 when correct.
    int bad_lengths = 0;

    void add(const std::string& call) { calls.push_back(call); }
    // A null pointer becomes "(null)", so a record can be built from any argument.
    static std::string s(const char* text) { return text ? text : "(null)"; }
    // Appends to the last record when that record starts with the same kind prefix. For example,
    // display_main_text("ab") then display_main_text("c") gives one record "text abc", while any
    // other call in between starts a new one.
    void join(const char* kind, const std::string& text) {
        if (!calls.empty() && calls.back().rfind(kind, 0) == 0)
            calls.back() += text;
        else
            add(kind + text);
    }
    // An out-of-range length is counted and replaced by empty text rather than read; a length of 0
    // gives an empty string.
    std::string bounded(const char* data, int length, int limit) {
        if (length < 0 || length > limit) {
            ++bad_lengths;
            return "";
        }
        return std::string(data, size_t(length));
    }

    // A test can clear link_open to make the session see a dropped link.
    bool is_connected() override { return link_open; }
    void send_line(const char* text) override { add("send " + s(text)); }
    void socket_connect(int port) override { add("connect " + std::to_string(port)); }
    void close_connection() override { add("close"); }
    void restart_ping_stopwatch() override { add("stopwatch"); }
    void add_ping_time() override { add("ping answered"); }
    void set_client_status_dirty() override { add("status dirty"); }
    void system_shutdown_handler() override { add("exit"); }
    void set_title(const char* title) override { add("title " + s(title)); }
    void relayout() override { add("relayout"); }
    void show_keyboard_shortcuts() override { add("shortcuts"); }
    void show_version() override { add("version"); }
    void config_cmd_process(const char* text) override { add("config " + s(text)); }
    void display_main_text(const char* text) override { join("text ", s(text)); }
    // The value is written in hex: 31 is recorded as "sgr 1f".
    void main_display_ansi_code(int value) override {
        char code[16];
        std::snprintf(code, sizeof code, "sgr %x", value);
        add(code);
    }
    void main_display_reset_colors() override { add("reset colors"); }
    void refresh_main_display() override { add("refresh"); }
    void unlock_main_display() override { add("unlock"); }
    void clear_main_display() override { add("clear"); }
    void main_display_debug_fill() override { add("debug fill"); }
    void begin_server_batch() override {}
    void end_server_batch() override {}
    // Joins with the previous "server " record, so a run split across several calls reads as one
    // record.
    void display_server_text(const char* text, int length) override {
        join("server ", bounded(text, length, xirr_stream_decoder::text_chunk_size));
    }
    void bell() override { add("bell"); }
    // Returns true only when a window defined earlier has a first line equal to name; a null name
    // is compared as "(null)".
    bool select_popup_target(const char* name, bool divert) override {
        add("popup target " + s(name) + (divert ? " divert" : " append"));
        for (const std::string& p : popups)
            if (p == s(name)) return true;
        return false;
    }
    void release_text_target(bool undivert) override {
        add(undivert ? "release target undivert" : "release target unappend");
    }
    void parse_colorflash(const char* arguments) override { add("colorflash " + s(arguments)); }
    void parse_audio_tag(const char* data) override { add("sound " + s(data)); }
    void update_sky_display(const char* data) override { add("sky " + s(data)); }
    void set_icons(const char* data) override { add("icons " + s(data)); }
    // Group, map and window data are bounded by one less than the decoder's data_size, and text by
    // its text_chunk_size.
    void apply_group_tag(const char* data, int length) override {
        add("group " + bounded(data, length, xirr_stream_decoder::data_size - 1));
    }
    bool password_mode() override { return password; }
    void input_password(bool on) override { add(on ? "password on" : "password off"); }
    void select_history_set(int set) override { add("history " + std::to_string(set)); }
    void show_history() override { add("show history"); }
    void login_show_panels() override { add("login panels"); }
    void connection_reset_panels() override { add("reset panels"); }
    void connection_reset_buttons() override { add("reset buttons"); }
    void direction_buttons_enabled(bool on) override { add(on ? "dirs on" : "dirs off"); }
    void direction_exits(int mask) override { add("exits " + std::to_string(mask)); }
    void clear_hint_buttons() override { add("hint clear"); }
    void setup_hint_button(const char* name, const char* data) override {
        add("hint " + s(name) + " " + s(data));
    }
    void setup_fkey_button(const char* name, const char* data) override {
        add("fkey " + s(name) + " " + s(data));
    }
    void apply_hp_tag(const char* data) override { add("hp " + s(data)); }
    void apply_xpp_tag(const char* data) override { add("xpp " + s(data)); }
    void apply_enemyhp_tag(const char* data) override { add("enemyhp " + s(data)); }
    // The popup windows defined so far, by the first line of their definition.
    std::vector<std::string> popups;
    // Every definition is recorded, but only the first 64 are kept for lookup; the key is the text
    // up to the first line feed, or all of it when there is none.
    void create_window(const char* data, int length) override {
        std::string definition = bounded(data, length, xirr_stream_decoder::data_size - 1);
        add("popup create " + definition);
        if (popups.size() < 64) popups.push_back(definition.substr(0, definition.find('\n')));
    }
    void channel_clear_all() override { add("channel clear"); }
    void select_divert_channel(const char* name) override { add("chdiv " + s(name)); }
    void clear_divert_channel() override { add("chudiv"); }
    // One kind per destination set, so a run cut anywhere still joins.
    void channel_text(const char* text, int length, bool also_main) override {
        // "channel " is not a prefix of "channel+main " (they differ at the ninth character), and
        // the reverse fails too, so the two kinds never merge into one record.
        join(also_main ? "channel+main " : "channel ",
             bounded(text, length, xirr_stream_decoder::text_chunk_size));
    }
    void receive_map(const char* data, int length) override {
        add("map " + bounded(data, length, xirr_stream_decoder::data_size - 1));
    }
    void walkfail(const char* data) override { add("walkfail " + s(data)); }
    void set_area_name(const char* data) override { add("areaname " + s(data)); }
    void set_combat(bool on) override { add(on ? "combat on" : "combat off"); }
    void automap_exits(int mask) override { add("map exits " + std::to_string(mask)); }
};
