/*
 * Tests how VxConfig stores each character's settings: writing a record to its XML file and
 * reading it back, the range checks and older tags applied while loading, loading from damaged or
 * cut-off files, the login rules that reuse, rename or copy records, popup placements, and the
 * listener events each setter raises. Most tests use the config_test fixture, whose restart()
 * returns a fresh VxConfig that must read from the files already written. The int_members table
 * ties each integer tag to its field, so loops can compare whole records and name the tag that
 * differs. every_field_changed builds a record that differs from the defaults in every field while
 * staying within what the load keeps, so a loaded value can be told apart from a default.
 */
#include "config/vx_config.h"

#include "foundation/xml.h"
#include "tests/support/log_capture.h"
#include "tests/unit/config_fixture.h"

#include <cstring>
#include <functional>

namespace {

// Pairs an element name with a pointer to the int field it fills, so one loop can read or compare
// any integer setting of two records and report the failing tag. Its order must match the getters
// array in GettersWithoutCurrentRecord, which indexes both tables with the same i.
struct int_member {
    // The element name exactly as the saver writes it; the truncation test searches the saved text
    // for "</" + tag + ">".
    const char* tag;
    int xirr_char_config::*field;
};

// The integer settings in file order.
const int_member int_members[] = {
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

// Builds a placement for the tests; snprintf truncates a name that does not fit the fixed name
// array, and it always ends the array with a terminating zero.
xirr_popup_placement placement(const char* name, int x, int y, int w, int h) {
    xirr_popup_placement p;
    snprintf(p.name, sizeof p.name, "%s", name);
    p.x = x;
    p.y = y;
    p.width = w;
    p.height = h;
    return p;
}

// Every setting away from its default, every value one the load checks keep.
xirr_char_config every_field_changed(const char* name) {
    // Starts from a default-constructed record, the same base that reset_to_defaults is compared
    // against further down.
    xirr_char_config r;
    r.name = name;
    r.font = "DejaVu Sans Mono Bold 14";
    // The angle brackets and the ampersand make the round trip depend on the saver escaping XML's
    // special characters and the loader turning them back.
    r.button_font = "Noto <Mono> & co 8";
    // Flips each setting whose default is 0 or 1, e.g. keypad_walking 1 becomes 0 and compact_mode
    // 0 becomes 1. Fields with other defaults are left alone here and set explicitly below.
    for (const auto& m : int_members) {
        int& v = r.*m.field;
        if (v == 0 || v == 1) v = 1 - v;
    }
    // Each explicit value lies inside what LoadChecksAndOlderTags shows the load keeping:
    // font_size 14 (500 and 1 fall back to 10), group_status_display 2 (3 becomes 0),
    // theme_bg_setting 5 (6 becomes 3), and current_layout 0 rather than the default 2.
    r.font_size = 14;
    r.button_font_size = 8;
    r.group_status_display = 2;
    r.current_layout = 0;
    r.current_theme = 40;
    r.current_background_theme = 90;
    r.font_colors_setting = 3;
    r.theme_bg_setting = 5;
    // automap_size 15, input_height 100 and channel_window_height 30 are kept, where 401, 10 and 9
    // would be replaced by 11, 48 and 25.
    r.automap_size = 15;
    r.input_height = 100;
    r.channel_window_height = 30;
    // The second placement has a negative x and zero sizes, so the round trip also covers signed
    // numbers and zeros.
    r.popup_window_list = {placement("inventory", 10, 20, 300, 200), placement("map", -5, 6, 0, 0)};
    // The second filter also carries XML special characters, covering escaping inside the speech
    // filter list.
    r.speech_filters = {"misses you", "/^<The .*> & co$/"};
    return r;
}

// Pins the exact saved text of a default record so that any change to element order, indentation
// or tag names shows up here.
TEST_F(config_test, SavedFileHasTheClassicLayoutByteForByte) {
    xirr_char_config r = config_->default_record();
    r.name = "Hero";
    r.popup_window_list = {placement("inventory", 10, 20, 300, 200)};
    // A successful save returns 1; NamesThatAreNotPlainFileNamesStayInMemory expects 0 when the
    // name is refused.
    ASSERT_EQ(config_->save_character_config(r), 1);
    const std::string expected = "<single_config>\n"
                                 "  <name>Hero</name>\n"
                                 "  <font>Monospace 9</font>\n"
                                 "  <font_size>9</font_size>\n"
                                 "  <button_font>Monospace 6</button_font>\n"
                                 "  <button_font_size>6</button_font_size>\n"
                                 "  <keypad_walking>1</keypad_walking>\n"
                                 "  <url_hotlinking>1</url_hotlinking>\n"
                                 "  <compact_mode>0</compact_mode>\n"
                                 "  <local_echo>1</local_echo>\n"
                                 "  <cmd_separator>1</cmd_separator>\n"
                                 "  <cmd_pushthrough>0</cmd_pushthrough>\n"
                                 "  <hint_button_enable>1</hint_button_enable>\n"
                                 "  <direction_button_enable>0</direction_button_enable>\n"
                                 "  <fkey_button_display>0</fkey_button_display>\n"
                                 "  <button_tooltips>0</button_tooltips>\n"
                                 "  <status_bar>1</status_bar>\n"
                                 "  <sky_bar>1</sky_bar>\n"
                                 "  <exp_display>1</exp_display>\n"
                                 "  <hpbar_enable>1</hpbar_enable>\n"
                                 "  <hp_display>0</hp_display>\n"
                                 "  <enemy_hpbar_enable>1</enemy_hpbar_enable>\n"
                                 "  <enemy_hp_display>1</enemy_hp_display>\n"
                                 "  <group_status_display>1</group_status_display>\n"
                                 "  <group_status_inverted_bars>1</group_status_inverted_bars>\n"
                                 "  <popup_display>1</popup_display>\n"
                                 "  <locking_scrollback_enable>0</locking_scrollback_enable>\n"
                                 "  <mw_scrollbar_enable>1</mw_scrollbar_enable>\n"
                                 "  <current_layout>2</current_layout>\n"
                                 "  <current_theme>1</current_theme>\n"
                                 "  <current_background_theme>2</current_background_theme>\n"
                                 "  <font_colors_setting>0</font_colors_setting>\n"
                                 "  <theme_bg_setting>3</theme_bg_setting>\n"
                                 "  <automap_docked>1</automap_docked>\n"
                                 "  <automap_display>1</automap_display>\n"
                                 "  <automap_size>11</automap_size>\n"
                                 "  <input_height>48</input_height>\n"
                                 "  <channel_window_enable>0</channel_window_enable>\n"
                                 "  <channel_window_height>25</channel_window_height>\n"
                                 "  <channel_window_dupe>1</channel_window_dupe>\n"
                                 "  <colorflash_enable>1</colorflash_enable>\n"
                                 // The split view's two settings follow the classic ones.
                                 "  <split_scrollback>0</split_scrollback>\n"
                                 "  <split_share>250</split_share>\n"
                                 "  <popup_window_list>\n"
                                 "    <single_popup_window>\n"
                                 "      <name>inventory</name>\n"
                                 "      <x>10</x>\n"
                                 "      <y>20</y>\n"
                                 "      <width>300</width>\n"
                                 "      <height>200</height>\n"
                                 "    </single_popup_window>\n"
                                 "  </popup_window_list>\n"
                                 "</single_config>\n";
    // The two split-view elements come after the classic settings and before the placement list.
    EXPECT_EQ(read_file(char_file("Hero")), expected);
    // After a successful save no file named with a ".tmp" suffix may remain beside the character
    // file.
    EXPECT_FALSE(file_exists(char_file("Hero") + ".tmp"));
}

// Saves a record in which every field differs from the defaults, so a field the saver or loader
// skips would come back with its default and fail the comparison.
TEST_F(config_test, RecordWrittenAndReadBackIsEqual) {
    const xirr_char_config original = every_field_changed("Hero");
    ASSERT_EQ(config_->save_character_config(original), 1);
    // restart() drops the records held in memory, so get_or_load has to read the file that was
    // just written.
    VxConfig& fresh = restart();
    xirr_char_config* loaded = fresh.get_or_load("Hero");
    ASSERT_TRUE(loaded);
    // operator== checks the whole record; the loop below repeats the checks field by field so a
    // failure names the tag.
    EXPECT_TRUE(*loaded == original);
    for (const auto& m : int_members)
        EXPECT_EQ((*loaded).*m.field, original.*m.field) << m.tag;
    EXPECT_EQ(loaded->font, original.font);
    EXPECT_EQ(loaded->button_font, original.button_font);
    ASSERT_EQ(loaded->popup_window_list.size(), 2u);
    // The second placement keeps its position in the list and its negative x after the round trip.
    EXPECT_STREQ(loaded->popup_window_list[1].name, "map");
    EXPECT_EQ(loaded->popup_window_list[1].x, -5);
    EXPECT_EQ(loaded->speech_filters, original.speech_filters);
}

// A file holding the record Hero with the given elements.
std::string hero_file(const std::string& elements) {
    // The name comes first, as in a saved file, so each case passes the name check before the
    // element under test is read.
    return "<single_config>\n  <name>Hero</name>\n" + elements + "</single_config>\n";
}

// Each case loads one element into an otherwise default record and checks the resulting field. A
// fallback is not always the default: an out-of-range font_size becomes 10 while the default is 9,
// current_layout 7 becomes 2 but -3 becomes 0. Some fields are not range-checked: current_theme
// 1234 and button_font_size -4 load unchanged.
TEST_F(config_test, LoadChecksAndOlderTags) {
    const struct {
        const char* elements;
        int xirr_char_config::*field;
        int expected;
    } cases[] = {
        {"<font_size>500</font_size>", &xirr_char_config::font_size, 10},
        {"<font_size>1</font_size>", &xirr_char_config::font_size, 10},
        {"<font_size>150</font_size>", &xirr_char_config::font_size, 150},
        {"<input_height>10</input_height>", &xirr_char_config::input_height, 48},
        {"<input_height>800</input_height>", &xirr_char_config::input_height, 800},
        {"<current_layout>7</current_layout>", &xirr_char_config::current_layout, 2},
        {"<current_layout>-3</current_layout>", &xirr_char_config::current_layout, 0},
        {"<status_bar>2</status_bar>", &xirr_char_config::status_bar, 0},
        {"<direction_button_enable>3</direction_button_enable>",
         &xirr_char_config::direction_button_enable, 1},
        {"<group_status_display>3</group_status_display>", &xirr_char_config::group_status_display,
         0},
        {"<theme_bg_setting>6</theme_bg_setting>", &xirr_char_config::theme_bg_setting, 3},
        {"<font_colors_setting>-1</font_colors_setting>", &xirr_char_config::font_colors_setting,
         0},
        {"<automap_size>401</automap_size>", &xirr_char_config::automap_size, 11},
        {"<channel_window_height>9</channel_window_height>",
         &xirr_char_config::channel_window_height, 25},
        {"<current_theme>1234</current_theme>", &xirr_char_config::current_theme, 1234},
        {"<button_font_size>-4</button_font_size>", &xirr_char_config::button_font_size, -4},
        {"<use_new_layout>5</use_new_layout>", &xirr_char_config::current_layout, 1},
        {"<use_new_layout>0</use_new_layout>", &xirr_char_config::current_layout, 0},
        {"<zmud_color_display>1</zmud_color_display>", &xirr_char_config::font_colors_setting, 2},
        {"<bright_color_display>1</bright_color_display>", &xirr_char_config::font_colors_setting,
         1},
        {"<gmud_color_display>7</gmud_color_display>", &xirr_char_config::font_colors_setting, 3},
        {"<zmud_color_display>0</zmud_color_display>", &xirr_char_config::font_colors_setting, 0},
        // Older tags apply in file order.
        {"<current_layout>2</current_layout><use_new_layout>1</use_new_layout>",
         &xirr_char_config::current_layout, 1},
        // Damage keeps the default; names match on the first word, any case.
        {"<sky_bar>off</sky_bar>", &xirr_char_config::sky_bar, 1},
        {"<SKY_BAR>0</SKY_BAR>", &xirr_char_config::sky_bar, 0},
        {"<sky_bar extra>0</sky_bar extra>", &xirr_char_config::sky_bar, 0},
        {"<unknown><sky_bar>0</sky_bar></unknown>", &xirr_char_config::sky_bar, 1},
    };
    // Each case writes its own file and restarts, so no value carries over from an earlier case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elements);
        write_char_file("Hero", hero_file(c.elements));
        // Older tags map onto current fields: any nonzero use_new_layout gives layout 1, and zmud,
        // bright and gmud colour flags give font_colors_setting 2, 1 and 3 when set, 0 when
        // cleared.
        xirr_char_config* r = restart().get_or_load("Hero");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->*c.field, c.expected);
    }
}

