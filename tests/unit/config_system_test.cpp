/*
 * Checks VxConfig's system-wide settings: the system XML file and its round trip, the identifier
 * and legacy values in the registry store, the audio and speech switches with their listener
 * events, saves that go through a temporary file, the registry integer helpers, and host, port and
 * budget settings with their run-only overrides. Each test starts from the fixture's empty folder
 * and empty map. A restart is simulated with restart(), which keeps the map, so what the store
 * held is what the next load sees. Logged messages are caught with log_capture and matched as
 * substrings.
 */
#include "config/registry_store.h"
#include "config/vx_config.h"

#include "foundation/atomic_file.h"
#include "tests/support/log_capture.h"
#include "tests/unit/config_fixture.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <map>

namespace {

// The registry store's values after the client wrote them.
std::map<std::string, std::string> store_values() {
    // Returns a copy, so later writes to the store do not change a snapshot a test is holding.
    return config_test::store();
}

// Accepts exactly 32 characters: "DFLT" followed by 28 digits or lowercase hex letters; uppercase
// hex fails.
bool is_default_uuid(const std::string& uuid) {
    if (uuid.size() != 32 || uuid.compare(0, 4, "DFLT") != 0) return false;
    return std::all_of(uuid.begin() + 4, uuid.end(),
                       [](char c) { return isdigit(c) || (c >= 'a' && c <= 'f'); });
}

// Every saved file starts with exactly this line, and a load accepts no other first line.
const std::string declaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";

// With nothing stored, loading creates a default identifier and writes exactly three store values.
TEST_F(config_test, FirstStartWithEmptyStoreAndFolder) {
    config_->load_system_config();
    EXPECT_TRUE(is_default_uuid(config_->get_uuid())) << config_->get_uuid();
    const auto values = store_values();
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values.at("uuid"), config_->get_uuid());
    // A default identifier gets creation time 0, unlike one set through set_uuid.
    EXPECT_EQ(values.at("main_uuid_create_time"), "0");
    EXPECT_EQ(values.at("registry_version"), "1");
    ASSERT_TRUE(config_->current_char_cfg());
    // With no current character named, a blank character with an empty name is current.
    EXPECT_EQ(config_->current_char_cfg()->name, "");

    config_->save_system_config();
    // A blank current character writes no curr_config element, no vote menu elements appear, and
    // the text ends with an extra empty line.
    EXPECT_EQ(read_file(system_file()), declaration +
                                            "<system_config_list>\n"
                                            "  <system_audio_enable>1</system_audio_enable>\n"
                                            "  <last_voting_time>0</last_voting_time>\n"
                                            "  <last_voting_reminder_time>0</last_voting_reminder_"
                                            "time>\n"
                                            "  <voting_reminders>1</voting_reminders>\n"
                                            "</system_config_list>\n"
                                            "\n");
    // The blank character is never written to a file.
    EXPECT_FALSE(file_exists(config_dir_ + "/char_configs"));
    // The temporary file used while saving is gone after a successful save.
    EXPECT_FALSE(file_exists(system_file() + ".tmp"));
    // The identifier survives a restart.
    const std::string uuid = config_->get_uuid();
    restart().load_system_config();
    EXPECT_EQ(config_->get_uuid(), uuid);
}

