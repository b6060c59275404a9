// The system configuration: the system file, the client identifier, the registry
// store with its one-time legacy import, the audio switch and the platform settings.
#include "config/vx_config.h"

#include "config/registry_store.h"
#include "foundation/atomic_file.h"
#include "foundation/directories.h"
#include "foundation/log.h"
#include "foundation/random.h"
#include "foundation/text.h"
#include "foundation/xml.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Joins keys the same way as the registry helpers: prefix + "_" + name, or the name alone when
// prefix is null.
std::string key_of(const char* prefix, const char* name) {
    return prefix ? std::string(prefix) + "_" + name : std::string(name);
}

// Returns the raw text, even when it is empty, and deletes the key only when it was found.
bool read_delete_text(xirr_key_store& store, const char* prefix, const char* name,
                      std::string* out) {
    std::string key = key_of(prefix, name);
    if (!store.read(key, out)) return false;
    store.remove(key);
    return true;
}

// Deletes the key only when its value parses as an int. A key that does not parse stays in the
// store, and *out keeps its value.
bool read_delete_int(xirr_key_store& store, const char* prefix, const char* name, int* out) {
    if (!config_read_int(store, prefix, name, out)) return false;
    store.remove(key_of(prefix, name));
    return true;
}

// Returns an empty path when there is no config directory; every caller here checks the directory
// first.
std::string config_file_path(const char* file_name) {
    const char* dir = xirr_client_config_directory();
    return dir ? std::string(dir) + "/" + file_name : std::string();
}

// Allows only ASCII letters, digits, '-', '.' and '_'; parse_host_port uses it for unbracketed
// hosts.
bool is_host_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

