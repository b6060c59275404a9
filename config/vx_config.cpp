// Per-character records: their file, the manager's operations and the accessor family.
#include "config/vx_config.h"

#include "foundation/clipboard.h"
#include "foundation/directories.h"
#include "foundation/log.h"
#include "foundation/platform_files.h"
#include "foundation/text.h"
#include "foundation/xml.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int text_buffer_size = 10000;

int low_bit(int value) {
    return value & 1;
}

int in_range_or(int value, int low, int high, int fallback) {
    return value < low || value > high ? fallback : value;
}

int layout_menu_item(int layout) {
    switch (layout) {
    case 0:
        return config_menu::layout_embedded;
    case 1:
        return config_menu::layout_left_top;
    case 2:
        return config_menu::layout_left_bottom;
    }
    return -1;
}

int group_menu_item(int value) {
    switch (value) {
    case 0:
        return config_menu::group_off;
    case 1:
        return config_menu::group_vertical;
    case 2:
        return config_menu::group_horizontal;
    }
    return -1;
}

void read_text_value(xirr_xml_reader& reader, std::string& field) {
    // A value the reader rejects is still kept as the raw text it read.
    static char buffer[text_buffer_size];
    buffer[0] = 0;
    reader.read_data(buffer, sizeof buffer);
    field = buffer;
}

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
    record.popup_window_list.push_back(placement);
}

void read_popup_window_list(xirr_xml_reader& reader, xirr_char_config& record) {
    char tag[text_buffer_size];
    while (reader.read_tag(tag, sizeof tag)) {
        if (match_word(tag, "single_popup_window"))
            read_popup_placement(reader, record);
        else
            reader.skip_data();
    }
}

struct int_field {
    const char* tag;
    int xirr_char_config::*field;
};

// Every integer element of the file, in file order.
const int_field int_fields[] = {
    {"font_size", &xirr_char_config::font_size},
    {"button_font_size", &xirr_char_config::button_font_size},
    {"keypad_walking", &xirr_char_config::keypad_walking},
    {"url_hotlinking", &xirr_char_config::url_hotlinking},
    {"compact_mode", &xirr_char_config::compact_mode},
    {"local_echo", &xirr_char_config::local_echo},
    {"cmd_separator", &xirr_char_config::cmd_separator},
    {"cmd_pushthrough", &xirr_char_config::cmd_pushthrough},
    {"hint_button_enable", &xirr_char_config::hint_button_enable},
    {"direction_button_enable", &xirr_char_config::direction_button_enable},
    {"fkey_button_display", &xirr_char_config::fkey_button_display},
    {"button_tooltips", &xirr_char_config::button_tooltips},
    {"status_bar", &xirr_char_config::status_bar},
    {"sky_bar", &xirr_char_config::sky_bar},
    {"exp_display", &xirr_char_config::exp_display},
    {"hpbar_enable", &xirr_char_config::hpbar_enable},
    {"hp_display", &xirr_char_config::hp_display},
    {"enemy_hpbar_enable", &xirr_char_config::enemy_hpbar_enable},
    {"enemy_hp_display", &xirr_char_config::enemy_hp_display},
    {"group_status_display", &xirr_char_config::group_status_display},
    {"group_status_inverted_bars", &xirr_char_config::group_status_inverted_bars},
    {"popup_display", &xirr_char_config::popup_display},
    {"locking_scrollback_enable", &xirr_char_config::locking_scrollback_enable},
    {"mw_scrollbar_enable", &xirr_char_config::mw_scrollbar_enable},
    {"current_layout", &xirr_char_config::current_layout},
    {"current_theme", &xirr_char_config::current_theme},
    {"current_background_theme", &xirr_char_config::current_background_theme},
    {"font_colors_setting", &xirr_char_config::font_colors_setting},
    {"theme_bg_setting", &xirr_char_config::theme_bg_setting},
    {"automap_docked", &xirr_char_config::automap_docked},
    {"automap_display", &xirr_char_config::automap_display},
    {"automap_size", &xirr_char_config::automap_size},
    {"input_height", &xirr_char_config::input_height},
    {"channel_window_enable", &xirr_char_config::channel_window_enable},
    {"channel_window_height", &xirr_char_config::channel_window_height},
    {"channel_window_dupe", &xirr_char_config::channel_window_dupe},
    {"colorflash_enable", &xirr_char_config::colorflash_enable},
};

} // namespace