// Mixes bytes that are not valid UTF-8, unknown elements inside the popup list and inside a
// placement, and a placement without y, to check that one bad part does not stop the rest from
// loading.
TEST_F(config_test, RejectedTextIsKeptRawAndTheRestStillLoads) {
    write_char_file("Hero", hero_file("<font>Caf\xe9 9</font>\n<sky_bar>0</sky_bar>\n"
                                      "<popup_window_list><bogus>1</bogus><single_popup_window>"
                                      "<name>bag</name><x>3</x><z>9</z></single_popup_window>"
                                      "</popup_window_list><status_bar>0</status_bar>\n"));
    xirr_char_config* r = config_->get_or_load("Hero");
    ASSERT_TRUE(r);
    // The lone 0xE9 byte is not valid UTF-8, and the record keeps it exactly as read.
    EXPECT_EQ(r->font, "Caf\xe9 9");
    EXPECT_EQ(r->sky_bar, 0);
    ASSERT_EQ(r->popup_window_list.size(), 1u);
    EXPECT_EQ(r->popup_window_list[0].x, 3);
    // The missing y takes 48, the same value get_popup_placement gives for an unknown name.
    EXPECT_EQ(r->popup_window_list[0].y, 48);
}

// Reads every prefix of a saved file, from empty to one byte short of complete, through a memory
// reader. Each element whose closing tag fits inside the prefix must load intact.
TEST_F(config_test, FileTruncatedAtEveryByteLoadsEveryElementBeforeTheCut) {
    const xirr_char_config original = every_field_changed("Hero");
    ASSERT_EQ(config_->save_character_config(original), 1);
    const std::string text = read_file(char_file("Hero"));
    const std::string name_line = "<name>Hero</name>\n";
    // Index of the newline after "</name>", one past its ">". If the line started at 16 it would
    // be 16 + 18 - 1 = 33, so any cut of 33 or more holds the whole name.
    const size_t name_end = text.find(name_line) + name_line.size() - 1;

    for (size_t cut = 0; cut < text.size(); cut++) {
        SCOPED_TRACE(cut);
        // A fresh config each time, so no record read from a longer prefix remains.
        VxConfig& fresh = restart();
        xirr_xml_memory_reader reader(text.data(), cut);
        xirr_char_config* r = fresh.read_character_file(reader, "Hero");
        // Before the name is complete the reader may return no record or one already named Hero;
        // nothing else is checked for it.
        if (cut < name_end) {
            EXPECT_TRUE(r == nullptr || r->name == "Hero");
            continue;
        }
        ASSERT_TRUE(r);
        const xirr_char_config defaults = fresh.default_record();
        // An element is complete when its closing ">" lies before the cut.
        auto complete = [&](const std::string& tag, size_t from = 0) {
            size_t end = text.find("</" + tag + ">", from);
            return end != std::string::npos && end + tag.size() + 3 <= cut;
        };
        // An element cut inside may hold either the default or the original value; only a complete
        // element must match the original.
        for (const auto& m : int_members) {
            int value = r->*m.field;
            if (complete(m.tag))
                EXPECT_EQ(value, original.*m.field) << m.tag;
            else
                EXPECT_TRUE(value == defaults.*m.field || value == original.*m.field) << m.tag;
        }
        if (complete("font")) {
            EXPECT_EQ(r->font, original.font);
        }
        if (complete("button_font")) {
            EXPECT_EQ(r->button_font, original.button_font);
        }
        // Each placement whose name is complete is present, with its complete numbers.
        size_t from = text.find("<popup_window_list>");
        size_t expected_placements = 0;
        for (const auto& p : original.popup_window_list) {
            size_t start = text.find("<single_popup_window>", from);
            // Placements are read in file order, so once one name is incomplete no later placement
            // can be complete.
            if (!complete("name", start)) break;
            ASSERT_GT(r->popup_window_list.size(), expected_placements);
            const auto& got = r->popup_window_list[expected_placements];
            EXPECT_STREQ(got.name, p.name);
            if (complete("x", start)) {
                EXPECT_EQ(got.x, p.x);
            }
            if (complete("height", start)) {
                EXPECT_EQ(got.height, p.height);
            }
            expected_placements++;
            // Moves past this placement's closing tag so the next search finds the following
            // placement.
            from = text.find("</single_popup_window>", start) + 1;
        }
        // A placement cut before its name is complete is still kept, with the part of the
        // name read (possibly none), like any text value.
        if (r->popup_window_list.size() == expected_placements + 1) {
            const char* partial = r->popup_window_list.back().name;
            EXPECT_EQ(strncmp(partial, original.popup_window_list[expected_placements].name,
                              strlen(partial)),
                      0);
        } else {
            EXPECT_EQ(r->popup_window_list.size(), expected_placements);
        }
    }
}