// The default clock for the save throttle. The void* parameter only matches clock_function and is
// ignored.
long long steady_clock_ms(void*) {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// ---------------------------------------------------------------- registry store

void VxConfig::load_system_registry_config(xirr_key_store& store) {
    XIRR_LOG(3, "load_system_registry_config()\n");
    std::string text;
    // A stored identifier longer than 32 characters is cut to 32. Its creation time is read only
    // together with it, so a newly made default identifier leaves uuid_create_time_ unchanged.
    if (store.read("uuid", &text) && !text.empty()) {
        if (text.size() > 32) text.resize(32);
        safe_strcpy(uuid_, text.c_str(), sizeof uuid_);
        XIRR_LOG(3, "load_system_registry_config() - loaded uuid '%s'.\n", uuid_);
        config_read_int(store, "main", "uuid_create_time", &uuid_create_time_);
    } else {
        create_default_uuid();
    }
    // A missing or unparsable registry_version leaves version at 0, which triggers the migration
    // below; version 1 means the store is already current.
    int version = 0;
    config_read_int(store, nullptr, "registry_version", &version);
    if (version == 1) return;

    XIRR_LOG(3, "load_system_registry_config() - deleting and rewriting config with old "
                "version.\n");
    // Written before anything is deleted: the toolkit's store crashes when a value is
    // added after its last line was deleted, and this line is never deleted.
    store.write("registry_version", "1");
    // The legacy current-profile name is looked for under main_curr_config first and then under
    // plain curr_config. Finding either one is what triggers importing profile 1.
    std::string current_profile;
    bool found = read_delete_text(store, "main", "curr_config", &current_profile);
    if (!found) found = read_delete_text(store, nullptr, "curr_config", &current_profile);
    // The voting times and the reminder count are carried over into the members before their keys
    // are deleted.
    read_delete_int(store, "main", "last_voting_time", &last_voting_time_);
    read_delete_int(store, "main", "last_voting_reminder_time", &last_voting_reminder_time_);
    read_delete_int(store, "main", "voting_reminders", &voting_reminders_);
    if (found) import_legacy_profile(store, 1);

    // Everything still in the store is wiped, including keys that failed to parse and profiles
    // other than profile 1. The current values are then written back with registry_version 1, so
    // the migration runs only once.
    store.remove_all();
    write_system_registry_config(store);
}

// Writes the identifier, its creation time and the version marker; a failed flush is only logged.
void VxConfig::write_system_registry_config(xirr_key_store& store) {
    store.write("uuid", uuid_);
    config_write_int(store, "main", "uuid_create_time", uuid_create_time_);
    store.write("registry_version", "1");
    if (!store.flush())
        XIRR_LOG(1, "Error in VxConfig::write_system_registry_config(), unable to save the "
                    "store.\n");
}

void VxConfig::import_legacy_profile(xirr_key_store& store, int number) {
    char prefix[16];
    // Profile 1 gives the prefix "pf001".
    snprintf(prefix, sizeof prefix, "pf%03d", number);
    std::string name;
    // Without a non-empty name nothing is imported, and the profile's other keys remain until the
    // caller's remove_all.
    if (!read_delete_text(store, prefix, "name", &name) || name.empty()) return;
    XIRR_LOG(2, "Loading and deleting old style system config %d '%s'.\n", number, name.c_str());
    // Starts from the defaults, so any key that is absent or unparsable keeps its default value.
    xirr_char_config record = default_record();
    record.name = name;
    std::string font;
    if (read_delete_text(store, prefix, "font", &font) && !font.empty()) record.font = font;
    // Old key names map onto record fields through member pointers. "button_display" is the one
    // whose field has a different name, hint_button_enable.
    static const struct {
        const char* key;
        int xirr_char_config::*field;
    } imported[] = {
        {"font_size", &xirr_char_config::font_size},
        {"keypad_walking", &xirr_char_config::keypad_walking},
        {"url_hotlinking", &xirr_char_config::url_hotlinking},
        {"local_echo", &xirr_char_config::local_echo},
        {"cmd_pushthrough", &xirr_char_config::cmd_pushthrough},
        {"button_display", &xirr_char_config::hint_button_enable},
        {"fkey_button_display", &xirr_char_config::fkey_button_display},
        {"button_tooltips", &xirr_char_config::button_tooltips},
        {"hp_display", &xirr_char_config::hp_display},
        {"enemy_hp_display", &xirr_char_config::enemy_hp_display},
        {"group_status_display", &xirr_char_config::group_status_display},
        {"popup_display", &xirr_char_config::popup_display},
        {"mw_scrollbar_enable", &xirr_char_config::mw_scrollbar_enable},
        {"current_theme", &xirr_char_config::current_theme},
        {"automap_docked", &xirr_char_config::automap_docked},
        {"automap_display", &xirr_char_config::automap_display},
        {"automap_size", &xirr_char_config::automap_size},
        {"input_height", &xirr_char_config::input_height},
    };
    for (const auto& i : imported)
        read_delete_int(store, prefix, i.key, &(record.*i.field));
    // These keys have no field in the record, but they are still read and deleted so that they do
    // not survive the import.
    static const char* const dropped[] = {"mini_hp_display", "use_new_layout",
                                          "bright_color_display", "zmud_color_display",
                                          "gmud_color_display"};
    for (const char* key : dropped) {
        int ignored = 0;
        read_delete_int(store, prefix, key, &ignored);
    }
    apply_config_load_checks(record);
    add(record);
}

// ---------------------------------------------------------------- identifier

void VxConfig::create_default_uuid() {
    // Fills 32 hex digits from the low four bits of each random draw, then overwrites the first
    // four with "DFLT". It terminates at index 32, so uuid_ must hold at least 33 chars and a
    // generated identifier always starts with "DFLT".
    static const char hex[] = "0123456789abcdef";
    for (int i = 0; i < 32; i++)
        uuid_[i] = hex[xirr_global_random().draw() & 0xF];
    memcpy(uuid_, "DFLT", 4);
    uuid_[32] = 0;
    XIRR_LOG(3, "create_default_uuid() - created default uuid '%s'.\n", uuid_);
}

void VxConfig::set_uuid(const char* text) {
    // Null or empty text replaces the identifier with a fresh default one rather than keeping the
    // old one.
    if (!text || !*text) {
        XIRR_LOG(1, "Error in set_uuid(), null string?\n");
        create_default_uuid();
        return;
    }
    // The identifier goes out in the identification line of every connection:
    // a line feed or a blank in it would split or shift that line.
    for (const char* c = text; *c; ++c) {
        // This is narrower than the hostname check, since '.' and '_' are refused as well. A
        // rejected identifier leaves the current one and its times unchanged.
        const bool ok = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ||
                        (*c >= '0' && *c <= '9') || *c == '-';
        if (!ok) {
            XIRR_LOG(1,
                     "Error in set_uuid(), identifier '%s' has a character other than a "
                     "letter, a digit or '-', ignored.\n",
                     text);
            return;
        }
    }
    // Accepting an identifier resets its creation time and both voting times to now. It then asks
    // for a save, which the throttle may defer.
    safe_strcpy(uuid_, text, sizeof uuid_);
    XIRR_LOG(3, "Changed uuid to '%s'.\n", uuid_);
    int now = static_cast<int>(time(nullptr));
    uuid_create_time_ = now;
    last_voting_reminder_time_ = now;
    last_voting_time_ = now;
    request_save();
}

// ---------------------------------------------------------------- load and save

void VxConfig::load_system_config() {
    XIRR_LOG(3, "load_system_config() - using registry config 'Mirethorn'\n");
    {
        // The store is opened in its own scope, so it is released before the system file is read.
        auto store = open_registry_store();
        if (!store) {
            XIRR_LOG(1, "load_system_config() - abject failure, unable to open wxConfig "
                        "for 'Mirethorn'\n");
        } else {
            load_system_registry_config(*store);
        }
    }
    // The registry is read first because it fills uuid_ and may import a legacy profile into
    // records_. The file then picks the current record.
    load_system_config_file();
    XIRR_LOG(3, "load_system_config() - finished\n");
    XIRR_LOG(3, "\n");
    if (xirr_client_config_directory()) remove(config_file_path("bootname.txt").c_str());
}

// Marks a save as wanted; save_if_due decides whether it happens now.
void VxConfig::request_save() {
    save_requested_ = true;
    save_if_due();
}

void VxConfig::save_if_due() {
    // The first save always goes through; after that, saves are at least 1000 ms apart. For
    // example, after a save at 5000 ms, a request at 5400 stays pending until a save_if_due call
    // at 6000 or later writes it.
    if (save_requested_ && (!saved_once_ || clock_(clock_data_) - last_save_ms_ >= 1000))
        save_system_config();
}

void VxConfig::set_clock(clock_function now_ms, void* data) {
    // A null function restores the steady clock and drops data, so the default clock never
    // receives a stale pointer.
    clock_ = now_ms ? now_ms : steady_clock_ms;
    clock_data_ = now_ms ? data : nullptr;
}

void VxConfig::save_system_config() {
    // A read-only config writes nothing and leaves any pending request pending.
    if (read_only_) return;
    // The flag and the time are updated before writing, so a failed write still counts as the last
    // save for the throttle.
    save_requested_ = false;
    saved_once_ = true;
    last_save_ms_ = clock_(clock_data_);
    {
        auto store = open_registry_store();
        if (!store) {
            XIRR_LOG(1, "save_system_config() - abject failure, unable to open wxConfig "
                        "for 'Mirethorn'\n");
        } else {
            write_system_registry_config(*store);
        }
    }
    save_system_config_file();
}

bool VxConfig::read_system_config_list(xirr_xml_reader& reader, std::string* current_name) {
    char tag[10000];
    char text[1000];
    // Reads tags until read_tag fails, which ends the list; the function always returns true.
    while (reader.read_tag(tag, sizeof tag)) {
        if (match_word(tag, "curr_config")) {
            if (reader.read_data(text, sizeof text)) *current_name = text;
        } else if (match_word(tag, "system_audio_enable")) {
            reader.read_data(&system_audio_enable_);
        } else if (match_word(tag, "speech_enable")) {
            reader.read_data(&speech_enable_);
        } else if (match_word(tag, "speech_stop_on_typing")) {
            reader.read_data(&speech_stop_on_typing_);
        } else if (match_word(tag, "last_voting_time")) {
            reader.read_data(&last_voting_time_);
        } else if (match_word(tag, "last_voting_reminder_time")) {
            reader.read_data(&last_voting_reminder_time_);
        } else if (match_word(tag, "voting_reminders")) {
            reader.read_data(&voting_reminders_);
        } else if (match_word(tag, "single_config")) {
            // A nested single_config block is handed to load_xml_single_system_config with a null
            // second argument.
            load_xml_single_system_config(reader, nullptr);
        } else if (match_word(tag, "bootloader_version")) {
            // These tags are read and their data thrown away, so the data is consumed rather than
            // skipped.
            reader.read_data(text, sizeof text);
        } else if (match_word(tag, "autoupdate_executable1_state") ||
                   match_word(tag, "autoupdate_executable2_state")) {
            int ignored = 0;
            reader.read_data(&ignored);
        } else if (match_word(tag, "server_host")) {
            // Each host setting goes through its setter; an invalid value is logged and the
            // previous value is kept.
            if (reader.read_data(text, sizeof text) && !set_server(text))
                XIRR_LOG(1,
                         "Warning in VxConfig::load_system_config_file(), bad server_host "
                         "'%s' ignored.\n",
                         text);
        } else if (match_word(tag, "server_port")) {
            int port = 0;
            if (reader.read_data(&port)) {
                if (port >= 1 && port <= 65535)
                    server_.port = port;
                else
                    XIRR_LOG(1,
                             "Warning in VxConfig::load_system_config_file(), bad "
                             "server_port %d ignored.\n",
                             port);
            }
        } else if (match_word(tag, "web_host")) {
            if (reader.read_data(text, sizeof text) && !set_web_host(text))
                XIRR_LOG(1,
                         "Warning in VxConfig::load_system_config_file(), bad web_host '%s' "
                         "ignored.\n",
                         text);
        } else if (match_word(tag, "game_host")) {
            if (reader.read_data(text, sizeof text) && !set_game_host(text))
                XIRR_LOG(1,
                         "Warning in VxConfig::load_system_config_file(), bad game_host "
                         "'%s' ignored.\n",
                         text);
        } else if (match_word(tag, "tls_ca_file")) {
            if (reader.read_data(text, sizeof text)) set_tls_ca_file(text);
        } else if (match_word(tag, "scrollback_budget_mb")) {
            int megabytes = 0;
            if (reader.read_data(&megabytes) && !set_scrollback_budget_mb(megabytes))
                XIRR_LOG(1,
                         "Warning in VxConfig::load_system_config_file(), bad "
                         "scrollback_budget_mb %d ignored.\n",
                         megabytes);
        } else if (match_word(tag, "journal_enable")) {
            reader.read_data(&journal_enable_);
            // Any nonzero value is stored as 1.
            journal_enable_ = journal_enable_ ? 1 : 0;
        } else if (match_word(tag, "journal_budget_mb")) {
            int megabytes = 0;
            if (reader.read_data(&megabytes) && !set_journal_budget_mb(megabytes))
                XIRR_LOG(1,
                         "Warning in VxConfig::load_system_config_file(), bad "
                         "journal_budget_mb %d ignored.\n",
                         megabytes);
        } else {
            // Remaining tags are tried as vote_menu<i>_name or vote_menu<i>_url for each i below
            // vote_menu_count. For example, "vote_menu2_url" sets vote_menu_[2].url. Anything that
            // matches no index has its data skipped.
            bool matched = false;
            for (int i = 0; i < vote_menu_count && !matched; i++) {
                char name_tag[32];
                char url_tag[32];
                snprintf(name_tag, sizeof name_tag, "vote_menu%d_name", i);
                snprintf(url_tag, sizeof url_tag, "vote_menu%d_url", i);
                bool is_name = match_word(tag, name_tag) != 0;
                if (is_name || match_word(tag, url_tag)) {
                    matched = true;
                    if (reader.read_data(text, sizeof text))
                        (is_name ? vote_menu_[i].name : vote_menu_[i].url) =
                            std::make_unique<std::string>(text);
                }
            }
            if (!matched) reader.skip_data();
        }
    }
    return true;
}

void VxConfig::load_system_config_file() {
    if (!xirr_client_config_directory()) {
        XIRR_LOG(1, "Unable to load system config - no config file directory.\n");
        return;
    }
    remove(config_file_path("sound_version.cfg").c_str());
    std::string path = config_file_path("mirethorn.cfg");
    XIRR_LOG(3, "load_system_config_file() - using core config file name '%s'.\n", path.c_str());
    std::string current_name;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) {
        // A first start has no file yet: that is no error, so it does not
        // create a log at the default level. A file that exists but cannot
        // be read is one.
        int level = errno == ENOENT ? 2 : 1;
        XIRR_LOG(level, "Unable to load system config - cannot open config file '%s'.\n",
                 path.c_str());
    } else {
        static char line[10000];
        line[0] = 0;
        // Only the first line is read here, to check the XML header. The file reader then
        // continues from the same FILE position.
        fget_line(file, line, sizeof line);
        if (!xirr_xml_reader::check_xml_header_string(line)) {
            XIRR_LOG(1, "Warning in load_system_config_file() - bad XML header, bailing.\n");
        } else {
            xirr_xml_file_reader reader(file);
            char tag[10000];
            while (reader.read_tag(tag, sizeof tag)) {
                // Only system_config_list is understood at the top level; other tags are logged
                // and their data skipped.
                if (match_word(tag, "system_config_list")) {
                    read_system_config_list(reader, &current_name);
                } else {
                    XIRR_LOG(1,
                             "VxConfig::load_system_config_file() got unknown tag "
                             "'%s'\n",
                             tag);
                    reader.skip_data();
                }
            }
        }
        fclose(file);
    }
    // An identifier from the registry is kept; a default is made only when neither the registry
    // nor the file gave one.
    if (!uuid_[0]) {
        create_default_uuid();
        XIRR_LOG(3, "load_system_config_file() - created default uuid '%s'.\n", uuid_);
    }
    // current_name stays empty when the file was missing, unreadable or had no curr_config, and
    // that leads to a fresh default record. apply_font then runs against whichever record became
    // current.
    setup_default_config(current_name.c_str());
    apply_font();
}