// ---------------------------------------------------------------- record

bool xirr_char_config::operator==(const xirr_char_config& o) const {
    if (name != o.name || font != o.font || button_font != o.button_font) return false;
    for (const auto& f : int_fields)
        if (this->*f.field != o.*f.field) return false;
    if (popup_window_list.size() != o.popup_window_list.size()) return false;
    for (size_t i = 0; i < popup_window_list.size(); i++) {
        const auto& a = popup_window_list[i];
        const auto& b = o.popup_window_list[i];
        if (strcmp(a.name, b.name) != 0 || a.x != b.x || a.y != b.y || a.width != b.width ||
            a.height != b.height || a.char_width != b.char_width || a.char_height != b.char_height)
            return false;
    }
    return true;
}

void apply_config_load_checks(xirr_char_config& r) {
    r.font_size = in_range_or(r.font_size, 2, 150, 10);
    r.keypad_walking = low_bit(r.keypad_walking);
    r.url_hotlinking = low_bit(r.url_hotlinking);
    r.compact_mode = low_bit(r.compact_mode);
    r.local_echo = low_bit(r.local_echo);
    r.cmd_separator = low_bit(r.cmd_separator);
    r.cmd_pushthrough = low_bit(r.cmd_pushthrough);
    r.hint_button_enable = low_bit(r.hint_button_enable);
    r.direction_button_enable = low_bit(r.direction_button_enable);
    r.fkey_button_display = low_bit(r.fkey_button_display);
    r.button_tooltips = low_bit(r.button_tooltips);
    r.status_bar = low_bit(r.status_bar);
    r.sky_bar = low_bit(r.sky_bar);
    r.exp_display = low_bit(r.exp_display);
    r.hpbar_enable = low_bit(r.hpbar_enable);
    r.hp_display = low_bit(r.hp_display);
    r.enemy_hpbar_enable = low_bit(r.enemy_hpbar_enable);
    r.enemy_hp_display = low_bit(r.enemy_hp_display);
    r.group_status_display = in_range_or(r.group_status_display, 0, 2, 0);
    r.group_status_inverted_bars = low_bit(r.group_status_inverted_bars);
    r.popup_display = low_bit(r.popup_display);
    r.locking_scrollback_enable = low_bit(r.locking_scrollback_enable);
    r.mw_scrollbar_enable = low_bit(r.mw_scrollbar_enable);
    if (r.current_layout < 0) r.current_layout = 0;
    if (r.current_layout > 2) r.current_layout = 2;
    r.font_colors_setting = in_range_or(r.font_colors_setting, 0, 3, 0);
    r.theme_bg_setting = in_range_or(r.theme_bg_setting, 0, 5, 3);
    r.automap_docked = low_bit(r.automap_docked);
    r.automap_display = low_bit(r.automap_display);
    r.automap_size = in_range_or(r.automap_size, 1, 400, 11);
    r.input_height = in_range_or(r.input_height, 24, 800, 48);
    r.channel_window_enable = low_bit(r.channel_window_enable);
    r.channel_window_height = in_range_or(r.channel_window_height, 10, 80, 25);
    r.channel_window_dupe = low_bit(r.channel_window_dupe);
    r.colorflash_enable = low_bit(r.colorflash_enable);
}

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
    for (const auto& f : int_fields) {
        if (f.field == &xirr_char_config::font_size) continue;
        w.write_int_tag(f.tag, r.*f.field);
    }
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
    w.end_tag("single_config", true);
}

