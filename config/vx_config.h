#pragma once
// The configuration manager: per-character records (one current) with their files,
// the system file, the client identifier and the registry store.
#include "config/char_settings.h"
#include "config/config_listener.h"
#include "config/font_host.h"

#include <ctime>
#include <memory>
#include <string>
#include <vector>

class xirr_xml_reader;
class xirr_xml_writer;
class xirr_key_store;

// Where a popup window was last placed. Character sizes live in memory only.
struct xirr_popup_placement {
    char name[100] = {0};
    int x = 48;
    int y = 48;
    int char_width = 0;
    int char_height = 0;
    int width = 0; // pixels; 0 means none saved
    int height = 0;
};

// One character's settings. Texts are empty when absent; a record with an empty
// name is the blank start-up record.
struct xirr_char_config {
    std::string name;
    std::string font;
    std::string button_font;
#define XIRR_SETTING_FIELD(name, default_value, ...) int name = default_value;
    XIRR_CHAR_SETTINGS(XIRR_SETTING_FIELD)
#undef XIRR_SETTING_FIELD
    std::vector<xirr_popup_placement> popup_window_list;
    // Lines matching one of these are shown but not spoken.
    std::vector<std::string> speech_filters;
    // False for a character past the run's bound of new records: it plays
    // with default settings and never writes a file.
    bool stored = true;

    bool operator==(const xirr_char_config& other) const;
    bool operator!=(const xirr_char_config& other) const {
        return !(*this == other);
    }
};

// Replaces out-of-range values as a load does (never applied by the setters).
void apply_config_load_checks(xirr_char_config& record);

// A name is used as a file name only when it is a plain one: not empty, no path
// separator, no drive colon, not "." or "..".
bool is_plain_config_name(const char* name);

// Writes the single_config element of a record (the whole per-character file).
void write_single_config(xirr_xml_writer& writer, const xirr_char_config& record);

// Client identifier and voting data (installation-wide).
constexpr int vote_menu_count = 16;

class VxConfig {
  public:
    static VxConfig& instance();

    VxConfig();
    ~VxConfig();
    VxConfig(const VxConfig&) = delete;
    VxConfig& operator=(const VxConfig&) = delete;

    // Wiring. Both may be null (headless use): then nothing is notified and fonts are
    // tracked as plain descriptions.
    void set_listener(config_listener* listener) { listener_ = listener; }
    config_listener* listener() const { return listener_; }
    void set_font_host(config_font_host* host);
    config_font_host& font_host() const { return *font_host_; }

    // ---- per-character records
    xirr_char_config* get_or_load(const char* name);
    xirr_char_config* add(const xirr_char_config& record);
    xirr_char_config* create_new_config(const char* name, const xirr_char_config* template_record);
    // Character records the logins of one run may create: each new name writes
    // a file, and a server naming thousands must not fill the disk.
    static constexpr int new_character_limit = 64;
    enum class character_selection { known, created, unsaved };
    character_selection select_character_config(const char* name);
    int save_character_config(const xirr_char_config& record);
    bool load_xml_single_system_config(xirr_xml_reader& reader, const char* expected_name);
    // The body of a character file: every single_config named name is added; the
    // stored record of that name afterwards, or nullptr.
    xirr_char_config* read_character_file(xirr_xml_reader& reader, const char* name);
    void apply_font();
    // set_fonts_from: the font in use is stored into the current record (description
    // through the printable-text filter).
    void set_text_font_from(const char* native_description, int point_size);
    void set_button_font_from(const char* native_description, int point_size);
    void reset_to_defaults();
    xirr_popup_placement get_popup_placement(const char* name) const;
    void store_popup_placement(const xirr_popup_placement& placement);

    // A record with the table's defaults and the shared fonts as they are now.
    xirr_char_config default_record() const;
    xirr_char_config* current_char_cfg() const { return current_; }
    void set_current_char_cfg(xirr_char_config* record) { current_ = record; }
    const std::vector<std::unique_ptr<xirr_char_config>>& records() const { return records_; }

