// Per-character records: their file, the manager's operations and the accessor family.
#include "config/vx_config.h"

#include "foundation/atomic_file.h"
#include "foundation/clipboard.h"
#include "foundation/directories.h"
#include "foundation/log.h"
#include "foundation/text.h"
#include "foundation/xml.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Capacity passed to every tag and text read in this file; each reader call is given this size as
// its limit.
constexpr int text_buffer_size = 10000;

// Reads one element's text into field through one shared buffer, so each call copies the result
// out before the next call can overwrite it.
void read_text_value(xirr_xml_reader& reader, std::string& field) {
    // A value the reader rejects is still kept as the raw text it read.
    static char buffer[text_buffer_size];
    // Clearing first means a read that stores nothing leaves field empty, not holding the text of
    // an earlier call.
    buffer[0] = 0;
    reader.read_data(buffer, sizeof buffer);
    field = buffer;
}

// Reads one single_popup_window element into a default-constructed placement, filling only the
// tags it recognises and skipping the rest.
void read_popup_placement(xirr_xml_reader& reader, xirr_char_config& record) {
    xirr_popup_placement placement;
    char tag[text_buffer_size];
    while (reader.read_tag(tag, sizeof tag)) {
        if (match_word(tag, "name"))
            reader.read_data(placement.name, sizeof placement.name);
        else if (match_word(tag, "x"))
            reader.read_data(&placement.x);
        else if (match_word(tag, "y"))
            reader.read_data(&placement.y);
        else if (match_word(tag, "width"))
            reader.read_data(&placement.width);
        else if (match_word(tag, "height"))
            reader.read_data(&placement.height);
        else
            reader.skip_data();
    }
    // Appended even when no tag matched, so an empty element still adds a default entry. Two
    // entries with the same name both stay, and the lookups further down only ever see the first.
    record.popup_window_list.push_back(placement);
}

// Hands each single_popup_window child to read_popup_placement and skips every other child of
// popup_window_list.
void read_popup_window_list(xirr_xml_reader& reader, xirr_char_config& record) {
    char tag[text_buffer_size];
    while (reader.read_tag(tag, sizeof tag)) {
        if (match_word(tag, "single_popup_window"))
            read_popup_placement(reader, record);
        else
            reader.skip_data();
    }
}

// Keeps speech_filter values in file order and drops empty ones, so blanks never enter the list
// from a file.
void read_speech_filters(xirr_xml_reader& reader, xirr_char_config& record) {
    char tag[text_buffer_size];
    while (reader.read_tag(tag, sizeof tag)) {
        if (match_word(tag, "speech_filter")) {
            std::string filter;
            read_text_value(reader, filter);
            if (!filter.empty()) record.speech_filters.push_back(filter);
        } else {
            reader.skip_data();
        }
    }
}

// ---- the hooks of the settings table: what a change does beyond its row's columns

void show_panel_if_logged_in(VxConfig& c, config_panel panel, int value) {
    // The listener hears of the change only while it reports a login; otherwise only the stored
    // value changes.
    config_listener* l = c.listener();
    if (l && l->config_logged_in()) l->config_show_panel(panel, value != 0);
}

// Unlike the helper above, this sends the panel change whatever the login state; any nonzero value
// means shown.
void show_panel(VxConfig& c, config_panel panel, int value) {
    if (c.listener()) c.listener()->config_show_panel(panel, value != 0);
}

void hook_text_font(VxConfig& c, int) {
    if (c.listener()) c.listener()->config_text_font_changed();
}

void hook_status_bar(VxConfig& c, int value) {
    show_panel_if_logged_in(c, config_panel::status_bar, value);
}

void hook_sky_bar(VxConfig& c, int value) {
    show_panel_if_logged_in(c, config_panel::sky_bar, value);
}

// The status display shows the three bars; it is shown while any of them is on.
void hook_status_display(VxConfig& c, int) {
    // All three flags come from the record, not from the passed value. store_setting writes the
    // new value before calling a hook, so any of the three rows can share this hook.
    const xirr_char_config* r = c.current_char_cfg();
    if (!c.listener() || !r) return;
    c.listener()->config_status_display_flags(r->exp_display, r->hpbar_enable,
                                              r->enemy_hpbar_enable);
    show_panel_if_logged_in(c, config_panel::status_display,
                            r->exp_display || r->hpbar_enable || r->enemy_hpbar_enable);
}