replace_result replace_file_contents(const std::string& path, const std::string& text) {
    std::string temp = path + ".tmp";
    FILE* file = fopen(temp.c_str(), "wb");
    if (!file) return replace_open_failed;
    size_t written = fwrite(text.data(), 1, text.size(), file);
    bool ok = written == text.size();
    if (!xirr_sync_and_close(file)) ok = false;
    if (!ok) {
        remove(temp.c_str());
        return replace_write_failed;
    }
    if (!xirr_replace_file(temp.c_str(), path.c_str())) {
        if (xirr_debug_level >= 1)
            xirr_client_log(
                "Error in replace_file_contents(), unable to rename '%s' to '%s': %s.\n",
                temp.c_str(), path.c_str(), strerror(errno));
        remove(temp.c_str());
        return replace_write_failed;
    }
    return replace_done;
}

// ---------------------------------------------------------------- manager

VxConfig& VxConfig::instance() {
    static VxConfig config;
    return config;
}

VxConfig::VxConfig() = default;
VxConfig::~VxConfig() = default;

void VxConfig::set_font_host(config_font_host* host) {
    font_host_ = host ? host : &plain_fonts_;
}

xirr_char_config VxConfig::default_record() const {
    xirr_char_config r;
    r.font = font_host_->text_font_description();
    r.font_size = font_host_->text_font_size();
    r.button_font = font_host_->button_font_description();
    r.button_font_size = font_host_->button_font_size();
    return r;
}

std::string VxConfig::character_file_path(const char* name) {
    const char* dir = xirr_client_config_directory();
    if (!dir) return std::string();
    return std::string(dir) + "/char_configs/" + name + ".cfg";
}

std::string VxConfig::old_character_file_path(const char* name) {
    const char* dir = xirr_client_config_directory();
    if (!dir) return std::string();
    return std::string(dir) + "/" + name + ".cfg";
}

xirr_char_config* VxConfig::get_or_load(const char* name) {
    if (!name) name = "";
    for (auto& r : records_)
        if (r->name == name) return r.get();
    if (xirr_debug_level >= 2)
        xirr_client_log("VxConfig::get_or_load() - trying load of config '%s'.\n", name);
    if (!is_plain_config_name(name) || !xirr_client_config_directory()) {
        if (xirr_debug_level >= 2)
            xirr_client_log("VxConfig::get_or_load() - no config file for '%s'.\n", name);
        return nullptr;
    }
    bool old_style = false;
    std::string old_path = old_character_file_path(name);
    FILE* file = nullptr;
    // The system file shares the old location's naming: never read it as a character's.
    if (strcmp(name, "mirethorn") != 0) file = fopen(old_path.c_str(), "rb");
    if (file) {
        if (xirr_debug_level >= 1)
            xirr_client_log("VxConfig::get_or_load() - got old style per-char config file '%s'.\n",
                            old_path.c_str());
        old_style = true;
    } else {
        file = fopen(character_file_path(name).c_str(), "rb");
        if (!file) {
            if (xirr_debug_level >= 2)
                xirr_client_log("VxConfig::get_or_load() - no config file for '%s'.\n", name);
            return nullptr;
        }
    }
    xirr_char_config* found = nullptr;
    {
        xirr_xml_file_reader reader(file);
        found = read_character_file(reader, name);
    }
    fclose(file);
    // The old file goes only once the record is safe in its new place.
    if (found && old_style && save_character_config(*found)) remove(old_path.c_str());
    if (xirr_debug_level >= 2)
        xirr_client_log("VxConfig::get_or_load() - load of config '%s' success.\n", name);
    return found;
}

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
        } else if (match_word(tag, "use_new_layout")) {
            int value = 0;
            if (reader.read_data(&value)) r.current_layout = value ? 1 : 0;
            matched = true;
        } else {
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
            for (const auto& f : int_fields) {
                if (matched) break;
                if (match_word(tag, f.tag)) {
                    reader.read_data(&(r.*f.field));
                    matched = true;
                }
            }
        }
        if (!matched) reader.skip_data();
    }
    apply_config_load_checks(r);
    if (r.name.empty()) {
        if (xirr_debug_level >= 1)
            xirr_client_log("Error in VxConfig::load_xml_single_system_config(), missing name for "
                            "loaded config.  Ignoring.\n");
        return false;
    }
    if (expected && r.name != expected) {
        if (xirr_debug_level >= 1)
            xirr_client_log("Error in VxConfig::load_xml_single_system_config(), got bad name '%s' "
                            "for loaded config '%s'.\n",
                            r.name.c_str(), expected);
        return false;
    }
    xirr_char_config* stored = add(r);
    if (xirr_debug_level >= 3) {
        xirr_client_log("VxConfig::load_xml_single_system_config() - Font size %d, '%s'.\n",
                        stored->font_size, stored->font.c_str());
        xirr_client_log("VxConfig::load_xml_single_system_config() - Button font size %d, '%s'.\n",
                        stored->button_font_size, stored->button_font.c_str());
    }
    return true;
}