void VxConfig::setup_default_config(const char* name) {
    // With no name, a new default record is added and made current.
    if (!name || !*name) {
        XIRR_LOG(3, "VxConfig::setup_default_config() - no previous config specified, "
                    "using default.\n");
        current_ = add(default_record());
        return;
    }
    XIRR_LOG(3, "VxConfig::setup_default_config() - trying to use previous config '%s'.\n", name);
    current_ = get_or_load(name);
    // When get_or_load returns null for the saved name, a default record is added and made current
    // instead.
    if (!current_) {
        XIRR_LOG(3, "VxConfig::setup_default_config() - unable to load or find previous "
                    "config, using default.\n");
        current_ = add(default_record());
    }
}

std::string VxConfig::system_file_text() {
    xirr_xml_string_writer w;
    w.write_xml_header();
    w.write_tag("system_config_list", true);
    // curr_config is left out when there is no current record or the record has no name, so the
    // next load starts on a default record.
    if (current_ && !current_->name.empty())
        w.write_string_tag("curr_config", current_->name.c_str());
    w.write_int_tag("system_audio_enable", system_audio_enable_);
    w.write_int_tag("last_voting_time", last_voting_time_);
    w.write_int_tag("last_voting_reminder_time", last_voting_reminder_time_);
    w.write_int_tag("voting_reminders", voting_reminders_);
    for (int i = 0; i < vote_menu_count; i++) {
        // Entries without a name are not written, even when they have a URL.
        if (!vote_menu_[i].name) continue;
        char tag[32];
        snprintf(tag, sizeof tag, "vote_menu%d_name", i);
        w.write_string_tag(tag, vote_menu_[i].name->c_str());
        snprintf(tag, sizeof tag, "vote_menu%d_url", i);
        w.write_string_tag(tag, vote_menu_[i].url ? vote_menu_[i].url->c_str() : nullptr);
    }
    // The platform settings are written only when they differ from their defaults, so a
    // file with the defaults keeps exactly the classic layout.
    // An IPv6 address is written in brackets, or its colons would read as a port.
    auto bracketed = [](const std::string& host) {
        return host.find(':') != std::string::npos ? "[" + host + "]" : host;
    };
    // The defaults are localhost:3102 for the server, localhost:80 for the web host and localhost
    // for the game host. The server port gets its own tag, while the web port is appended only
    // when it is not 80. For example, host ::1 on port 8080 writes "[::1]:8080".
    if (server_.host != "localhost")
        w.write_string_tag("server_host", bracketed(server_.host).c_str());
    if (server_.port != 3102) w.write_int_tag("server_port", server_.port);
    if (web_.host != "localhost" || web_.port != 80) {
        std::string value = bracketed(web_.host);
        if (web_.port != 80) value += ":" + std::to_string(web_.port);
        w.write_string_tag("web_host", value.c_str());
    }
    if (game_host_ != "localhost") w.write_string_tag("game_host", game_host_.c_str());
    if (!tls_ca_file_.empty()) w.write_string_tag("tls_ca_file", tls_ca_file_.c_str());
    // Speech is written only when on, while stop-on-typing and the journal are written only when
    // off. This matches their reset values of off, on and on.
    if (speech_enable_) w.write_int_tag("speech_enable", speech_enable_);
    if (!speech_stop_on_typing_) w.write_int_tag("speech_stop_on_typing", speech_stop_on_typing_);
    if (scrollback_budget_mb_ != scrollback_budget_default_mb)
        w.write_int_tag("scrollback_budget_mb", scrollback_budget_mb_);
    if (!journal_enable_) w.write_int_tag("journal_enable", journal_enable_);
    if (journal_budget_mb_ != journal_budget_default_mb)
        w.write_int_tag("journal_budget_mb", journal_budget_mb_);
    // While the text is built, each named record is also saved through save_character_config;
    // unnamed records are skipped.
    for (const auto& r : records_)
        if (!r->name.empty()) save_character_config(*r);
    w.end_tag("system_config_list", true);
    w.write_newline();
    return w.text();
}