void hook_group_display(VxConfig& c, int value) {
    // Only turning the setting off reaches the listener; turning it on sends nothing.
    if (value == 0) show_panel(c, config_panel::group_display, 0);
}

void hook_scrollbar(VxConfig& c, int value) {
    show_panel(c, config_panel::main_scrollbar, value);
}

void hook_layout(VxConfig& c, int) {
    if (c.listener()) c.listener()->config_layout_changed();
}

void hook_button_theme(VxConfig& c, int) {
    // The background hook and sync_themes_and_panels pass true here; only this button-theme hook
    // passes false.
    if (c.listener()) c.listener()->config_themes_changed(false);
}

void hook_background(VxConfig& c, int) {
    if (c.listener()) c.listener()->config_themes_changed(true);
}

void hook_split_view(VxConfig& c, int) {
    if (c.listener()) c.listener()->config_split_view_changed();
}

void hook_channel_window(VxConfig& c, int value) {
    show_panel(c, config_panel::channel_window, value);
}

using namespace char_setting_terms;
using setting_hook = void (*)(VxConfig&, int);
// Lets a row in the settings list state that it has no hook; store_setting calls a hook only when
// it is non-null.
constexpr setting_hook no_hook = nullptr;

// One descriptor per row of the settings table.
struct char_setting {
    // The XML element name, made from the setting's field name by the row macro.
    const char* tag;
    // Member pointer into the record, so one loop can read, write, compare or check any int
    // setting of any record.
    int xirr_char_config::*field;
    // Applied to the loaded value by apply_config_load_checks; whatever it returns is what the
    // record keeps.
    setting_check check;
    // Compared with if_changed in store_setting to decide whether an unchanged value still
    // notifies.
    setting_store store;
    setting_menu menu;
    // Runs after the value is stored and the menu is marked.
    setting_hook hook;
    // Bitmask tested for relayout and mark in store_setting.
    unsigned effects;
};

// Rows come from one expansion of the settings list, so their order equals char_setting_id order;
// setting_of indexes by id on that basis.
const char_setting char_settings[] = {
#define XIRR_SETTING_ROW(name, default_value, check, store, menu, hook, effects)                   \
    {#name, &xirr_char_config::name, check, store, menu, hook, effects},
    XIRR_CHAR_SETTINGS(XIRR_SETTING_ROW)
#undef XIRR_SETTING_ROW
};
// Fails to compile if the list and the id enumeration ever differ in length.
static_assert(sizeof char_settings / sizeof char_settings[0] ==
                  static_cast<size_t>(char_setting_id::count),
              "one descriptor per setting");

const char_setting& setting_of(char_setting_id id) {
    // No range check: id must be below char_setting_id::count.
    return char_settings[static_cast<int>(id)];
}

// The menu item that shows value, with its check state; id -1 when none.
std::pair<int, bool> menu_mark(const setting_menu& menu, int value) {
    // A check row ticks its own item for any nonzero value. For example, value 0 gives {id,
    // false}, which unticks it. A radio row ticks whichever item the value maps to.
    switch (menu.kind) {
    case setting_menu::check:
        return {menu.id, value != 0};
    case setting_menu::radio:
        return {menu.item_of(value), true};
    case setting_menu::none:
        break;
    }
    // The -1 id is dropped by menu_check, so rows without a menu cost nothing.
    return {-1, false};
}

} // namespace

// ---------------------------------------------------------------- record

bool xirr_char_config::operator==(const xirr_char_config& o) const {
    // Names and font strings are compared directly; every int setting, font_size included, is
    // compared through the table loop.
    if (name != o.name || font != o.font || button_font != o.button_font) return false;
    for (const auto& f : char_settings)
        if (this->*f.field != o.*f.field) return false;
    if (speech_filters != o.speech_filters) return false;
    if (popup_window_list.size() != o.popup_window_list.size()) return false;
    for (size_t i = 0; i < popup_window_list.size(); i++) {
        const auto& a = popup_window_list[i];
        const auto& b = o.popup_window_list[i];
        // char_width and char_height are compared, though this file neither writes nor reads them.
        if (strcmp(a.name, b.name) != 0 || a.x != b.x || a.y != b.y || a.width != b.width ||
            a.height != b.height || a.char_width != b.char_width || a.char_height != b.char_height)
            return false;
    }
    return true;
}