xirr_char_config* VxConfig::add(const xirr_char_config& record) {
    for (auto& r : records_) {
        if (r->name == record.name) {
            if (xirr_debug_level >= 3)
                xirr_client_log("VxConfig::add(), replacing config for %s.\n", record.name.c_str());
            if (r.get() != &record) *r = record;
            return r.get();
        }
    }
    records_.push_back(std::make_unique<xirr_char_config>(record));
    return records_.back().get();
}

xirr_char_config* VxConfig::create_new_config(const char* name, const xirr_char_config* tmpl) {
    if (!name) name = "";
    if (!tmpl) {
        if (xirr_debug_level >= 1)
            xirr_client_log(
                "Error in VxConfig::create_new_config(), NULL old config?  Creating new.\n");
        return add(default_record());
    }
    if (tmpl->name.empty()) {
        if (xirr_debug_level >= 3)
            xirr_client_log("VxConfig::create_new_config() - attaching name '%s' to current blank "
                            "config.\n",
                            name);
        for (auto& r : records_) {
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
    if (xirr_debug_level >= 3)
        xirr_client_log("VxConfig::create_new_config() - making a copy of current config '%s' to "
                        "create config '%s'.\n",
                        tmpl->name.c_str(), name);
    xirr_char_config copy = *tmpl;
    copy.name = name;
    return add(copy);
}

void VxConfig::select_character_config(const char* name) {
    xirr_char_config* record = get_or_load(name);
    if (!record) record = create_new_config(name, current_);
    current_ = record;
    sync_themes_and_panels();
    apply_font();
    if (listener_) listener_->config_character_changed();
}

void VxConfig::sync_themes_and_panels() {
    if (!current_) return;
    sync_menu_marks();
    if (listener_) listener_->config_themes_changed(true);
}

void VxConfig::sync_menu_marks() {
    if (!listener_) return;
    if (current_) {
        const xirr_char_config& r = *current_;
        menu_check(config_menu::theme_item(config_menu::button_color_first, r.current_theme), 1);
        menu_check(config_menu::theme_item(config_menu::background_color_first, r.current_background_theme),
                   1);
        menu_check(config_menu::background_style_item(r.theme_bg_setting), 1);
        menu_check(config_menu::number_pad, r.keypad_walking);
        menu_check(config_menu::url_linking, r.url_hotlinking);
        menu_check(config_menu::compact_font, r.compact_mode);
        menu_check(config_menu::select_last_command, r.cmd_pushthrough);
        menu_check(config_menu::local_echo, r.local_echo);
        menu_check(config_menu::command_separator, r.cmd_separator);
        menu_check(config_menu::direction_buttons, r.direction_button_enable);
        menu_check(config_menu::hint_buttons, r.hint_button_enable);
        menu_check(config_menu::function_key_buttons, r.fkey_button_display);
        menu_check(config_menu::status_bar, r.status_bar);
        menu_check(config_menu::sky_bar, r.sky_bar);
        menu_check(config_menu::exp_bar, r.exp_display);
        menu_check(config_menu::hp_bar, r.hpbar_enable);
        menu_check(config_menu::enemy_hp_bar, r.enemy_hpbar_enable);
        menu_check(config_menu::popup_buttons, r.popup_display);
        menu_check(config_menu::main_scrollbar, r.mw_scrollbar_enable);
        menu_check(config_menu::locking_scrollback, r.locking_scrollback_enable);
        menu_check(group_menu_item(r.group_status_display), 1);
        menu_check(config_menu::group_bar_invert, r.group_status_inverted_bars);
        menu_check(layout_menu_item(r.current_layout), 1);
        menu_check(config_menu::channel_window, r.channel_window_enable);
        menu_check(config_menu::channel_dupe, r.channel_window_dupe);
        menu_check(config_menu::color_flash, r.colorflash_enable);
        menu_check(config_menu::automap, r.automap_display);
        menu_check(config_menu::docked_map, r.automap_docked);
    }
    menu_check(config_menu::enable_sounds, system_audio_enable_);
}

int VxConfig::save_character_config(const xirr_char_config& record) {
    if (record.name.empty()) return 0;
    if (!is_plain_config_name(record.name.c_str())) {
        if (xirr_debug_level >= 2)
            xirr_client_log("VxConfig::save_character_config() - '%s' is not a plain file name, "
                            "kept in memory only.\n",
                            record.name.c_str());
        return 0;
    }
    const char* base = xirr_client_config_directory();
    std::string dir = std::string(base ? base : "") + "/char_configs";
    std::string path = dir + "/" + record.name + ".cfg";
    if (!base || !xirr_create_and_check_writeable_directory(dir.c_str(), 0700, nullptr)) {
        if (xirr_debug_level >= 2)
            xirr_client_log("Unable to create directory for config file '%s'.\n", path.c_str());
        return 0;
    }
    xirr_xml_string_writer writer;
    write_single_config(writer, record);
    int ok = replace_file_contents(path, writer.text()) == replace_done;
    if (!ok && xirr_debug_level >= 1)
        xirr_client_log("Unable to save config file '%s'.\n", path.c_str());
    fflush(nullptr);
    return ok;
}

void VxConfig::apply_font() {
    if (!current_) {
        if (xirr_debug_level >= 1)
            xirr_client_log("Error in VxConfig::apply_font(), null current_char_cfg.\n");
        return;
    }
    font_host_->apply_text_font(current_->font.c_str(), current_->font_size);
    font_host_->apply_button_fonts(current_->button_font.c_str(), current_->button_font_size);
}

void VxConfig::set_text_font_from(const char* description, int point_size) {
    if (!current_) return;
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
    xirr_char_config defaults;
    defaults.name = current_->name;
    defaults.font = current_->font;
    defaults.font_size = current_->font_size;
    defaults.button_font = current_->button_font;
    defaults.button_font_size = current_->button_font_size;
    defaults.popup_window_list = current_->popup_window_list;
    *current_ = defaults;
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
    safe_strcpy(placement.name, name ? name : "", sizeof placement.name);
    if (!current_ || !name) return placement;
    for (const auto& p : current_->popup_window_list) {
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
    if (listener_ && menu_id >= 0) listener_->config_menu_check(menu_id, value != 0);
}

void VxConfig::show_status_display_if_logged_in() {
    if (!listener_ || !current_) return;
    listener_->config_status_display_flags(current_->exp_display, current_->hpbar_enable,
                                           current_->enemy_hpbar_enable);
    if (listener_->config_logged_in())
        listener_->config_show_panel(config_panel::status_display,
                                     current_->exp_display || current_->hpbar_enable ||
                                         current_->enemy_hpbar_enable);
}

#define VX_GETTER(field)                                                                           \
    int VxConfig::get_##field() const {                                                            \
        return current_ ? current_->field : 0;                                                     \
    }
VX_GETTER(font_size)
VX_GETTER(button_font_size)
VX_GETTER(keypad_walking)
VX_GETTER(url_hotlinking)
VX_GETTER(compact_mode)
VX_GETTER(local_echo)
VX_GETTER(cmd_separator)
VX_GETTER(cmd_pushthrough)
VX_GETTER(hint_button_enable)
VX_GETTER(direction_button_enable)
VX_GETTER(fkey_button_display)
VX_GETTER(button_tooltips)
VX_GETTER(status_bar)
VX_GETTER(sky_bar)
VX_GETTER(exp_display)
VX_GETTER(hpbar_enable)
VX_GETTER(hp_display)
VX_GETTER(enemy_hpbar_enable)
VX_GETTER(enemy_hp_display)
VX_GETTER(group_status_display)
VX_GETTER(group_status_inverted_bars)
VX_GETTER(popup_display)
VX_GETTER(locking_scrollback_enable)
VX_GETTER(mw_scrollbar_enable)
VX_GETTER(current_layout)
VX_GETTER(current_theme)
VX_GETTER(current_background_theme)
VX_GETTER(font_colors_setting)
VX_GETTER(theme_bg_setting)
VX_GETTER(automap_docked)
VX_GETTER(automap_display)
VX_GETTER(automap_size)
VX_GETTER(input_height)
VX_GETTER(channel_window_enable)
VX_GETTER(channel_window_height)
VX_GETTER(channel_window_dupe)
VX_GETTER(colorflash_enable)
#undef VX_GETTER

std::string VxConfig::get_font() const {
    return current_ ? current_->font : "junk";
}
std::string VxConfig::get_button_font() const {
    return current_ ? current_->button_font : "junk";
}

void VxConfig::set_font(const char* description) {
    if (current_) current_->font = description ? description : "";
}
void VxConfig::set_button_font(const char* description) {
    if (current_) current_->button_font = description ? description : "";
}

// Settings whose only effects are a check mark and/or the refresh-pending flag.
#define VX_SIMPLE_SETTER(field, if_changed, menu_id, mark)                                         \
    void VxConfig::set_##field(int value) {                                                        \
        if (!current_) return;                                                                     \
        if ((if_changed) && current_->field == value) return;                                      \
        current_->field = value;                                                                   \
        menu_check(menu_id, value);                                                                \
        if (mark) notify_mark();                                                                   \
    }
VX_SIMPLE_SETTER(font_size, false, -1, false)
VX_SIMPLE_SETTER(button_font_size, false, -1, false)
VX_SIMPLE_SETTER(keypad_walking, false, config_menu::number_pad, false)
VX_SIMPLE_SETTER(url_hotlinking, false, config_menu::url_linking, false)
VX_SIMPLE_SETTER(cmd_pushthrough, false, config_menu::select_last_command, false)
VX_SIMPLE_SETTER(local_echo, false, config_menu::local_echo, false)
VX_SIMPLE_SETTER(cmd_separator, false, config_menu::command_separator, true)
VX_SIMPLE_SETTER(button_tooltips, false, -1, false)
VX_SIMPLE_SETTER(hp_display, false, -1, false)
VX_SIMPLE_SETTER(enemy_hp_display, false, -1, false)
VX_SIMPLE_SETTER(locking_scrollback_enable, false, config_menu::locking_scrollback, false)
VX_SIMPLE_SETTER(group_status_inverted_bars, false, config_menu::group_bar_invert, false)
VX_SIMPLE_SETTER(font_colors_setting, false, -1, true)
// These three have check items too; the server's config commands reach them through
// the setters, so the setters keep the marks in step.
VX_SIMPLE_SETTER(automap_docked, false, config_menu::docked_map, true)
VX_SIMPLE_SETTER(automap_display, false, config_menu::automap, true)
VX_SIMPLE_SETTER(automap_size, false, -1, false)
VX_SIMPLE_SETTER(input_height, false, -1, false)
VX_SIMPLE_SETTER(channel_window_height, false, -1, false)
VX_SIMPLE_SETTER(channel_window_dupe, false, config_menu::channel_dupe, true)
VX_SIMPLE_SETTER(colorflash_enable, false, config_menu::color_flash, true)
#undef VX_SIMPLE_SETTER

void VxConfig::set_compact_mode(int value) {
    if (!current_) return;
    current_->compact_mode = value;
    menu_check(config_menu::compact_font, value);
    if (listener_) listener_->config_text_font_changed();
}

// Button bars and popup buttons: a check mark, relayout and the refresh-pending flag.
#define VX_RELAYOUT_SETTER(field, menu_id)                                                         \
    void VxConfig::set_##field(int value) {                                                        \
        if (!current_ || current_->field == value) return;                                         \
        current_->field = value;                                                                   \
        menu_check(menu_id, value);                                                                \
        notify_relayout();                                                                         \
        notify_mark();                                                                             \
    }