// A file whose name element disagrees with the requested name is logged and not loaded; the login
// that follows uses the start-up record under the new name.
TEST_F(config_test, FileWhoseNameDiffersIsIgnoredAndTheLoginCopiesTheCurrentRecord) {
    write_char_file("Hero", "<single_config>\n  <name>Villain</name>\n"
                            "  <sky_bar>0</sky_bar>\n</single_config>\n");
    log_capture log;
    EXPECT_EQ(config_->get_or_load("Hero"), nullptr);
    EXPECT_NE(log.take().find("Error in VxConfig::load_xml_single_system_config(), got bad name "
                              "'Villain' for loaded config 'Hero'.\n"),
              std::string::npos);
    config_->setup_default_config("");
    config_->select_character_config("Hero");
    ASSERT_TRUE(config_->current_char_cfg());
    EXPECT_EQ(config_->current_char_cfg()->name, "Hero");
    // sky_bar stays at its default 1, so nothing from the rejected file reached the record.
    EXPECT_EQ(config_->get_sky_bar(), 1);
}

// A record without a name element is logged and dropped, and nothing is added to the store.
TEST_F(config_test, RecordWithoutNameIsDropped) {
    write_char_file("Hero", "<single_config><sky_bar>0</sky_bar></single_config>");
    log_capture log;
    EXPECT_EQ(config_->get_or_load("Hero"), nullptr);
    EXPECT_NE(log.take().find("Error in VxConfig::load_xml_single_system_config(), missing name "
                              "for loaded config.  Ignoring.\n"),
              std::string::npos);
    EXPECT_TRUE(config_->records().empty());
}