void VxConfig::save_system_config_file() {
    if (!xirr_client_config_directory()) {
        XIRR_LOG(1, "Unable to save system config - no config file directory.\n");
        return;
    }
    std::string path = config_file_path("mirethorn.cfg");
    std::string text = system_file_text();
    // Each failure kind is logged with its own message and nothing is retried.
    switch (xirr_atomic_update_file(path, text)) {
    case atomic_write_result::done:
        break;
    case atomic_write_result::open_failed:
        XIRR_LOG(1, "Unable to save system config - cannot open config file '%s'.\n", path.c_str());
        break;
    case atomic_write_result::write_failed:
        XIRR_LOG(1,
                 "Error in VxConfig::save_system_config_file(), unable to write to "
                 "system config file '%s'.\n",
                 path.c_str());
        break;
    }
    // fflush(nullptr) flushes every open C output stream.
    fflush(nullptr);
}

// ---------------------------------------------------------------- audio and voting

void VxConfig::SetSystemAudio(int flag) {
    // The flag is compared raw, so 2 against a stored 1 counts as a change and is stored as 2.
    if (flag == system_audio_enable_) return;
    system_audio_enable_ = flag;
    notify_mark();
    if (!flag) {
        if (listener_) listener_->config_stop_audio();
    } else if (listener_ && !listener_->config_start_audio()) {
        XIRR_LOG(1, "VxConfig::SetSystemAudio() - unable to start audio.  Disabling.\n");
        // When audio cannot start, the call recurses with 0, which stores 0, stops audio and
        // clears the menu mark. The mark below then also reads 0. The recursion goes only one
        // level deep because the 0 path does not recurse.
        SetSystemAudio(0);
    }
    menu_check(config_menu::enable_sounds, system_audio_enable_);
}