VX_RELAYOUT_SETTER(direction_button_enable, config_menu::direction_buttons)
VX_RELAYOUT_SETTER(hint_button_enable, config_menu::hint_buttons)
VX_RELAYOUT_SETTER(fkey_button_display, config_menu::function_key_buttons)
VX_RELAYOUT_SETTER(popup_display, config_menu::popup_buttons)
#undef VX_RELAYOUT_SETTER

void VxConfig::set_status_bar(int value) {
    if (!current_ || current_->status_bar == value) return;
    current_->status_bar = value;
    menu_check(config_menu::status_bar, value);
    if (listener_ && listener_->config_logged_in())
        listener_->config_show_panel(config_panel::status_bar, value != 0);
    notify_relayout();
    notify_mark();
}

void VxConfig::set_sky_bar(int value) {
    if (!current_ || current_->sky_bar == value) return;
    current_->sky_bar = value;
    menu_check(config_menu::sky_bar, value);
    if (listener_ && listener_->config_logged_in())
        listener_->config_show_panel(config_panel::sky_bar, value != 0);
    notify_relayout();
    notify_mark();
}

#define VX_STATUS_DISPLAY_SETTER(field, menu_id)                                                   \
    void VxConfig::set_##field(int value) {                                                        \
        if (!current_ || current_->field == value) return;                                         \
        current_->field = value;                                                                   \
        menu_check(menu_id, value);                                                                \
        show_status_display_if_logged_in();                                                        \
        notify_relayout();                                                                         \
        notify_mark();                                                                             \
    }