// Shows the three login cases: the blank start-up record renamed in place, a copy for a new name,
// and the stored record for a name seen before.
TEST_F(config_test, LoginRulesForBlankAndNamedRecords) {
    // The blank start-up record takes the first login's name, keeping earlier changes.
    config_->setup_default_config("");
    xirr_char_config* blank = config_->current_char_cfg();
    ASSERT_TRUE(blank);
    config_->set_status_bar(0);
    config_->select_character_config("Hero");
    // Same pointer: the first login renames the blank record rather than copying it, so the
    // status_bar change made before the login survives.
    EXPECT_EQ(config_->current_char_cfg(), blank);
    EXPECT_EQ(blank->name, "Hero");
    EXPECT_EQ(config_->get_status_bar(), 0);
    EXPECT_EQ(config_->records().size(), 1u);

    // A second character without a file gets a copy under its own name.
    config_->set_current_theme(60);
    config_->select_character_config("Zed");
    xirr_char_config* zed = config_->current_char_cfg();
    ASSERT_NE(zed, blank);
    EXPECT_EQ(zed->name, "Zed");
    xirr_char_config expected = *blank;
    expected.name = "Zed";
    EXPECT_TRUE(*zed == expected);
    // Zed's record is an independent copy, so changing it leaves Hero's record and name alone.
    config_->set_sky_bar(0);
    EXPECT_EQ(blank->sky_bar, 1);
    EXPECT_EQ(blank->name, "Hero");

    // Back to the first: the stored record, not a copy.
    config_->select_character_config("Hero");
    EXPECT_EQ(config_->current_char_cfg(), blank);
}

