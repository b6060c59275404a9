// Tag dispatch end to end without a window: server bytes through the real stream
// decoder into xirr_session, with a view that records every call. The first
// byte sets the view's and the settings' switches, the next two pick where the
// rest is cut in two. Fed whole or in the two pieces, the session makes the
// same view calls in the same order (the bell aside, which sounds at once and
// is only counted) and ends in the same login state: how the network happens
// to cut the stream must never change what the player sees.
#include "config/vx_config.h"
#include "foundation/log.h"
#include "link/session.h"
#include "link/stream_decoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Every view call as one line. Adjacent text joins, since the chunking of a run
// is the decoder's business; batches are not recorded for the same reason.
struct recording_view : session_view {
    std::vector<std::string> calls;
    int bells = 0;
    bool is_connected = true;
    bool password = false;

    void add(const std::string& call) { calls.push_back(call); }
    static std::string s(const char* text) { return text ? text : "(null)"; }
    void join(const char* kind, const std::string& text) {
        if (!calls.empty() && calls.back().rfind(kind, 0) == 0)
            calls.back() += text;
        else
            add(kind + text);
    }

    bool connected() override { return is_connected; }
    void send_line(const char* text) override { add("send " + s(text)); }
    void connect(int port) override { add("connect " + std::to_string(port)); }
    void close_connection() override { add("close"); }
    void restart_ping_stopwatch() override { add("stopwatch"); }
    void ping_answered() override { add("ping answered"); }
    void client_status_dirty() override { add("status dirty"); }
    void request_exit() override { add("exit"); }
    void set_title(const char* title) override { add("title " + s(title)); }
    void relayout() override { add("relayout"); }
    void show_keyboard_shortcuts() override { add("shortcuts"); }
    void show_version() override { add("version"); }
    void config_cmd_process(const char* text) override { add("config " + s(text)); }
    void main_text(const char* text) override { join("text ", s(text)); }
    void main_ansi_code(int value) override {
        char code[16];
        std::snprintf(code, sizeof code, "sgr %x", value);
        add(code);
    }
    void main_reset_colors() override { add("reset colors"); }
    void main_refresh() override { add("refresh"); }
    void main_unlock() override { add("unlock"); }
    void main_clear() override { add("clear"); }
    void main_debug_fill() override { add("debug fill"); }
    void begin_server_batch() override {}
    void end_server_batch() override {}
    void server_text(const char* text, int length) override {
        if (length < 0 || length > xirr_stream_decoder::text_chunk_size) std::abort();
        join("server ", std::string(text, size_t(length)));
    }
    // The bell sounds at once while text waits for the end of its read, so where
    // a read ends moves it among the text: bells are counted, not placed.
    void bell() override { ++bells; }
    bool select_popup_target(const char* name, bool divert) override {
        add("popup target " + s(name) + (divert ? " divert" : " append"));
        return false;
    }
    void release_text_target(bool undivert) override {
        add(undivert ? "release target undivert" : "release target unappend");
    }
    void target_colorflash(const char* arguments) override { add("colorflash " + s(arguments)); }
    void play_sound(const char* data) override { add("sound " + s(data)); }
    void sky_state(const char* data) override { add("sky " + s(data)); }
    void status_icons(const char* data) override { add("icons " + s(data)); }
    void group_update(const char* data, int length) override {
        if (length < 0 || length >= xirr_stream_decoder::data_size) std::abort();
        add("group " + std::string(data, size_t(length)));
    }
    bool input_password_mode() override { return password; }
    void input_password(bool on) override { add(on ? "password on" : "password off"); }
    void input_history_set(int set) override { add("history " + std::to_string(set)); }
    void input_show_history() override { add("show history"); }
    void login_panels() override { add("login panels"); }
    void reset_panels() override { add("reset panels"); }
    void reset_buttons() override { add("reset buttons"); }
    void direction_buttons_enabled(bool on) override { add(on ? "dirs on" : "dirs off"); }
    void direction_exits(int mask) override { add("exits " + std::to_string(mask)); }
    void hint_buttons_clear() override { add("hint clear"); }
    void hint_button(const char* name, const char* data) override {
        add("hint " + s(name) + " " + s(data));
    }
    void fkey_button(const char* name, const char* data) override {
        add("fkey " + s(name) + " " + s(data));
    }
    void status_hp(const char* data) override { add("hp " + s(data)); }
    void status_xpp(const char* data) override { add("xpp " + s(data)); }
    void status_enemyhp(const char* data) override { add("enemyhp " + s(data)); }
    void channel_clear_all() override { add("channel clear"); }
    void tag_map(const char* data, int length) override {
        if (length < 0 || length >= xirr_stream_decoder::data_size) std::abort();
        add("map " + std::string(data, size_t(length)));
    }
    void tag_walkfail(const char* data) override { add("walkfail " + s(data)); }
    void tag_areaname(const char* data) override { add("areaname " + s(data)); }
    void tag_combat(bool on) override { add(on ? "combat on" : "combat off"); }
    void automap_exits(int mask) override { add("map exits " + std::to_string(mask)); }
};

struct outcome {
    std::vector<std::string> calls;
    int bells;
    xirr_session::login_state state;
};

// Each run starts from the same settings, since a login selects a character
// record and the gates (colour flashes, sound) read the current one.
outcome run(uint8_t switches, const char* bytes, size_t size, size_t cut) {
    VxConfig& config = VxConfig::instance();
    config.reset_for_tests();
    config.select_character_config("Tester");
    config.set_colorflash_enable(switches & 1);
    config.SetSystemAudio((switches & 2) != 0);
    config.set_local_echo(0);

    recording_view view;
    view.is_connected = (switches & 4) != 0;
    view.password = (switches & 8) != 0;
    xirr_session session(view);
    xirr_stream_decoder decoder;
    decoder.process(bytes, int(cut), session);
    decoder.process(bytes + cut, int(size - cut), session);
    return {std::move(view.calls), view.bells, session.state()};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // No configuration folder: a login's character record stays in memory, so
    // every run sees the same settings and nothing is written to disk.
    xirr_debug_level = 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const uint8_t switches = data[0];
    const size_t offset = size_t(data[1]) << 8 | data[2];
    const char* bytes = reinterpret_cast<const char*>(data + 3);
    size -= 3;
    const size_t cut = size ? offset % (size + 1) : 0;

    const outcome whole = run(switches, bytes, size, size);
    const outcome split = run(switches, bytes, size, cut);
    if (whole.state != split.state) std::abort();
    if (whole.calls != split.calls || whole.bells != split.bells) std::abort();
    return 0;
}