    // Character-file paths (empty when there is no configuration directory).
    static std::string character_file_path(const char* name);
    static std::string old_character_file_path(const char* name);

    // ---- accessors of the current record (0, or "junk" for the fonts, without one)
    std::string get_font() const;
    std::string get_button_font() const;
    void set_font(const char* description);
    void set_button_font(const char* description);
    // get_<name>() and set_<name>(int) for every row of the settings table; a setter
    // stores the value and brings menus and windows into step as its row says.
#define XIRR_SETTING_ACCESSORS(name, ...)                                                          \
    int get_##name() const;                                                                        \
    void set_##name(int value);
    XIRR_CHAR_SETTINGS(XIRR_SETTING_ACCESSORS)
#undef XIRR_SETTING_ACCESSORS

    // Every check mark of the accessor table (and "Enable Sounds") set from the values.
    void sync_menu_marks();

    // ---- system configuration
    void load_system_config();
    void save_system_config();
    // Saves asked for by events (a uuid tag) are coalesced: one runs at once when the last
    // save is at least a second old, else at the first save_if_due() a second after it;
    // the main timer calls save_if_due() every tick. save_system_config() always saves.
    void request_save();
    void save_if_due();
    // A monotonic clock in milliseconds (tests set their own).
    using clock_function = long long (*)(void* data);
    void set_clock(clock_function now_ms, void* data);
    void load_system_config_file();
    void save_system_config_file();
    void setup_default_config(const char* name);
    void create_default_uuid();
    void set_uuid(const char* text);
    // The registry store: the import on start and the three values on save.
    void load_system_registry_config(xirr_key_store& store);
    void write_system_registry_config(xirr_key_store& store);
    void import_legacy_profile(xirr_key_store& store, int number);

    const char* get_uuid() const {
        return uuid_;
    }
    int get_uuid_create_time() const {
        return uuid_create_time_;
    }
    void SetSystemAudio(int flag);
    int GetSystemAudio() const {
        return system_audio_enable_;
    }
    int get_system_audio_enable() const {
        return system_audio_enable_;
    }
    // The current character's speech filters.
    const std::vector<std::string>& get_speech_filters() const;
    void set_speech_filters(const std::vector<std::string>& filters);
    // Speech: off by default; --speech turns it on for one run.
    void set_speech_enable(int flag);
    int get_speech_enable() const {
        return speech_enable_ || speech_override_;
    }
    void override_speech_enable() {
        speech_override_ = true;
    }
    // Sending a typed command stops speech.
    void set_speech_stop_on_typing(int flag);
    int get_speech_stop_on_typing() const {
        return speech_stop_on_typing_;
    }
    int get_voting_reminders() const {
        return voting_reminders_;
    }
    void set_voting_reminders(int value);
    int get_last_voting_time() const {
        return last_voting_time_;
    }
    void set_last_voting_time(int value) {
        last_voting_time_ = value;
    }
    int get_last_voting_reminder_time() const {
        return last_voting_reminder_time_;
    }
    void set_last_voting_reminder_time(int value) {
        last_voting_reminder_time_ = value;
    }
    // Vote menu entries 0..15; nullptr when absent.
    const char* get_vote_menu_name(int index) const;
    const char* get_vote_menu_url(int index) const;
    void set_vote_menu_entry(int index, const char* name, const char* url);

    // ---- settings of the platform layer: stored in the system file, overridable per run
    std::string get_server_host() const;
    int get_server_port() const;
    std::string get_web_host() const;
    int get_web_port() const;
    std::string get_game_host() const;
    std::string get_tls_ca_file() const; // empty when none
    // Stored values (written at the next save).
    bool set_server(const char* host_port);
    bool set_web_host(const char* host_port);
    bool set_game_host(const char* host);
    void set_tls_ca_file(const char* path);
    // Overrides for this run only (never saved). false for a malformed value.
    bool override_server(const char* host_port);
    bool override_web_host(const char* host_port);
    bool override_game_host(const char* host);
    void override_tls_ca_file(const char* path);