// Without a template the store logs an error and adds a default record; its name stays empty even
// though "Hero" was asked for.
TEST_F(config_test, CreateNewConfigWithoutTemplateAddsADefaultBlankRecord) {
    log_capture log;
    xirr_char_config* r = config_->create_new_config("Hero", nullptr);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->name, "");
    EXPECT_NE(log.take().find("Error in VxConfig::create_new_config(), NULL old config?  Creating "
                              "new.\n"),
              std::string::npos);
}

// Adding a record whose name is already stored overwrites the stored record in place and returns
// the same pointer, so the count stays 1.
TEST_F(config_test, AddReplacesARecordOfTheSameName) {
    xirr_char_config a = config_->default_record();
    a.name = "Hero";
    xirr_char_config* stored = config_->add(a);
    a.sky_bar = 0;
    a.popup_window_list = {placement("p", 1, 2, 3, 4)};
    EXPECT_EQ(config_->add(a), stored);
    EXPECT_TRUE(*stored == a);
    EXPECT_EQ(config_->records().size(), 1u);
}

// A file in the old place, the config directory itself, is loaded, then removed there and written
// under the character directory.
TEST_F(config_test, OldStyleFileMovesUnderCharConfigs) {
    const std::string old_path = config_dir_ + "/Hero.cfg";
    write_file(old_path, hero_file("  <sky_bar>0</sky_bar>\n"));
    xirr_char_config* r = config_->get_or_load("Hero");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->sky_bar, 0);
    EXPECT_FALSE(file_exists(old_path));
    ASSERT_TRUE(file_exists(char_file("Hero")));
    // Copied because restart() frees the record r points to; after the restart the moved file must
    // give an equal record.
    const xirr_char_config before_restart = *r; // the restart frees the old record
    xirr_char_config* again = restart().get_or_load("Hero");
    ASSERT_TRUE(again);
    EXPECT_TRUE(*again == before_restart);
}