void VxConfig::set_speech_enable(int flag) {
    const int was = get_speech_enable();
    speech_enable_ = flag ? 1 : 0;
    // Turning speech off from the menu also ends the run's --speech.
    if (!flag) speech_override_ = false;
    menu_check(config_menu::speech, get_speech_enable());
    // The listener hears only when get_speech_enable's result differs from its value before the
    // change.
    if (listener_ && was != get_speech_enable())
        listener_->config_speech_changed(get_speech_enable());
}

const std::vector<std::string>& VxConfig::get_speech_filters() const {
    static const std::vector<std::string> none;
    // With no current record an empty static list is returned, so the reference stays valid.
    return current_ ? current_->speech_filters : none;
}

void VxConfig::set_speech_filters(const std::vector<std::string>& filters) {
    // The call is ignored when there is no current record, and an identical list sends no
    // notification.
    if (!current_ || current_->speech_filters == filters) return;
    current_->speech_filters = filters;
    if (listener_) listener_->config_speech_filters_changed();
}

void VxConfig::set_speech_stop_on_typing(int flag) {
    speech_stop_on_typing_ = flag ? 1 : 0;
    menu_check(config_menu::speech_stop_on_typing, speech_stop_on_typing_);
}

void VxConfig::set_voting_reminders(int value) {
    if (value == voting_reminders_) return;
    voting_reminders_ = value;
    notify_mark();
}