    // The scrollback memory budget all text displays share, in MB.
    static constexpr int scrollback_budget_default_mb = 1024;
    static constexpr int scrollback_budget_min_mb = 16;
    static constexpr int scrollback_budget_max_mb = 4096;
    int get_scrollback_budget_mb() const {
        return scrollback_budget_mb_;
    }
    // false (nothing changes) outside min..max.
    bool set_scrollback_budget_mb(int megabytes);

    // The session journal: recording on or off ("Keep Session Journal"), and
    // the disk all journals together may take, in MB.
    static constexpr int journal_budget_default_mb = 1024;
    static constexpr int journal_budget_min_mb = 1;
    static constexpr int journal_budget_max_mb = 1024 * 1024;
    int get_journal_enable() const {
        return journal_enable_;
    }
    void set_journal_enable(int value);
    int get_journal_budget_mb() const {
        return journal_budget_mb_;
    }
    // false (nothing changes) outside min..max.
    bool set_journal_budget_mb(int megabytes);

    // Nothing is written to the player's files while set (a replay plays
    // with the character's settings and must leave them as they are).
    void set_read_only(bool on) {
        read_only_ = on;
    }
    bool read_only() const {
        return read_only_;
    }

    // Splits "HOST[:PORT]" (an IPv6 address in brackets); the host must be a plain
    // host name or address. port is left unchanged when the text names none.
    static bool parse_host_port(const char* text, std::string* host, int* port);

    // Back to the state of a fresh program (tests).
    void reset_for_tests();

  private:
    struct host_setting {
        std::string host;
        int port = 0;
    };
    struct vote_entry {
        std::unique_ptr<std::string> name;
        std::unique_ptr<std::string> url;
    };

    void notify_mark();
    void notify_relayout();
    void menu_check(int menu_id, int value);
    void store_setting(char_setting_id id, int value);
    void sync_themes_and_panels();
    bool read_system_config_list(xirr_xml_reader& reader, std::string* current_name);
    std::string system_file_text();

    std::vector<std::unique_ptr<xirr_char_config>> records_;
    xirr_char_config* current_ = nullptr;
    int new_characters_ = 0;
    // The one record every character past the bound plays with.
    xirr_char_config* unsaved_ = nullptr;
    config_listener* listener_ = nullptr;
    config_plain_font_host plain_fonts_;
    config_font_host* font_host_ = &plain_fonts_;

    char uuid_[34] = {0};
    int uuid_create_time_ = 0;
    int last_voting_time_ = 0;
    int last_voting_reminder_time_ = 0;
    int voting_reminders_ = 1;
    vote_entry vote_menu_[vote_menu_count];
    int system_audio_enable_ = 1;
    int speech_enable_ = 0;
    bool speech_override_ = false;
    int speech_stop_on_typing_ = 1;

    clock_function clock_;
    void* clock_data_ = nullptr;
    bool save_requested_ = false;
    bool saved_once_ = false;
    long long last_save_ms_ = 0;

    host_setting server_{"localhost", 3102};
    host_setting web_{"localhost", 80};
    std::string game_host_ = "localhost";
    std::string tls_ca_file_;
    int scrollback_budget_mb_ = scrollback_budget_default_mb;
    int journal_enable_ = 1;
    int journal_budget_mb_ = journal_budget_default_mb;
    bool read_only_ = false;
    std::unique_ptr<host_setting> server_override_;
    std::unique_ptr<host_setting> web_override_;
    std::unique_ptr<std::string> game_host_override_;
    std::unique_ptr<std::string> tls_ca_file_override_;
};

// The start-up and save entries under their plain names.
void load_system_config();
void save_system_config();
void create_default_uuid();
void set_uuid(const char* text);