VX_STATUS_DISPLAY_SETTER(exp_display, config_menu::exp_bar)
VX_STATUS_DISPLAY_SETTER(hpbar_enable, config_menu::hp_bar)
VX_STATUS_DISPLAY_SETTER(enemy_hpbar_enable, config_menu::enemy_hp_bar)
#undef VX_STATUS_DISPLAY_SETTER

void VxConfig::set_mw_scrollbar_enable(int value) {
    if (!current_ || current_->mw_scrollbar_enable == value) return;
    current_->mw_scrollbar_enable = value;
    menu_check(config_menu::main_scrollbar, value);
    if (listener_) listener_->config_show_panel(config_panel::main_scrollbar, value != 0);
    notify_relayout();
}

void VxConfig::set_group_status_display(int value) {
    if (!current_ || current_->group_status_display == value) return;
    current_->group_status_display = value;
    menu_check(group_menu_item(value), 1);
    if (value == 0 && listener_) listener_->config_show_panel(config_panel::group_display, false);
    notify_relayout();
    notify_mark();
}

void VxConfig::set_current_layout(int value) {
    if (!current_ || current_->current_layout == value) return;
    current_->current_layout = value;
    menu_check(layout_menu_item(value), 1);
    if (listener_) listener_->config_layout_changed();
    notify_mark();
}

void VxConfig::set_current_theme(int value) {
    if (!current_ || current_->current_theme == value) return;
    current_->current_theme = value;
    menu_check(config_menu::theme_item(config_menu::button_color_first, value), 1);
    if (listener_) listener_->config_themes_changed(false);
    notify_mark();
}

void VxConfig::set_current_background_theme(int value) {
    if (!current_ || current_->current_background_theme == value) return;
    current_->current_background_theme = value;
    menu_check(config_menu::theme_item(config_menu::background_color_first, value), 1);
    if (listener_) listener_->config_themes_changed(true);
    notify_mark();
}

void VxConfig::set_theme_bg_setting(int value) {
    if (!current_ || current_->theme_bg_setting == value) return;
    current_->theme_bg_setting = value;
    menu_check(config_menu::background_style_item(value), 1);
    if (listener_) listener_->config_themes_changed(true);
    notify_mark();
}

void VxConfig::set_channel_window_enable(int value) {
    if (!current_ || current_->channel_window_enable == value) return;
    current_->channel_window_enable = value;
    menu_check(config_menu::channel_window, value);
    if (listener_) listener_->config_show_panel(config_panel::channel_window, value != 0);
    notify_relayout();
    notify_mark();
}