// Run on each loaded record before it is named and stored, so every int setting has passed its
// row's check by the time add sees it.
void apply_config_load_checks(xirr_char_config& r) {
    for (const auto& f : char_settings)
        r.*f.field = f.check.apply(r.*f.field);
}

// Rejects null, empty, "." and ".." and any name containing a slash, backslash or colon; "Ann"
// passes, "a/b" does not. Callers use a passing name directly as one file name.
bool is_plain_config_name(const char* name) {
    if (!name || !*name) return false;
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
    return strpbrk(name, "/\\:") == nullptr;
}

void write_single_config(xirr_xml_writer& w, const xirr_char_config& r) {
    w.write_tag("single_config", true);
    w.write_string_tag("name", r.name.c_str());
    w.write_string_tag("font", r.font.c_str());
    w.write_int_tag("font_size", r.font_size);
    w.write_string_tag("button_font", r.button_font.c_str());
    for (const auto& f : char_settings) {
        // font_size is written explicitly after font above, so the loop skips it rather than write
        // the tag twice.
        if (f.field == &xirr_char_config::font_size) continue;
        w.write_int_tag(f.tag, r.*f.field);
    }
    // The popup list element is written even when empty; only the speech filters are optional.
    w.write_tag("popup_window_list", true);
    for (const auto& p : r.popup_window_list) {
        w.write_tag("single_popup_window", true);
        w.write_string_tag("name", p.name);
        w.write_int_tag("x", p.x);
        w.write_int_tag("y", p.y);
        w.write_int_tag("width", p.width);
        w.write_int_tag("height", p.height);
        w.end_tag("single_popup_window", true);
    }
    w.end_tag("popup_window_list", true);
    // Written only when there are some, so a file without keeps the classic layout.
    if (!r.speech_filters.empty()) {
        w.write_tag("speech_filter_list", true);
        for (const std::string& f : r.speech_filters)
            w.write_string_tag("speech_filter", f.c_str());
        w.end_tag("speech_filter_list", true);
    }
    w.end_tag("single_config", true);
}

// ---------------------------------------------------------------- manager

VxConfig& VxConfig::instance() {
    // Function-local static, built on the first call and shared by every later caller.
    static VxConfig config;
    return config;
}

VxConfig::VxConfig() {
    set_clock(nullptr, nullptr);
}
VxConfig::~VxConfig() = default;

void VxConfig::set_font_host(config_font_host* host) {
    // Null selects the built-in plain_fonts_ host, so detaching a host never leaves font_host_
    // null for default_record or apply_font.
    font_host_ = host ? host : &plain_fonts_;
}

// Type defaults with the four font fields taken from the current host, so a new record starts with
// the host's fonts.
xirr_char_config VxConfig::default_record() const {
    xirr_char_config r;
    r.font = font_host_->text_font_description();
    r.font_size = font_host_->text_font_size();
    r.button_font = font_host_->button_font_description();
    r.button_font_size = font_host_->button_font_size();
    return r;
}

// Empty when there is no config directory. The name is used as given, so callers check
// is_plain_config_name first. For example, directory /cfg and name Ann give
// /cfg/char_configs/Ann.cfg.
std::string VxConfig::character_file_path(const char* name) {
    const char* dir = xirr_client_config_directory();
    if (!dir) return std::string();
    return std::string(dir) + "/char_configs/" + name + ".cfg";
}

// The old location keeps files directly in the config directory, for example /cfg/Ann.cfg.
std::string VxConfig::old_character_file_path(const char* name) {
    const char* dir = xirr_client_config_directory();
    if (!dir) return std::string();
    return std::string(dir) + "/" + name + ".cfg";
}