// Bait files sit where an unchecked "../evil" path could point; each name must be refused as a
// file name yet still work as an in-memory record.
TEST_F(config_test, NamesThatAreNotPlainFileNamesStayInMemory) {
    // Files where the unchecked paths of "../evil" would point: never read, never written.
    const std::string bait = "<single_config><name>../evil</name><sky_bar>0</sky_bar>"
                             "</single_config>";
    write_char_file("placeholder", "");
    write_file(dir_ / "appdata/evil.cfg", bait);
    write_file(config_dir_ + "/evil.cfg", bait);
    // Covers parent and current directory names, both slash kinds and a drive-style colon.
    for (const char* name : {"../evil", "a/b", "a\\b", "c:x", "..", "."}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(is_plain_config_name(name));
        VxConfig& c = restart();
        EXPECT_EQ(c.get_or_load(name), nullptr);
        c.setup_default_config("");
        c.select_character_config(name);
        ASSERT_TRUE(c.current_char_cfg());
        EXPECT_EQ(c.current_char_cfg()->name, name);
        EXPECT_EQ(c.get_sky_bar(), 1);
        c.set_sky_bar(0);
        // Saving a refused name returns 0, and neither this save nor the system save may touch the
        // bait files.
        EXPECT_EQ(c.save_character_config(*c.current_char_cfg()), 0);
        c.save_system_config_file();
    }
    EXPECT_EQ(read_file(dir_ / "appdata/evil.cfg"), bait);
    EXPECT_EQ(read_file(config_dir_ + "/evil.cfg"), bait);
    // No directory named after the first part of "a/b" may be created.
    EXPECT_FALSE(file_exists(config_dir_ + "/char_configs/a"));
    // Dots inside a name, and a byte above 127, still count as plain file names.
    for (const char* name : {"Hero", "hero.v2", "a..b", "Zo\xe9"})
        EXPECT_TRUE(is_plain_config_name(name)) << name;
}

// Without a current record every integer getter returns 0 and both font getters return "junk".
TEST_F(config_test, GettersWithoutCurrentRecord) {
    using getter = int (VxConfig::*)() const;
    const getter getters[] = {&VxConfig::get_font_size,
                              &VxConfig::get_button_font_size,
                              &VxConfig::get_keypad_walking,
                              &VxConfig::get_url_hotlinking,
                              &VxConfig::get_compact_mode,
                              &VxConfig::get_local_echo,
                              &VxConfig::get_cmd_separator,
                              &VxConfig::get_cmd_pushthrough,
                              &VxConfig::get_hint_button_enable,
                              &VxConfig::get_direction_button_enable,
                              &VxConfig::get_fkey_button_display,
                              &VxConfig::get_button_tooltips,
                              &VxConfig::get_status_bar,
                              &VxConfig::get_sky_bar,
                              &VxConfig::get_exp_display,
                              &VxConfig::get_hpbar_enable,
                              &VxConfig::get_hp_display,
                              &VxConfig::get_enemy_hpbar_enable,
                              &VxConfig::get_enemy_hp_display,
                              &VxConfig::get_group_status_display,
                              &VxConfig::get_group_status_inverted_bars,
                              &VxConfig::get_popup_display,
                              &VxConfig::get_locking_scrollback_enable,
                              &VxConfig::get_mw_scrollbar_enable,
                              &VxConfig::get_current_layout,
                              &VxConfig::get_current_theme,
                              &VxConfig::get_current_background_theme,
                              &VxConfig::get_font_colors_setting,
                              &VxConfig::get_theme_bg_setting,
                              &VxConfig::get_automap_docked,
                              &VxConfig::get_automap_display,
                              &VxConfig::get_automap_size,
                              &VxConfig::get_input_height,
                              &VxConfig::get_channel_window_enable,
                              &VxConfig::get_channel_window_height,
                              &VxConfig::get_channel_window_dupe,
                              &VxConfig::get_colorflash_enable};
    // Calls each getter through its member pointer on the fixture's config.
    for (getter g : getters)
        EXPECT_EQ((config_.get()->*g)(), 0);
    EXPECT_EQ(config_->get_font(), "junk");
    EXPECT_EQ(config_->get_button_font(), "junk");
    // Setters do nothing without a record.
    recording_listener l;
    config_->set_listener(&l);
    config_->set_status_bar(0);
    config_->set_cmd_separator(0);
    // No record means no listener event from any setter.
    EXPECT_TRUE(l.events.empty());
    // And with one, every getter reads the record.
    config_->add(every_field_changed("Hero"));
    config_->set_current_char_cfg(config_->get_or_load("Hero"));
    // Relies on getters and int_members listing the settings in the same order.
    for (size_t i = 0; i < sizeof getters / sizeof getters[0]; i++)
        EXPECT_EQ((config_.get()->*getters[i])(),
                  config_->current_char_cfg()->*int_members[i].field)
            << int_members[i].tag;
}

