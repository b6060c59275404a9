/*
 * Gives each config test an isolated setting: the constructor points APPDATA and HOME into a
 * temporary directory, sets up the configuration directory there, empties the shared map and
 * installs a store opener that serves that map. The map is static and outlives restart(), so a
 * test can replace the VxConfig and check what a real next start would read back.
 * recording_listener turns each callback into a short text line, so a whole sequence can be
 * compared with one vector. The destructor puts back the opener that was in place before.
 */
#pragma once
// A fresh configuration world per test: APPDATA and HOME in a temporary folder, the
// configuration directory under it, a VxConfig of its own, a registry store held in
// a map that outlives restarts, and a listener that records.
#include "config/registry_store.h"
#include "config/vx_config.h"
#include "foundation/directories.h"
#include "tests/support/map_key_store.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Records every notification as one short line.
class recording_listener : public config_listener {
  public:
    bool logged_in = true;
    // What config_start_audio reports; setting it false makes every audio start fail.
    bool audio_starts = true;
    std::vector<std::string> events;

    bool config_logged_in() const override { return logged_in; }
    void config_menu_check(int id, bool checked) override {
        events.push_back("menu " + std::to_string(id) + (checked ? " on" : " off"));
    }
    void config_relayout() override { events.push_back("relayout"); }
    void config_client_status_dirty() override { events.push_back("mark"); }
    void config_show_panel(config_panel panel, bool shown) override {
        // Indexed by the config_panel value, so this order must match the enumerators of
        // config_panel.
        static const char* const names[] = {"status_bar",    "sky_bar",        "status_display",
                                            "group_display", "channel_window", "main_scrollbar"};
        events.push_back(std::string(shown ? "show " : "hide ") + names[static_cast<int>(panel)]);
    }
    void config_status_display_flags(int exp, int hp, int enemy) override {
        // The three values are joined with no separator, so 1, 0, 1 is recorded as "status flags
        // 101".
        events.push_back("status flags " + std::to_string(exp) + std::to_string(hp) +
                         std::to_string(enemy));
    }
    void config_text_font_changed() override { events.push_back("text font"); }
    void config_layout_changed() override { events.push_back("layout"); }
    void config_themes_changed(bool background) override {
        events.push_back(background ? "themes+background" : "themes");
    }
    void config_character_changed() override { events.push_back("character"); }
    void config_speech_changed(bool on) override {
        events.push_back(on ? "speech on" : "speech off");
    }
    void config_speech_filters_changed() override { events.push_back("speech filters"); }
    bool config_start_audio() override {
        // The attempt is recorded before its result, so a failed start still appears in events.
        events.push_back("start audio");
        return audio_starts;
    }
    void config_stop_audio() override { events.push_back("stop audio"); }
};

class config_test : public ::testing::Test {
  public:
    // The registry store's values; what a test writes there the next load reads.
    static std::map<std::string, std::string>& store() { return store_; }

  protected:
    // Members are built in declaration order, so dir_ exists before the two scoped_env members
    // take paths under it.
    config_test()
        : appdata_("APPDATA", dir_ / "appdata"), home_("HOME", dir_ / "home"),
          config_(std::make_unique<VxConfig>()) {
        std::filesystem::create_directories(dir_ / "appdata");
        std::filesystem::create_directories(dir_ / "home");
        // The set-up call reports success as 1 and needs APPDATA and HOME to point into the
        // temporary folder already.
        EXPECT_EQ(xirr_client_set_up_config_directory("Mirethorn"), 1);
        config_dir_ = xirr_client_config_directory();
        // The map is static, so values left by an earlier test are dropped here.
        store_.clear();
        // The lambda captures nothing and reaches the map through the static member; the old
        // opener is kept for the destructor.
        previous_opener_ = set_registry_store_opener(
            [] { return std::unique_ptr<xirr_key_store>(new map_key_store(&store_)); });
    }
    ~config_test() override { set_registry_store_opener(previous_opener_); }

    // A new manager, as after a restart of the program.
    VxConfig& restart() {
        // The old manager is destroyed, so a reference from an earlier restart() must not be used
        // after this.
        config_ = std::make_unique<VxConfig>();
        return *config_;
    }

    std::string char_file(const std::string& name) const {
        return config_dir_ + "/char_configs/" + name + ".cfg";
    }
    void write_char_file(const std::string& name, const std::string& text) const {
        // The folder may not exist yet, because saving a blank character creates no file.
        std::filesystem::create_directories(config_dir_ + "/char_configs");
        write_file(char_file(name), text);
    }
    std::string system_file() const { return config_dir_ + "/mirethorn.cfg"; }

    temp_dir dir_;
    scoped_env appdata_;
    scoped_env home_;
    std::string config_dir_;
    std::unique_ptr<VxConfig> config_;
    registry_store_opener previous_opener_ = nullptr;
    static std::map<std::string, std::string> store_;
};

// An inline definition lets every test file include this header without a duplicate definition of
// the map.
inline std::map<std::string, std::string> config_test::store_;