xirr_char_config* VxConfig::get_or_load(const char* name) {
    // Null is treated as the empty name. That can still match an in-memory record whose name is
    // blank, but it never reaches the file system because of the plain-name check.
    if (!name) name = "";
    for (auto& r : records_)
        if (r->name == name) return r.get();
    XIRR_LOG(2, "VxConfig::get_or_load() - trying load of config '%s'.\n", name);
    if (!is_plain_config_name(name) || !xirr_client_config_directory()) {
        XIRR_LOG(2, "VxConfig::get_or_load() - no config file for '%s'.\n", name);
        return nullptr;
    }
    bool old_style = false;
    std::string old_path = old_character_file_path(name);
    FILE* file = nullptr;
    // The system file shares the old location's naming: never read it as a character's.
    if (strcmp(name, "mirethorn") != 0) file = fopen(old_path.c_str(), "rb");
    // The old path is tried first, so a leftover old file wins over one in char_configs.
    if (file) {
        XIRR_LOG(1, "VxConfig::get_or_load() - got old style per-char config file '%s'.\n",
                 old_path.c_str());
        old_style = true;
    } else {
        file = fopen(character_file_path(name).c_str(), "rb");
        if (!file) {
            XIRR_LOG(2, "VxConfig::get_or_load() - no config file for '%s'.\n", name);
            return nullptr;
        }
    }
    xirr_char_config* found = nullptr;
    {
        // The reader lives in its own block so it is destroyed before the file it reads is closed.
        xirr_xml_file_reader reader(file);
        // Loading adds the record to records_ as a side effect; the pointer returned is into that
        // list.
        found = read_character_file(reader, name);
    }
    fclose(file);
    // The old file goes only once the record is safe in its new place.
    if (found && old_style && save_character_config(*found)) remove(old_path.c_str());
    XIRR_LOG(2, "VxConfig::get_or_load() - load of config '%s' success.\n", name);
    return found;
}

// Loads every single_config element in the stream, then looks the name up in records_. The result
// can be a record loaded just now or one that was already held.
xirr_char_config* VxConfig::read_character_file(xirr_xml_reader& reader, const char* name) {
    if (!name) name = "";
    char tag[text_buffer_size];
    while (reader.read_tag(tag, sizeof tag)) {
        if (match_word(tag, "single_config"))
            load_xml_single_system_config(reader, name);
        else
            reader.skip_data();
    }
    for (auto& r : records_)
        if (r->name == name) return r.get();
    return nullptr;
}

bool VxConfig::load_xml_single_system_config(xirr_xml_reader& reader, const char* expected) {
    // Starting from default_record means tags absent from the file keep the host fonts and type
    // defaults.
    xirr_char_config r = default_record();
    char tag[text_buffer_size];
    while (reader.read_tag(tag, sizeof tag)) {
        bool matched = false;
        if (match_word(tag, "name")) {
            read_text_value(reader, r.name);
            matched = true;
        } else if (match_word(tag, "font")) {
            read_text_value(reader, r.font);
            matched = true;
        } else if (match_word(tag, "button_font")) {
            read_text_value(reader, r.button_font);
            matched = true;
        } else if (match_word(tag, "popup_window_list")) {
            read_popup_window_list(reader, r);
            matched = true;
        } else if (match_word(tag, "speech_filter_list")) {
            read_speech_filters(reader, r);
            matched = true;
        } else if (match_word(tag, "use_new_layout")) {
            int value = 0;
            // Any nonzero value maps to layout 1, zero to 0; a failed read leaves the default.
            if (reader.read_data(&value)) r.current_layout = value ? 1 : 0;
            matched = true;
        } else {
            // Each colour tag, when nonzero, sets font_colors_setting to its number, and zero
            // leaves it alone. For example, bright=1 then gmud=1 ends at 3, because the last
            // nonzero tag read wins.
            static const struct {
                const char* tag;
                int setting;
            } colour_tags[] = {
                {"bright_color_display", 1}, {"zmud_color_display", 2}, {"gmud_color_display", 3}};
            for (const auto& c : colour_tags) {
                if (match_word(tag, c.tag)) {
                    int value = 0;
                    if (reader.read_data(&value) && value) r.font_colors_setting = c.setting;
                    matched = true;
                    break;
                }
            }
            // Breaks at once if a colour tag matched, so those tags never reach the table;
            // otherwise the first row with this tag reads into its field.
            for (const auto& f : char_settings) {
                if (matched) break;
                if (match_word(tag, f.tag)) {
                    reader.read_data(&(r.*f.field));
                    matched = true;
                }
            }
        }
        if (!matched) reader.skip_data();
    }
    // Checks run before the name tests, so even a rejected record has been checked; only accepted
    // ones are added.
    apply_config_load_checks(r);
    if (r.name.empty()) {
        XIRR_LOG(1, "Error in VxConfig::load_xml_single_system_config(), missing name for "
                    "loaded config.  Ignoring.\n");
        return false;
    }
    // A null expected name accepts whatever name the file holds.
    if (expected && r.name != expected) {
        XIRR_LOG(1,
                 "Error in VxConfig::load_xml_single_system_config(), got bad name '%s' "
                 "for loaded config '%s'.\n",
                 r.name.c_str(), expected);
        return false;
    }
    // add copies r and returns the stored record, replacing any record of the same name in place.
    xirr_char_config* stored = add(r);
    XIRR_LOG(3, "VxConfig::load_xml_single_system_config() - Font size %d, '%s'.\n",
             stored->font_size, stored->font.c_str());
    XIRR_LOG(3, "VxConfig::load_xml_single_system_config() - Button font size %d, '%s'.\n",
             stored->button_font_size, stored->button_font.c_str());
    return true;
}