// Without a record a lookup gives a placement carrying the asked name at 48, 48 with zero size,
// and a store is dropped; with one, a new name goes to the front and a known name is updated where
// it stands.
TEST_F(config_test, PopupPlacements) {
    xirr_popup_placement p = config_->get_popup_placement("bag");
    EXPECT_STREQ(p.name, "bag");
    EXPECT_EQ(p.x, 48);
    config_->store_popup_placement(placement("bag", 1, 2, 3, 4));
    EXPECT_TRUE(config_->get_popup_placement("bag").x == 48); // no record: nothing kept

    config_->setup_default_config("");
    p = config_->get_popup_placement("nothing");
    EXPECT_EQ(p.x, 48);
    EXPECT_EQ(p.y, 48);
    EXPECT_EQ(p.width, 0);
    EXPECT_EQ(p.height, 0);
    config_->store_popup_placement(placement("bag", 1, 2, 3, 4));
    config_->store_popup_placement(placement("map", 5, 6, 7, 8));
    xirr_popup_placement moved = placement("bag", 9, 10, 11, 12);
    moved.char_width = 80;
    // Updating "bag" replaces the whole placement, char_width included, and leaves it behind
    // "map".
    config_->store_popup_placement(moved);
    const auto& list = config_->current_char_cfg()->popup_window_list;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[0].name, "map"); // new placements go to the front
    p = config_->get_popup_placement("bag");
    EXPECT_EQ(p.x, 9);
    EXPECT_EQ(p.height, 12);
    EXPECT_EQ(p.char_width, 80);
}

// Each case runs one setter on a default record and lists the listener events in order. The rules
// differ per setter: keypad_walking marks its menu item even when the value is unchanged, while
// hint buttons set to their current value raise nothing. Only the status bar case depends on
// logged_in.
TEST_F(config_test, SettersFollowTheAccessorTable) {
    using call = std::function<void(VxConfig&)>;
    const struct {
        const char* name;
        call action;
        bool logged_in;
        std::vector<std::string> events;
    } cases[] = {
        {"keypad same value still marks the menu",
         [](VxConfig& c) { c.set_keypad_walking(1); },
         true,
         {"menu 29 on"}},
        {"cmd_separator marks",
         [](VxConfig& c) { c.set_cmd_separator(0); },
         true,
         {"menu 27 off", "mark"}},
        {"compact font",
         [](VxConfig& c) { c.set_compact_mode(1); },
         true,
         {"menu 33 on", "text font"}},
        {"button tooltips: nothing", [](VxConfig& c) { c.set_button_tooltips(1); }, true, {}},
        {"hint buttons unchanged", [](VxConfig& c) { c.set_hint_button_enable(1); }, true, {}},
        {"hint buttons",
         [](VxConfig& c) { c.set_hint_button_enable(0); },
         true,
         {"menu 11 off", "relayout", "mark"}},
        {"status bar logged in",
         [](VxConfig& c) { c.set_status_bar(0); },
         true,
         {"menu 14 off", "hide status_bar", "relayout", "mark"}},
        {"status bar logged out",
         [](VxConfig& c) { c.set_status_bar(0); },
         false,
         {"menu 14 off", "relayout", "mark"}},
        {"sky bar",
         [](VxConfig& c) { c.set_sky_bar(0); },
         true,
         {"menu 15 off", "hide sky_bar", "relayout", "mark"}},
        {"last status bar flag hides the status display",
         [](VxConfig& c) {
             // The status flags string shows exp, hp bar and enemy hp bar in that order: 011, 001,
             // then 000, and the status display is hidden only when the last one goes off.
             c.set_exp_display(0);
             c.set_hpbar_enable(0);
             c.set_enemy_hpbar_enable(0);
         },
         true,
         {"menu 17 off", "status flags 011", "show status_display", "relayout", "mark",
          "menu 16 off", "status flags 001", "show status_display", "relayout", "mark",
          "menu 18 off", "status flags 000", "hide status_display", "relayout", "mark"}},
        {"scrollbar",
         [](VxConfig& c) { c.set_mw_scrollbar_enable(0); },
         false,
         {"menu 30 off", "hide main_scrollbar", "relayout"}},
        {"group off",
         [](VxConfig& c) { c.set_group_status_display(0); },
         true,
         {"menu 19 on", "hide group_display", "relayout", "mark"}},
        {"group horizontal",
         [](VxConfig& c) { c.set_group_status_display(2); },
         true,
         {"menu 20 on", "relayout", "mark"}},
        {"layout",
         [](VxConfig& c) { c.set_current_layout(0); },
         true,
         {"menu 7 on", "layout", "mark"}},
        {"button theme brown",
         [](VxConfig& c) { c.set_current_theme(40); },
         true,
         {"menu 46 on", "themes", "mark"}},
        {"button theme without item",
         [](VxConfig& c) { c.set_current_theme(3); },
         true,
         {"themes", "mark"}},
        {"background grey",
         [](VxConfig& c) { c.set_current_background_theme(90); },
         true,
         {"menu 44 on", "themes+background", "mark"}},
        {"background style bubbles",
         [](VxConfig& c) { c.set_theme_bg_setting(4); },
         true,
         {"menu 59 on", "themes+background", "mark"}},
        {"font colours", [](VxConfig& c) { c.set_font_colors_setting(2); }, true, {"mark"}},
        {"automap", [](VxConfig& c) { c.set_automap_display(0); }, true, {"menu 69 off", "mark"}},
        {"docked map", [](VxConfig& c) { c.set_automap_docked(0); }, true, {"menu 70 off", "mark"}},
        {"sizes", [](VxConfig& c) { c.set_input_height(60); }, true, {}},
        // The channel window's share shows at once (Control Shift + and -).
        {"channel window height",
         [](VxConfig& c) { c.set_channel_window_height(30); },
         true,
         {"relayout"}},
        {"channel window",
         [](VxConfig& c) { c.set_channel_window_enable(1); },
         true,
         {"menu 23 on", "show channel_window", "relayout", "mark"}},
        {"channel dupe",
         [](VxConfig& c) { c.set_channel_window_dupe(0); },
         true,
         {"menu 24 off", "mark"}},
        {"colour flash",
         [](VxConfig& c) { c.set_colorflash_enable(0); },
         true,
         {"menu 25 off", "mark"}},
        {"voting reminders", [](VxConfig& c) { c.set_voting_reminders(0); }, true, {"mark"}},
    };
    // Restarting per case keeps one setter's changes out of the next case's events.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VxConfig& cfg = restart();
        cfg.setup_default_config("");
        recording_listener l;
        l.logged_in = c.logged_in;
        cfg.set_listener(&l);
        c.action(cfg);
        EXPECT_EQ(l.events, c.events);
    }
}