TEST_F(config_test, SystemFileLayoutAndReload) {
    config_->load_system_config();
    config_->select_character_config("Hero");
    config_->set_sky_bar(0);
    config_->SetSystemAudio(0);
    config_->set_last_voting_time(1700000000);
    config_->set_last_voting_reminder_time(1700000100);
    config_->set_voting_reminders(0);
    // The markup characters must come back escaped in the file and unescaped after the reload.
    config_->set_vote_menu_entry(0, "Top <Sites>", "http://vote.example/?a=1&b=2");
    // A null URL logs the write_string error but still writes an empty element, which reloads as
    // "" rather than null.
    config_->set_vote_menu_entry(3, "Other", nullptr);
    log_capture log;
    config_->save_system_config();
    EXPECT_NE(log.take().find("Error in xirr_xml_writer::write_string(), NULL data.\n"),
              std::string::npos);
    EXPECT_EQ(read_file(system_file()),
              declaration + "<system_config_list>\n"
                            "  <curr_config>Hero</curr_config>\n"
                            "  <system_audio_enable>0</system_audio_enable>\n"
                            "  <last_voting_time>1700000000</last_voting_time>\n"
                            "  <last_voting_reminder_time>1700000100</last_voting_reminder_time>\n"
                            "  <voting_reminders>0</voting_reminders>\n"
                            "  <vote_menu0_name>Top &lt;Sites&gt;</vote_menu0_name>\n"
                            "  <vote_menu0_url>http://vote.example/?a=1&amp;b=2</vote_menu0_url>\n"
                            "  <vote_menu3_name>Other</vote_menu3_name>\n"
                            "  <vote_menu3_url></vote_menu3_url>\n"
                            "</system_config_list>\n"
                            "\n");
    // save_system_config writes the current character's file as well as the system file.
    ASSERT_TRUE(file_exists(char_file("Hero")));

    VxConfig& c = restart();
    c.load_system_config();
    ASSERT_TRUE(c.current_char_cfg());
    EXPECT_EQ(c.current_char_cfg()->name, "Hero");
    // The system file above holds no sky_bar, so this 0 comes back from Hero's character file.
    EXPECT_EQ(c.get_sky_bar(), 0);
    EXPECT_EQ(c.get_system_audio_enable(), 0);
    EXPECT_EQ(c.get_last_voting_time(), 1700000000);
    EXPECT_EQ(c.get_last_voting_reminder_time(), 1700000100);
    EXPECT_EQ(c.get_voting_reminders(), 0);
    EXPECT_STREQ(c.get_vote_menu_name(0), "Top <Sites>");
    EXPECT_STREQ(c.get_vote_menu_url(0), "http://vote.example/?a=1&b=2");
    EXPECT_STREQ(c.get_vote_menu_name(3), "Other");
    EXPECT_STREQ(c.get_vote_menu_url(3), "");
    // A slot never set returns null, not an empty string.
    EXPECT_EQ(c.get_vote_menu_name(1), nullptr);
}

TEST_F(config_test, LegacyStoreIsImportedOnceAndCleaned) {
    // The identifier has three extra characters so the test can see it cut to 32; unrelated_value
    // shows that keys the import does not know are removed as well.
    add_store_lines(&store(), "uuid=0123456789abcdef0123456789abcdefXYZ\n"
                              "main_uuid_create_time=1234\n"
                              "main_curr_config=Hero\n"
                              "main_last_voting_time=77\n"
                              "main_voting_reminders=0\n"
                              "pf001_name=Hero\n"
                              "pf001_font=Serif 12\n"
                              "pf001_font_size=14\n"
                              "pf001_button_display=0\n"
                              "pf001_input_height=10\n"
                              "pf001_automap_size=notanumber\n"
                              "pf001_use_new_layout=1\n"
                              "pf002_name=Second\n"
                              "unrelated_value=1\n");
    config_->load_system_config();
    EXPECT_STREQ(config_->get_uuid(), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(config_->get_uuid_create_time(), 1234);
    EXPECT_EQ(config_->get_last_voting_time(), 77);
    EXPECT_EQ(config_->get_voting_reminders(), 0);
    xirr_char_config* hero = config_->get_or_load("Hero");
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->font, "Serif 12");
    EXPECT_EQ(hero->font_size, 14);
    EXPECT_EQ(hero->hint_button_enable, 0);
    // The imported 10 does not survive; the character load check replaces it with 48.
    EXPECT_EQ(hero->input_height, 48);  // load check
    EXPECT_EQ(hero->automap_size, 11);  // unparsable value keeps the default
    EXPECT_EQ(hero->current_layout, 2); // read and dropped
    // Only the pf001 profile is imported; Second, stored under pf002, is not.
    EXPECT_EQ(config_->get_or_load("Second"), nullptr);
    const auto values = store_values();
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values.at("uuid"), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(values.at("main_uuid_create_time"), "1234");
    EXPECT_EQ(values.at("registry_version"), "1");

    // Marked as migrated: old values added later are never imported.
    add_store_lines(&store(), "pf001_name=Late\nmain_curr_config=Late\n");
    VxConfig& c = restart();
    c.load_system_config();
    EXPECT_EQ(c.get_or_load("Late"), nullptr);
    EXPECT_EQ(store_values().count("pf001_name"), 1u);
}