// Search is by name. An existing record is overwritten in place and unique_ptr storage keeps each
// record at a fixed address, so current_, unsaved_ and other held pointers stay valid across
// replacement and vector growth.
xirr_char_config* VxConfig::add(const xirr_char_config& record) {
    for (auto& r : records_) {
        if (r->name == record.name) {
            XIRR_LOG(3, "VxConfig::add(), replacing config for %s.\n", record.name.c_str());
            // Guards against assigning a record to itself when the caller passes one of ours.
            if (r.get() != &record) *r = record;
            return r.get();
        }
    }
    records_.push_back(std::make_unique<xirr_char_config>(record));
    return records_.back().get();
}

// Three paths: no template gives a default record; a blank-named template is named in place if we
// own it; otherwise a renamed copy is added.
xirr_char_config* VxConfig::create_new_config(const char* name, const xirr_char_config* tmpl) {
    if (!name) name = "";
    if (!tmpl) {
        XIRR_LOG(1, "Error in VxConfig::create_new_config(), NULL old config?  Creating new.\n");
        return add(default_record());
    }
    if (tmpl->name.empty()) {
        XIRR_LOG(3,
                 "VxConfig::create_new_config() - attaching name '%s' to current blank "
                 "config.\n",
                 name);
        for (auto& r : records_) {
            // The blank record is renamed where it is, so pointers to it, current_ among them, now
            // see the new name.
            if (r.get() == tmpl) {
                r->name = name;
                return r.get();
            }
        }
        // A template that is not one of ours cannot be renamed in place.
        xirr_char_config copy = *tmpl;
        copy.name = name;
        return add(copy);
    }
    XIRR_LOG(3,
             "VxConfig::create_new_config() - making a copy of current config '%s' to "
             "create config '%s'.\n",
             tmpl->name.c_str(), name);
    xirr_char_config copy = *tmpl;
    copy.name = name;
    return add(copy);
}

// Loads or finds the record first. Failing that, it creates one from the current record until
// new_character_limit is reached in this run. Beyond the limit, every further character shares one
// unsaved record.
VxConfig::character_selection VxConfig::select_character_config(const char* name) {
    if (!name) name = "";
    xirr_char_config* record = get_or_load(name);
    character_selection result = character_selection::known;
    // Each created record counts toward the limit whether or not it is ever saved.
    if (!record && new_characters_ < new_character_limit) {
        record = create_new_config(name, current_);
        ++new_characters_;
        result = character_selection::created;
    } else if (!record) {
        XIRR_LOG(2,
                 "VxConfig::select_character_config() - too many new characters in one run, "
                 "'%s' plays with default settings.\n",
                 name);
        xirr_char_config fresh = default_record();
        fresh.name = name;
        // stored false makes save_character_config return 0 for this record, so it never reaches
        // disk.
        fresh.stored = false;
        // Reusing unsaved_ keeps at most one such record in records_; overwriting it also renames
        // it for the new character.
        if (unsaved_)
            *unsaved_ = fresh;
        else
            unsaved_ = add(fresh);
        record = unsaved_;
        result = character_selection::unsaved;
    }
    // current_ is set first because the menu marks and apply_font below both read it.
    current_ = record;
    // The window restyles for the character below, making the background
    // again only when its theme or style differs.
    sync_menu_marks();
    apply_font();
    if (listener_) listener_->config_character_changed();
    return result;
}