const char* VxConfig::get_vote_menu_name(int index) const {
    // Out-of-range indices and unset entries give nullptr.
    if (index < 0 || index >= vote_menu_count || !vote_menu_[index].name) return nullptr;
    return vote_menu_[index].name->c_str();
}

const char* VxConfig::get_vote_menu_url(int index) const {
    if (index < 0 || index >= vote_menu_count || !vote_menu_[index].url) return nullptr;
    return vote_menu_[index].url->c_str();
}

void VxConfig::set_vote_menu_entry(int index, const char* name, const char* url) {
    if (index < 0 || index >= vote_menu_count) return;
    // A null name or url clears that half of the entry.
    vote_menu_[index].name = name ? std::make_unique<std::string>(name) : nullptr;
    vote_menu_[index].url = url ? std::make_unique<std::string>(url) : nullptr;
}

// ---------------------------------------------------------------- platform settings

bool VxConfig::parse_host_port(const char* text, std::string* host, int* port) {
    if (!text) return false;
    std::string value = text;
    std::string host_part;
    std::string port_part;
    bool has_port = false;
    // In the bracketed form, the text between '[' and the first ']' must be non-empty and contain
    // only hex digits, ':' and '.'. So "[::1]:8080" gives host "::1" and port 8080, while "[]"
    // fails.
    if (!value.empty() && value[0] == '[') {
        size_t close = value.find(']');
        if (close == std::string::npos || close == 1) return false;
        host_part = value.substr(1, close - 1);
        for (char c : host_part)
            if (!isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
        if (close + 1 < value.size()) {
            // Anything after ']' must start with ':'.
            if (value[close + 1] != ':') return false;
            port_part = value.substr(close + 2);
            has_port = true;
        }
    } else {
        // The unbracketed form splits at the first colon, so "a:b:c" leaves the port text "b:c",
        // which fails the digit check.
        size_t colon = value.find(':');
        host_part = value.substr(0, colon);
        if (colon != std::string::npos) {
            port_part = value.substr(colon + 1);
            has_port = true;
        }
        if (host_part.empty()) return false;
        for (char c : host_part)
            if (!is_host_character(c)) return false;
    }
    int port_value = 0;
    if (has_port) {
        // The port text must be 1 to 5 digits with a value in 1..65535. "00080" gives 80, while
        // "host:" and "host:0" fail.
        if (port_part.empty() || port_part.size() > 5) return false;
        for (char c : port_part)
            if (c < '0' || c > '9') return false;
        port_value = atoi(port_part.c_str());
        if (port_value < 1 || port_value > 65535) return false;
    }
    // Outputs are written only on success, and *port only when a port was given, so a port the
    // caller preset stays when the text names none.
    if (host) *host = host_part;
    if (has_port && port) *port = port_value;
    return true;
}

std::string VxConfig::get_server_host() const {
    // Each getter prefers the run's override when one is set.
    return server_override_ ? server_override_->host : server_.host;
}
int VxConfig::get_server_port() const {
    return server_override_ ? server_override_->port : server_.port;
}
std::string VxConfig::get_web_host() const {
    return web_override_ ? web_override_->host : web_.host;
}
int VxConfig::get_web_port() const {
    return web_override_ ? web_override_->port : web_.port;
}
std::string VxConfig::get_game_host() const {
    return game_host_override_ ? *game_host_override_ : game_host_;
}
std::string VxConfig::get_tls_ca_file() const {
    return tls_ca_file_override_ ? *tls_ca_file_override_ : tls_ca_file_;
}

bool VxConfig::set_server(const char* host_port) {
    // Starts from the current server, so a host given alone keeps the stored port.
    host_setting s = server_;
    if (!parse_host_port(host_port, &s.host, &s.port)) return false;
    server_ = s;
    return true;
}

bool VxConfig::set_web_host(const char* host_port) {
    // The web host's port resets to 80 when none is given.
    host_setting s{std::string(), 80};
    if (!parse_host_port(host_port, &s.host, &s.port)) return false;
    web_ = s;
    return true;
}

bool VxConfig::set_game_host(const char* host) {
    std::string h;
    int port = 0;
    // Any colon is refused, so the game host accepts neither a port nor a bracketed IPv6 address.
    // The parsed port is discarded.
    if (!host || strchr(host, ':') || !parse_host_port(host, &h, &port)) return false;
    game_host_ = h;
    return true;
}

bool VxConfig::set_scrollback_budget_mb(int megabytes) {
    // Out-of-range values are refused and the old budget is kept.
    if (megabytes < scrollback_budget_min_mb || megabytes > scrollback_budget_max_mb) return false;
    scrollback_budget_mb_ = megabytes;
    return true;
}

void VxConfig::set_journal_enable(int value) {
    // The value is normalized to 0 or 1, and the menu and listener hear only of an actual change.
    value = value ? 1 : 0;
    if (value == journal_enable_) return;
    journal_enable_ = value;
    menu_check(config_menu::keep_journal, journal_enable_);
    if (listener_) listener_->config_journal_changed(value != 0);
}

bool VxConfig::set_journal_budget_mb(int megabytes) {
    if (megabytes < journal_budget_min_mb || megabytes > journal_budget_max_mb) return false;
    journal_budget_mb_ = megabytes;
    return true;
}

void VxConfig::set_tls_ca_file(const char* path) {
    // Null becomes an empty path, which system_file_text treats as unset and does not write.
    tls_ca_file_ = path ? path : "";
}

bool VxConfig::override_server(const char* host_port) {
    // When the text names no port, the effective port is used, which includes any earlier
    // override. Overrides live only in memory, because system_file_text writes the stored
    // settings.
    host_setting s{std::string(), get_server_port()};
    if (!parse_host_port(host_port, &s.host, &s.port)) return false;
    server_override_ = std::make_unique<host_setting>(s);
    return true;
}

bool VxConfig::override_web_host(const char* host_port) {
    host_setting s{std::string(), 80};
    if (!parse_host_port(host_port, &s.host, &s.port)) return false;
    web_override_ = std::make_unique<host_setting>(s);
    return true;
}

bool VxConfig::override_game_host(const char* host) {
    std::string h;
    int port = 0;
    if (!host || strchr(host, ':') || !parse_host_port(host, &h, &port)) return false;
    game_host_override_ = std::make_unique<std::string>(h);
    return true;
}

void VxConfig::override_tls_ca_file(const char* path) {
    tls_ca_file_override_ = std::make_unique<std::string>(path ? path : "");
}

void VxConfig::reset_for_tests() {
    // Puts every member back to its start-up value, with plain in-memory fonts, no listener and
    // the steady clock.
    records_.clear();
    current_ = nullptr;
    new_characters_ = 0;
    unsaved_ = nullptr;
    listener_ = nullptr;
    plain_fonts_ = config_plain_font_host();
    font_host_ = &plain_fonts_;
    uuid_[0] = 0;
    uuid_create_time_ = 0;
    last_voting_time_ = 0;
    last_voting_reminder_time_ = 0;
    voting_reminders_ = 1;
    for (auto& v : vote_menu_) {
        v.name.reset();
        v.url.reset();
    }
    system_audio_enable_ = 1;
    speech_enable_ = 0;
    speech_override_ = false;
    speech_stop_on_typing_ = 1;
    set_clock(nullptr, nullptr);
    save_requested_ = false;
    saved_once_ = false;
    last_save_ms_ = 0;
    server_ = {"localhost", 3102};
    web_ = {"localhost", 80};
    game_host_ = "localhost";
    tls_ca_file_.clear();
    scrollback_budget_mb_ = scrollback_budget_default_mb;
    journal_enable_ = 1;
    journal_budget_mb_ = journal_budget_default_mb;
    read_only_ = false;
    server_override_.reset();
    web_override_.reset();
    game_host_override_.reset();
    tls_ca_file_override_.reset();
}

// ---------------------------------------------------------------- plain entries

void load_system_config() {
    // Free functions that forward to the VxConfig singleton.
    VxConfig::instance().load_system_config();
}
void save_system_config() {
    VxConfig::instance().save_system_config();
}
void create_default_uuid() {
    VxConfig::instance().create_default_uuid();
}
void set_uuid(const char* text) {
    VxConfig::instance().set_uuid(text);
}