TEST_F(config_test, LegacyProfileNeedsACurrentProfileValue) {
    const struct {
        const char* store;
        bool imported;
    } cases[] = {
        {"pf001_name=Hero\n", false},
        {"curr_config=1\npf001_name=Hero\n", true},
        {"main_curr_config=1\npf001_name=Hero\n", true},
        {"main_curr_config=1\npf001_font=x\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.store);
        store().clear();
        add_store_lines(&store(), c.store);
        VxConfig& cfg = restart();
        cfg.load_system_config();
        EXPECT_EQ(cfg.get_or_load("Hero") != nullptr, c.imported);
        // In every case the legacy keys are removed, leaving the three current values, whether or
        // not a character was imported.
        EXPECT_EQ(store_values().size(), 3u);
    }
}

TEST_F(config_test, SetUuidKeepsThirtyThreeCharactersAndSaves) {
    config_->load_system_config();
    const time_t before = time(nullptr);
    const std::string forty(40, 'u');
    // Forty characters: set_uuid keeps the first 33.
    config_->set_uuid(forty.c_str());
    EXPECT_EQ(std::string(config_->get_uuid()), forty.substr(0, 33));
    // The creation time is stamped when set_uuid runs, so it can be no earlier than before.
    EXPECT_GE(config_->get_uuid_create_time(), before);
    EXPECT_EQ(config_->get_last_voting_time(), config_->get_uuid_create_time());
    EXPECT_EQ(config_->get_last_voting_reminder_time(), config_->get_uuid_create_time());
    EXPECT_EQ(store_values().at("uuid"), forty.substr(0, 33));
    // set_uuid saves at once, to the store and to the system file.
    EXPECT_TRUE(file_exists(system_file()));
    // On the next start the store's identifier is cut to 32.
    restart().load_system_config();
    // Loading from the store cuts the 33 stored characters to 32.
    EXPECT_EQ(std::string(config_->get_uuid()), forty.substr(0, 32));

    // Empty and null both log the error and fall back to a fresh default identifier.
    for (const char* empty : {"", static_cast<const char*>(nullptr)}) {
        log_capture log;
        config_->set_uuid(empty);
        EXPECT_TRUE(is_default_uuid(config_->get_uuid()));
        EXPECT_NE(log.take().find("Error in set_uuid(), null string?\n"), std::string::npos);
    }

    // Only letters, digits and '-' make an identifier: a line feed would split
    // the identification line of the next connection.
    config_->set_uuid("Abc-123");
    // A line feed, a space, a semicolon and non-ASCII bytes are each refused.
    for (const char* bad : {"abc\nQUIT", "abc def", "abc;", "ab\xc3\xa9"}) {
        log_capture log;
        config_->set_uuid(bad);
        EXPECT_STREQ(config_->get_uuid(), "Abc-123") << bad;
        EXPECT_NE(log.take().find("' has a character other than a letter, a digit or '-', "
                                  "ignored.\n"),
                  std::string::npos);
    }
}

// Each first line below differs from the exact declaration; the loader then ignores the whole file
// and keeps its defaults, audio 1 and a blank character.
TEST_F(config_test, BadDeclarationIgnoresTheWholeFile) {
    const std::string body = "<system_config_list>\n  <curr_config>Hero</curr_config>\n"
                             "  <system_audio_enable>0</system_audio_enable>\n"
                             "</system_config_list>\n";
    // Hero's file exists, so a blank current character in the loop proves the curr_config line was
    // not read.
    write_char_file("Hero", "<single_config><name>Hero</name></single_config>");
    const std::string firsts[] = {
        "",
        "<?xml version=\"1.0\"?>\n",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n",
        "<!-- settings -->\n",
    };
    for (const auto& first : firsts) {
        SCOPED_TRACE(first);
        write_file(system_file(), first + body);
        log_capture log;
        VxConfig& c = restart();
        // load_system_config_file reads only the file, not the registry store.
        c.load_system_config_file();
        EXPECT_EQ(c.get_system_audio_enable(), 1);
        ASSERT_TRUE(c.current_char_cfg());
        EXPECT_EQ(c.current_char_cfg()->name, "");
        EXPECT_NE(log.take().find("Warning in load_system_config_file() - bad XML header, "
                                  "bailing.\n"),
                  std::string::npos);
    }
    write_file(system_file(), declaration + body);
    VxConfig& c = restart();
    c.load_system_config_file();
    EXPECT_EQ(c.get_system_audio_enable(), 0);
    EXPECT_EQ(c.current_char_cfg()->name, "Hero");
}

TEST_F(config_test, OlderSystemFileElements) {
    // Older and unknown elements are skipped without stopping the load, and a single_config inside
    // the system file is read as a character record.
    write_file(system_file(),
               declaration + "<system_config_list>\n"
                             "  <bootloader_version>1.2</bootloader_version>\n"
                             "  <autoupdate_executable1_state>3</autoupdate_executable1_state>\n"
                             "  <autoupdate_executable2_state>x</autoupdate_executable2_state>\n"
                             "  <single_config>\n    <name>Old</name>\n    <sky_bar>0</sky_bar>\n"
                             "  </single_config>\n"
                             "  <single_config>\n    <sky_bar>0</sky_bar>\n  </single_config>\n"
                             "  <curr_config>Old</curr_config>\n"
                             "  <VOTING_REMINDERS>0</VOTING_REMINDERS>\n"
                             "  <mystery><deep>1</deep></mystery>\n"
                             "  <vote_menu15_url>http://x</vote_menu15_url>\n"
                             "</system_config_list>\n"
                             "<junk>1</junk>\n");
    log_capture log;
    config_->load_system_config_file();
    ASSERT_TRUE(config_->current_char_cfg());
    EXPECT_EQ(config_->current_char_cfg()->name, "Old");
    EXPECT_EQ(config_->get_sky_bar(), 0);
    EXPECT_EQ(config_->get_voting_reminders(), 0);
    EXPECT_STREQ(config_->get_vote_menu_url(15), "http://x");
    EXPECT_EQ(config_->get_vote_menu_name(15), nullptr);
    // The nameless single_config adds no second record.
    EXPECT_EQ(config_->records().size(), 1u);
    // Only the element after the root is reported by name.
    EXPECT_NE(log.take().find("VxConfig::load_system_config_file() got unknown tag 'junk'\n"),
              std::string::npos);
    // A URL without a name is not written back.
    config_->save_system_config_file();
    // A URL with no name is not written back.
    EXPECT_EQ(read_file(system_file()).find("vote_menu15"), std::string::npos);
}

TEST_F(config_test, CurrentCharacterWithoutFileStartsBlank) {
    // A curr_config naming a character with no file leaves a blank character current.
    write_file(system_file(), declaration +
                                  "<system_config_list>\n  <curr_config>Gone</curr_config>\n"
                                  "</system_config_list>\n");
    config_->load_system_config_file();
    ASSERT_TRUE(config_->current_char_cfg());
    EXPECT_EQ(config_->current_char_cfg()->name, "");
    // Only the file was read, so the identifier is still a default one.
    EXPECT_TRUE(is_default_uuid(config_->get_uuid()));
}

TEST_F(config_test, SystemFileTruncatedAtEveryByte) {
    config_->load_system_config();
    config_->select_character_config("Hero");
    config_->SetSystemAudio(0);
    config_->set_last_voting_time(5);
    config_->set_voting_reminders(0);
    config_->set_vote_menu_entry(2, "n", "u");
    config_->save_system_config_file();
    const std::string text = read_file(system_file());
    // Each prefix of a valid file is loaded; a value is checked only when its element is complete
    // within the prefix, and a partly written element may or may not be read.
    for (size_t cut = 0; cut < text.size(); cut++) {
        SCOPED_TRACE(cut);
        write_file(system_file(), text.substr(0, cut));
        VxConfig& c = restart();
        c.load_system_config_file();
        // Whatever the cut, a current character always exists after the load.
        ASSERT_TRUE(c.current_char_cfg());
        // end + strlen(tag) + 3 is the index just past "</tag>": if "</curr_config>" starts at 30,
        // with 11 letters in the tag, the cut must be at least 44.
        auto complete = [&](const char* tag) {
            size_t end = text.find(std::string("</") + tag + ">");
            return end + strlen(tag) + 3 <= cut;
        };
        if (complete("curr_config")) {
            EXPECT_EQ(c.current_char_cfg()->name, "Hero");
        }
        if (complete("system_audio_enable")) {
            EXPECT_EQ(c.get_system_audio_enable(), 0);
        }
        if (complete("last_voting_time")) {
            EXPECT_EQ(c.get_last_voting_time(), 5);
        }
        if (complete("voting_reminders")) {
            EXPECT_EQ(c.get_voting_reminders(), 0);
        }
        if (complete("vote_menu2_url")) {
            EXPECT_STREQ(c.get_vote_menu_url(2), "u");
        }
    }
}

TEST_F(config_test, SystemAudioSwitch) {
    config_->load_system_config();
    recording_listener l;
    l.audio_starts = false;
    config_->set_listener(&l);
    // Setting the value it already has sends no events.
    config_->SetSystemAudio(1);
    EXPECT_TRUE(l.events.empty());
    config_->SetSystemAudio(0);
    // Turning audio off marks the status, stops audio and unchecks the menu item, in that order.
    EXPECT_EQ(l.events, (std::vector<std::string>{"mark", "stop audio", "menu 34 off"}));
    l.events.clear();
    log_capture log;
    // The listener refuses to start, so the value stays 0, the menu item ends unchecked and a
    // warning is logged.
    config_->SetSystemAudio(1);
    EXPECT_EQ(config_->GetSystemAudio(), 0);
    EXPECT_EQ(l.events.back(), "menu 34 off");
    EXPECT_NE(log.take().find("VxConfig::SetSystemAudio() - unable to start audio.  Disabling.\n"),
              std::string::npos);
    l.audio_starts = true;
    l.events.clear();
    config_->SetSystemAudio(1);
    // A successful start sends the same order as stopping: mark, the audio call, then the menu
    // item.
    EXPECT_EQ(l.events, (std::vector<std::string>{"mark", "start audio", "menu 34 on"}));
    EXPECT_EQ(config_->get_system_audio_enable(), 1);
}

// Speech is a system setting, off by default; --speech turns it on for the
// run only, and turning it off from the menu ends that too.
TEST_F(config_test, SpeechSwitchAndTheRunsOverride) {
    config_->load_system_config();
    EXPECT_EQ(config_->get_speech_enable(), 0);
    EXPECT_EQ(config_->get_speech_stop_on_typing(), 1);
    recording_listener l;
    config_->set_listener(&l);
    // The override turns speech on for this run without changing what is saved.
    config_->override_speech_enable();
    EXPECT_EQ(config_->get_speech_enable(), 1);
    config_->save_system_config();
    // Neither the override nor the default speech values produce any speech element in the file.
    EXPECT_EQ(read_file(system_file()).find("speech"), std::string::npos);
    config_->set_speech_enable(0);
    EXPECT_EQ(config_->get_speech_enable(), 0);
    // Turning speech off updates the menu item before telling the listener, and it ends the
    // override too.
    EXPECT_EQ(l.events, (std::vector<std::string>{"menu 125 off", "speech off"}));
    l.events.clear();
    config_->set_speech_enable(1);
    config_->set_speech_stop_on_typing(0);
    // Changing stop-on-typing sends only a menu event, not a speech event.
    EXPECT_EQ(l.events, (std::vector<std::string>{"menu 125 on", "speech on", "menu 126 off"}));
    config_->save_system_config();
    VxConfig& c = restart();
    c.load_system_config();
    EXPECT_EQ(c.get_speech_enable(), 1);
    EXPECT_EQ(c.get_speech_stop_on_typing(), 0);
    // The filters belong to the current character and tell the listener.
    c.select_character_config("Hero");
    c.set_listener(&l);
    l.events.clear();
    c.set_speech_filters({"misses"});
    c.set_speech_filters({"misses"});
    // Setting the same filter list twice notifies once, so an unchanged list sends no event.
    EXPECT_EQ(l.events, (std::vector<std::string>{"speech filters"}));
    EXPECT_EQ(c.get_speech_filters(), (std::vector<std::string>{"misses"}));
}

TEST_F(config_test, FailedSaveLeavesThePreviousFileWhole) {
    config_->load_system_config();
    config_->select_character_config("Hero");
    config_->save_system_config();
    const std::string system_before = read_file(system_file());
    const std::string hero_before = read_file(char_file("Hero"));
    // A temporary file that cannot be created stands for any failure before the rename.
    std::filesystem::create_directories(system_file() + ".tmp");
    std::filesystem::create_directories(char_file("Hero") + ".tmp");
    config_->set_sky_bar(0);
    config_->set_voting_reminders(0);
    log_capture log;
    config_->save_system_config();
    // Both files keep their earlier contents, byte for byte.
    EXPECT_EQ(read_file(system_file()), system_before);
    EXPECT_EQ(read_file(char_file("Hero")), hero_before);
    const std::string logged = log.take();
    // The system file's failure does not stop the character file's save from being tried; each
    // logs its own path.
    EXPECT_NE(logged.find("Unable to save system config - cannot open config file '" +
                          system_file() + "'.\n"),
              std::string::npos);
    EXPECT_NE(logged.find("Unable to save config file '" + char_file("Hero") + "'.\n"),
              std::string::npos);
}

TEST_F(config_test, RegistryIntegers) {
    std::map<std::string, std::string> values;
    // c has trailing letters, d is empty and e is out of int range; f has no prefix.
    add_store_lines(&values, "main_a=12\nmain_b=-5\nmain_c=12x\nmain_d=\nmain_e=99999999999\n"
                             "f=3\n");
    map_key_store store(&values);
    const struct {
        const char* prefix;
        const char* name;
        bool ok;
        int value;
    } cases[] = {{"main", "a", true, 12},  {"main", "b", true, -5},  {"main", "c", false, 99},
                 {"main", "d", false, 99}, {"main", "e", false, 99}, {"main", "none", false, 99},
                 {nullptr, "f", true, 3}};
    for (const auto& c : cases) {
        // A failed read leaves the output at 99; only a read that returns true changes it.
        int value = 99;
        EXPECT_EQ(config_read_int(store, c.prefix, c.name, &value), c.ok) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
    log_capture log;
    int value = 0;
    // A null name fails and logs, just as the write helpers below log a null prefix or name.
    EXPECT_FALSE(config_read_int(store, "main", nullptr, &value));
    config_write_int(store, nullptr, "x", 1);
    config_write_int(store, "main", nullptr, 1);
    config_write_int(store, "pf001", "size", -7);
    // A value is stored under prefix_name, negative numbers included.
    EXPECT_EQ(values.at("pf001_size"), "-7");
    const std::string logged = log.take();
    for (const char* m :
         {"Error in config_read_int(), NULL name?", "Error in config_write_int(), NULL prefix?",
          "Error in config_write_int(), NULL name?"})
        EXPECT_NE(logged.find(m), std::string::npos) << m;
}

TEST_F(config_test, PlatformSettingsDefaultsFileAndOverrides) {
    // Before any file is loaded, the platform settings hold these defaults.
    EXPECT_EQ(config_->get_server_host(), "localhost");
    EXPECT_EQ(config_->get_server_port(), 3102);
    EXPECT_EQ(config_->get_web_host(), "localhost");
    EXPECT_EQ(config_->get_web_port(), 80);
    EXPECT_EQ(config_->get_game_host(), "localhost");
    EXPECT_EQ(config_->get_tls_ca_file(), "");

    const std::string settings = "  <server_host>game.example.org</server_host>\n"
                                 "  <server_port>4000</server_port>\n"
                                 "  <web_host>web.example.org:8081</web_host>\n"
                                 "  <game_host>10.0.0.7</game_host>\n"
                                 "  <tls_ca_file>/etc/ca &amp; more.pem</tls_ca_file>\n";
    write_file(system_file(),
               declaration + "<system_config_list>\n" + settings + "</system_config_list>\n");
    config_->load_system_config_file();
    EXPECT_EQ(config_->get_server_host(), "game.example.org");
    EXPECT_EQ(config_->get_server_port(), 4000);
    // A port written in web_host is split off into the web port.
    EXPECT_EQ(config_->get_web_host(), "web.example.org");
    EXPECT_EQ(config_->get_web_port(), 8081);
    EXPECT_EQ(config_->get_game_host(), "10.0.0.7");
    // The escaped ampersand in the file is decoded on load.
    EXPECT_EQ(config_->get_tls_ca_file(), "/etc/ca & more.pem");

    // Overrides for this run, as the command line gives them.
    EXPECT_TRUE(config_->override_server("[::1]:5000"));
    EXPECT_TRUE(config_->override_web_host("w.test"));
    // A slash makes the host text malformed, so the override returns false.
    EXPECT_FALSE(config_->override_game_host("g/evil"));
    config_->override_tls_ca_file("/tmp/ca.pem");
    EXPECT_EQ(config_->get_server_host(), "::1");
    EXPECT_EQ(config_->get_server_port(), 5000);
    EXPECT_EQ(config_->get_web_host(), "w.test");
    // An override without a port gives the default 80, not the 8081 from the file.
    EXPECT_EQ(config_->get_web_port(), 80);
    EXPECT_EQ(config_->get_game_host(), "10.0.0.7"); // a malformed override is ignored
    EXPECT_EQ(config_->get_tls_ca_file(), "/tmp/ca.pem");

    // Saving writes the stored values, never the overrides.
    config_->save_system_config_file();
    const std::string saved = read_file(system_file());
    // The saved settings match the loaded text exactly, escaping included.
    EXPECT_NE(saved.find(settings), std::string::npos) << saved;
    EXPECT_EQ(saved.find("::1"), std::string::npos);
}

TEST_F(config_test, ScrollbackBudgetIsBoundedAndSavedWhenChanged) {
    EXPECT_EQ(config_->get_scrollback_budget_mb(), 1024);
    config_->save_system_config_file();
    // The default budget is not written.
    EXPECT_EQ(read_file(system_file()).find("scrollback_budget_mb"), std::string::npos);

    // Values outside 16..4096 MB are refused on load (logged) and by the setter.
    const struct {
        int value;
        int kept;
    } cases[] = {{16, 16}, {4096, 4096}, {15, 1024}, {4097, 1024}, {-1, 1024}, {300, 300}};
    for (const auto& c : cases) {
        // Each case starts from a fresh manager, so a refused value falls back to 1024 rather than
        // to the previous case's value.
        restart();
        log_capture log;
        write_file(system_file(), declaration + "<system_config_list>\n  <scrollback_budget_mb>" +
                                      std::to_string(c.value) +
                                      "</scrollback_budget_mb>\n</system_config_list>\n");
        config_->load_system_config_file();
        EXPECT_EQ(config_->get_scrollback_budget_mb(), c.kept) << c.value;
        EXPECT_EQ(log.take().find("bad scrollback_budget_mb") != std::string::npos,
                  c.kept != c.value)
            << c.value;
    }
    // The setter refuses 8 and keeps the 300 left by the last case in the table.
    EXPECT_FALSE(config_->set_scrollback_budget_mb(8));
    EXPECT_EQ(config_->get_scrollback_budget_mb(), 300);
    config_->save_system_config_file();
    EXPECT_NE(read_file(system_file()).find("  <scrollback_budget_mb>300</scrollback_budget_mb>\n"),
              std::string::npos);
    // A separate manager reads the same file, as a next start would.
    VxConfig again;
    again.load_system_config_file();
    EXPECT_EQ(again.get_scrollback_budget_mb(), 300);
}

TEST_F(config_test, JournalSettingsAndTheReadOnlyReplay) {
    // Defaults: on, 1 GiB, and neither written.
    EXPECT_EQ(config_->get_journal_enable(), 1);
    EXPECT_EQ(config_->get_journal_budget_mb(), 1024);
    config_->save_system_config_file();
    // Neither journal default is written.
    EXPECT_EQ(read_file(system_file()).find("journal_"), std::string::npos);

    // A zero budget is refused.
    EXPECT_FALSE(config_->set_journal_budget_mb(0));
    EXPECT_TRUE(config_->set_journal_budget_mb(200));
    config_->set_journal_enable(0);
    config_->save_system_config_file();
    const std::string saved = read_file(system_file());
    EXPECT_NE(saved.find("  <journal_enable>0</journal_enable>\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("  <journal_budget_mb>200</journal_budget_mb>\n"), std::string::npos);
    VxConfig again;
    again.load_system_config_file();
    EXPECT_EQ(again.get_journal_enable(), 0);
    EXPECT_EQ(again.get_journal_budget_mb(), 200);

    // Read-only (a replay): no save reaches the system or a character file.
    again.set_read_only(true);
    again.set_journal_enable(1);
    again.select_character_config("Replayed");
    again.save_system_config();
    EXPECT_EQ(read_file(system_file()), saved);
    // character_file_path is static, so the path can be checked without a loaded manager.
    EXPECT_FALSE(file_exists(VxConfig::character_file_path("Replayed")));
}

TEST_F(config_test, IPv6HostsSurviveASaveAndALoad) {
    // A bare bracketed IPv6 host is accepted without a port.
    ASSERT_TRUE(config_->set_server("[::1]"));
    ASSERT_TRUE(config_->set_web_host("[fe80::2]:8080"));
    config_->save_system_config_file();
    const std::string saved = read_file(system_file());
    // The host is saved as given, brackets included.
    EXPECT_NE(saved.find("<server_host>[::1]</server_host>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<web_host>[fe80::2]:8080</web_host>"), std::string::npos) << saved;
    VxConfig again;
    again.load_system_config_file();
    // Loading strips the brackets and splits off the port.
    EXPECT_EQ(again.get_server_host(), "::1");
    EXPECT_EQ(again.get_web_host(), "fe80::2");
    EXPECT_EQ(again.get_web_port(), 8080);
}

TEST_F(config_test, HostAndPortParsing) {
    const struct {
        const char* text;
        bool ok;
        const char* host;
        int port;
    } cases[] = {
        {"localhost", true, "localhost", -1},
        {"mud.example.org:3102", true, "mud.example.org", 3102},
        {"10.1.2.3:1", true, "10.1.2.3", 1},
        {"[::1]", true, "::1", -1},
        {"[fe80::1]:65535", true, "fe80::1", 65535},
        {"host:0", false, "", -1},
        {"host:65536", false, "", -1},
        {"host:", false, "", -1},
        {"host:12a", false, "", -1},
        {":80", false, "", -1},
        {"", false, "", -1},
        {"evil.org/path", false, "", -1},
        {"evil.org?x", false, "", -1},
        {"a b", false, "", -1},
        {"user@host", false, "", -1},
        {"[::1", false, "", -1},
        {"[::1]x", false, "", -1},
        {"[]:80", false, "", -1},
    };
    for (const auto& c : cases) {
        std::string host;
        int port = -1;
        // On failure the host stays empty and the port stays -1, so failing input changes neither
        // output.
        EXPECT_EQ(VxConfig::parse_host_port(c.text, &host, &port), c.ok) << c.text;
        EXPECT_EQ(host, c.host) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
}

} // namespace