void VxConfig::sync_themes_and_panels() {
    // Without a current record nothing is marked or rethemed.
    if (!current_) return;
    sync_menu_marks();
    if (listener_) listener_->config_themes_changed(true);
}

void VxConfig::sync_menu_marks() {
    if (!listener_) return;
    if (current_) {
        // Each row with a menu is marked from the current record's value. The four global flags
        // below are marked even with no current record.
        for (const auto& f : char_settings) {
            auto item = menu_mark(f.menu, current_->*f.field);
            menu_check(item.first, item.second);
        }
    }
    menu_check(config_menu::enable_sounds, system_audio_enable_);
    menu_check(config_menu::speech, get_speech_enable());
    menu_check(config_menu::speech_stop_on_typing, speech_stop_on_typing_);
    menu_check(config_menu::keep_journal, journal_enable_);
}

int VxConfig::save_character_config(const xirr_char_config& record) {
    // Returns 0 without writing for unnamed records, unstored records and when read-only is set.
    if (record.name.empty() || !record.stored || read_only_) return 0;
    if (!is_plain_config_name(record.name.c_str())) {
        XIRR_LOG(2,
                 "VxConfig::save_character_config() - '%s' is not a plain file name, "
                 "kept in memory only.\n",
                 record.name.c_str());
        return 0;
    }
    const char* base = xirr_client_config_directory();
    std::string dir = std::string(base ? base : "") + "/char_configs";
    std::string path = dir + "/" + record.name + ".cfg";
    // The path is built before this test so the failure log can name it.
    if (!base || !xirr_create_and_check_writeable_directory(dir.c_str(), 0700, nullptr)) {
        XIRR_LOG(2, "Unable to create directory for config file '%s'.\n", path.c_str());
        return 0;
    }
    xirr_xml_string_writer writer;
    write_single_config(writer, record);
    // The whole text is built in memory and handed over at once; ok is 1 only when the update
    // reports done, otherwise 0.
    int ok = xirr_atomic_update_file(path, writer.text()) == atomic_write_result::done;
    if (!ok) XIRR_LOG(1, "Unable to save config file '%s'.\n", path.c_str());
    // fflush with null flushes every open output stream, as in standard C.
    fflush(nullptr);
    return ok;
}

void VxConfig::apply_font() {
    // Logs and returns when there is no current record, leaving the host fonts as they were.
    if (!current_) {
        XIRR_LOG(1, "Error in VxConfig::apply_font(), null current_char_cfg.\n");
        return;
    }
    font_host_->apply_text_font(current_->font.c_str(), current_->font_size);
    font_host_->apply_button_fonts(current_->button_font.c_str(), current_->button_font_size);
}

void VxConfig::set_text_font_from(const char* description, int point_size) {
    if (!current_) return;
    // Only the record changes here; the host sees the new font when apply_font runs.
    current_->font = printable_text(description ? description : "");
    current_->font_size = point_size;
}

void VxConfig::set_button_font_from(const char* description, int point_size) {
    if (!current_) return;
    current_->button_font = printable_text(description ? description : "");
    current_->button_font_size = point_size;
}