// A reset keeps the name, both fonts and their sizes, the placements and the speech filters; every
// other field returns to the default-constructed value.
TEST_F(config_test, ResetToDefaultsKeepsNameFontsAndPlacements) {
    xirr_char_config changed = every_field_changed("Hero");
    config_->set_current_char_cfg(config_->add(changed));
    recording_listener l;
    config_->set_listener(&l);
    config_->reset_to_defaults();
    xirr_char_config expected;
    expected.name = changed.name;
    expected.font = changed.font;
    expected.font_size = changed.font_size;
    expected.button_font = changed.button_font;
    expected.button_font_size = changed.button_font_size;
    expected.popup_window_list = changed.popup_window_list;
    expected.speech_filters = changed.speech_filters;
    EXPECT_TRUE(*config_->current_char_cfg() == expected);
    // The last event reports the character change, after the menu marks for the new values.
    EXPECT_EQ(l.events.back(), "character");
    // Marks follow the new values, the status line is marked.
    auto has = [&](const std::string& e) {
        return std::find(l.events.begin(), l.events.end(), e) != l.events.end();
    };
    EXPECT_TRUE(has("menu 26 off")); // cmd_pushthrough default 0
    EXPECT_TRUE(has("menu 29 on"));  // keypad_walking default 1
    EXPECT_TRUE(has("menu 51 on"));  // button theme Blue (1)
    EXPECT_TRUE(has("menu 36 on"));  // background Red (2)
    EXPECT_TRUE(has("mark"));
}

// Without a record apply_font only logs. With one it passes the descriptions and sizes to the font
// host; the empty button font does not parse, so the host keeps "Monospace 6".
TEST_F(config_test, ApplyFontAndSetFontsFrom) {
    log_capture log;
    config_->apply_font();
    EXPECT_NE(log.take().find("Error in VxConfig::apply_font(), null current_char_cfg.\n"),
              std::string::npos);
    config_->setup_default_config("");
    config_->set_font("Serif 11");
    config_->set_font_size(13);
    config_->set_button_font("");
    config_->set_button_font_size(8);
    config_->apply_font();
    EXPECT_EQ(config_->font_host().text_font_description(), "Serif 11");
    EXPECT_EQ(config_->font_host().text_font_size(), 13);
    EXPECT_EQ(config_->font_host().button_font_description(), "Monospace 6"); // did not parse
    EXPECT_EQ(config_->font_host().button_font_size(), 8);
    // The stored font text is the filtered form shown in the expectation, and the size is stored
    // as given.
    config_->set_text_font_from("Mono \xc3\xa9\x01", 7);
    EXPECT_EQ(config_->get_font(), std::string("Mono .\xe9."));
    EXPECT_EQ(config_->get_font_size(), 7);
    config_->set_button_font_from("Sans 5", 5);
    EXPECT_EQ(config_->get_button_font(), "Sans 5");
    EXPECT_EQ(config_->get_button_font_size(), 5);
}

} // namespace