void VxConfig::reset_to_defaults() {
    if (!current_) return;
    // Built from type defaults, not default_record, so the fonts come from the current record
    // rather than from the host.
    xirr_char_config defaults;
    defaults.name = current_->name;
    defaults.font = current_->font;
    defaults.font_size = current_->font_size;
    defaults.button_font = current_->button_font;
    defaults.button_font_size = current_->button_font_size;
    defaults.popup_window_list = current_->popup_window_list;
    // The filters are the player's own list, not a preference with a default.
    defaults.speech_filters = current_->speech_filters;
    defaults.stored = current_->stored;
    *current_ = defaults;
    // Each setter is passed the value just written to the record, so the listener hears about
    // these settings as well.
    set_cmd_pushthrough(current_->cmd_pushthrough);
    set_local_echo(current_->local_echo);
    set_cmd_separator(current_->cmd_separator);
    set_keypad_walking(current_->keypad_walking);
    set_locking_scrollback_enable(current_->locking_scrollback_enable);
    set_url_hotlinking(current_->url_hotlinking);
    set_channel_window_dupe(current_->channel_window_dupe);
    set_colorflash_enable(current_->colorflash_enable);
    sync_themes_and_panels();
    if (listener_) listener_->config_character_changed();
}

xirr_popup_placement VxConfig::get_popup_placement(const char* name) const {
    xirr_popup_placement placement;
    // The name is copied in with safe_strcpy, bounded by the field size, before any lookup. An
    // unmatched name therefore returns default geometry carrying that name.
    safe_strcpy(placement.name, name ? name : "", sizeof placement.name);
    if (!current_ || !name) return placement;
    for (const auto& p : current_->popup_window_list) {
        // Compared against the copied name, so a name longer than the field matches the stored
        // entry with the same prefix.
        if (strcmp(p.name, placement.name) == 0) {
            placement = p;
            break;
        }
    }
    return placement;
}

void VxConfig::store_popup_placement(const xirr_popup_placement& placement) {
    if (!current_) return;
    for (auto& p : current_->popup_window_list) {
        if (strcmp(p.name, placement.name) == 0) {
            p = placement;
            return;
        }
    }
    // A new name goes to the front; a known name is updated where it stands.
    current_->popup_window_list.insert(current_->popup_window_list.begin(), placement);
}

// ---------------------------------------------------------------- accessors

void VxConfig::notify_mark() {
    if (listener_) listener_->config_client_status_dirty();
}

void VxConfig::notify_relayout() {
    if (listener_) listener_->config_relayout();
}

void VxConfig::menu_check(int menu_id, int value) {
    // Negative ids, such as menu_mark's -1, never reach the listener.
    if (listener_ && menu_id >= 0) listener_->config_menu_check(menu_id, value != 0);
}

// Fixed order: store the value, mark the menu, run the hook, then send relayout and mark as the
// effects bits ask. An if_changed row with an equal value returns before any of these, so no
// notice is sent.
void VxConfig::store_setting(char_setting_id id, int value) {
    if (!current_) return;
    const char_setting& f = setting_of(id);
    int& stored = current_->*f.field;
    if (f.store == if_changed && stored == value) return;
    stored = value;
    auto item = menu_mark(f.menu, value);
    menu_check(item.first, item.second);
    if (f.hook) f.hook(*this, value);
    if (f.effects & relayout) notify_relayout();
    if (f.effects & mark) notify_mark();
}

// Expands once per setting into a getter, which returns 0 with no current record, and a setter
// that goes through store_setting.
#define XIRR_SETTING_ACCESSORS(name, ...)                                                          \
    int VxConfig::get_##name() const {                                                             \
        return current_ ? current_->name : 0;                                                      \
    }                                                                                              \
    void VxConfig::set_##name(int value) {                                                         \
        store_setting(char_setting_id::name, value);                                               \
    }
XIRR_CHAR_SETTINGS(XIRR_SETTING_ACCESSORS)
#undef XIRR_SETTING_ACCESSORS

std::string VxConfig::get_font() const {
    // With no current record a fixed placeholder string is returned rather than an empty one.
    return current_ ? current_->font : "junk";
}
std::string VxConfig::get_button_font() const {
    return current_ ? current_->button_font : "junk";
}

void VxConfig::set_font(const char* description) {
    // Unlike set_text_font_from, this stores the description unfiltered and leaves the point size
    // untouched.
    if (current_) current_->font = description ? description : "";
}
void VxConfig::set_button_font(const char* description) {
    if (current_) current_->button_font = description ? description : "";
}
