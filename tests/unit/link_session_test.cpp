// The session without a window: server bytes through the real stream decoder
// into xirr_session, and the view calls that come out (one table, every row fed
// whole and split at every offset); the client commands and the end of a
// connection through the same recording view.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include <string>
#include <vector>

#include "config/vx_config.h"
#include "foundation/directories.h"
#include "foundation/log.h"
#include "link/session.h"
#include "link/stream_decoder.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_session_view.h"
#include "tests/support/test_support.h"

namespace {

using state = xirr_session::login_state;

using recording_view = recording_session_view;

// A configuration of its own in a temporary folder, with a current record.
class session_test : public ::testing::Test {
  protected:
    // Every test starts from a reset configuration singleton with the Mirethorn directory set up
    // and Tester selected, so a current record exists. Colorflash on and local echo off are what
    // the dispatch rows with colorflash calls and no echo output rely on.
    session_test() {
        VxConfig& c = VxConfig::instance();
        c.reset_for_tests();
        EXPECT_EQ(xirr_client_set_up_config_directory("Mirethorn"), 1);
        c.select_character_config("Tester");
        c.set_colorflash_enable(1);
        c.set_local_echo(0);
    }
    // Resetting here keeps settings a test changed, such as the channel window or audio, out of
    // the next test.
    ~session_test() override { VxConfig::instance().reset_for_tests(); }

    // Members are built in declaration order before the constructor body runs, so the temporary
    // folder exists, and APPDATA and HOME point at it, before the configuration directory is set
    // up.
    temp_dir dir_;
    scoped_env appdata_{"APPDATA", dir_.path()};
    scoped_env home_{"HOME", dir_.path()};
};

// Each row holds the server bytes, the view calls they must produce in order, and the login state
// afterward.
struct dispatch_case {
    const char* name;
    std::string bytes;
    std::vector<std::string> calls;
    state after;
};

// The dirs mask takes five bits per letter: AB gives 0 << 5 | 1 = 1, and BZ gives 1 << 5 | 25 =
// 57. Rows with no calls still check the state, since newcreate and logoff change it without any
// view call.
std::vector<dispatch_case> dispatch_cases() {
    const std::string sorry = "text \nSorry, no popup window by that name has been defined.\n\n";
    return {
        {"login without a name keeps the title",
         ";tlogin;",
         {"history 2", "login panels", "password off", "relayout", "status dirty"},
         state::logged_in},
        {"login with a name sets the title first",
         ";slogin;Ayla;elogin;",
         {"title Mirethorn - Player Ayla", "history 2", "login panels", "password off", "relayout",
          "status dirty"},
         state::logged_in},
        {"tag names are case-sensitive", ";tLOGIN;", {}, state::not_logged_in},
        {"dirs on with north only",
         ";sdirs;on AB;edirs;",
         {"dirs on", "exits 1", "map exits 1"},
         state::not_logged_in},
        // (A - 65) << 5 | (Z - 65): five bits per letter.
        {"dirs off with a mask from both letters",
         ";sdirs;OFF BZ;edirs;",
         {"dirs off", "exits 57", "map exits 57"},
         state::not_logged_in},
        {"bad dirs word still applies the mask",
         ";sdirs;maybe AB;edirs;",
         {"exits 1", "map exits 1"},
         state::not_logged_in},
        {"dirs without exits", ";sdirs;on;edirs;", {"dirs on"}, state::not_logged_in},
        {"hp", ";shp;10 20 30 40 50 60;ehp;", {"hp 10 20 30 40 50 60"}, state::not_logged_in},
        {"xpp", ";sxpp;1 2 3;expp;", {"xpp 1 2 3"}, state::not_logged_in},
        {"enemyhp", ";senemyhp;50 an orc;eenemyhp;", {"enemyhp 50 an orc"}, state::not_logged_in},
        {"ncombat clears the enemy",
         ";sncombat;over;encombat;",
         {"combat off", "enemyhp "},
         state::not_logged_in},
        {"map with its length", ";smap;A\nBD\n;emap;", {"map A\nBD\n"}, state::not_logged_in},
        {"walkfail", ";swalkfail;3;ewalkfail;", {"walkfail 3"}, state::not_logged_in},
        {"areaname",
         ";sareaname;Old Market;eareaname;",
         {"areaname Old Market"},
         state::not_logged_in},
        {"combat", ";tcombat;", {"combat on"}, state::not_logged_in},
        {"colorflash in capitals",
         ";sevent;COLORFLASH 3 red;eevent;",
         {"colorflash 3 red"},
         state::not_logged_in},
        {"vxpong", ";sevent;vxpong;eevent;", {"ping answered"}, state::not_logged_in},
        {"vxpong in capitals is unhandled", ";sevent;VXPONG;eevent;", {}, state::not_logged_in},
        {"newcreate", ";sevent;newcreate;eevent;", {}, state::creating},
        {"logoff", ";sevent;logoff;eevent;", {}, state::logging_off},
        {"bclear", ";tbclear;", {"hint clear"}, state::not_logged_in},
        {"append to an unknown popup",
         ";sappend;nosuch;eappend;",
         {"popup target nosuch append", "reset colors", sorry, "refresh"},
         state::not_logged_in},
        {"divert to an unknown popup",
         ";sdivert;other;edivert;",
         {"popup target other divert", "reset colors", sorry, "refresh"},
         state::not_logged_in},
        {"a defined popup takes appended and diverted text",
         ";swindow_create;Who\nWho is here\n30 10\nwho\nnoscroll\n;ewindow_create;"
         ";sappend;Who;eappend;x;tunappend;;sdivert;Who;edivert;y;tundivert;",
         {"popup create Who\nWho is here\n30 10\nwho\nnoscroll\n", "popup target Who append",
          "server x", "release target unappend", "popup target Who divert", "server y",
          "release target undivert"},
         state::not_logged_in},
        {"unappend", ";tunappend;", {"release target unappend"}, state::not_logged_in},
        {"undivert", ";tundivert;", {"release target undivert"}, state::not_logged_in},
        {"config",
         ";sconfig;automap flash;econfig;",
         {"config automap flash"},
         state::not_logged_in},
        {"hint button 12", ";sb12;Look|look;eb12;", {"hint b12 Look|look"}, state::not_logged_in},
        {"function key 9 reaches its manager",
         ";sbf9;x;ebf9;",
         {"fkey bf9 x"},
         state::not_logged_in},
        {"b0 has no handler", ";tb0;", {}, state::not_logged_in},
        {"sky, indicators and group reach their panels",
         ";sskystate;110 3 720 12:00 pm;eskystate;;sicons;10;eicons;;sgroup;a\nb;egroup;",
         {"sky 110 3 720 12:00 pm", "icons 10", "group a\nb"},
         state::not_logged_in},
        // A new character has the channel window off, so the main display shows it too.
        {"chdiv sends text to the channels until chudiv",
         "a;schdiv;gossip;echdiv;hi\n;tchudiv;b",
         {"server a", "chdiv gossip", "channel+main hi\n", "chudiv", "server b"},
         state::not_logged_in},
        {"chdiv without a name and a stray chudiv",
         ";tchdiv;x;tchudiv;;tchudiv;",
         {"chdiv ", "channel+main x", "chudiv", "chudiv"},
         state::not_logged_in},
        {"text around a tag",
         "a\n;tbclear;b",
         {"server a\n", "hint clear", "server b"},
         state::not_logged_in},
        {"telnet echo switches",
         "pw\xff\xfe\x01"
         "x\xff\xfd\x01",
         {"server pw\n", "password on", "server x", "password off"},
         state::not_logged_in},
        {"login after newcreate",
         ";sevent;newcreate;eevent;;tlogin;",
         {"history 2", "login panels", "password off", "relayout", "status dirty"},
         state::logged_in},
    };
}

// Feeds the pieces into a fresh session; the recorded calls and the state after.
std::pair<std::vector<std::string>, state> run(const std::vector<std::string>& pieces) {
    // The view, session and decoder are all fresh per call, so the whole feed and each split feed
    // start alike; only the configuration singleton carries over. The session itself serves as the
    // decoder's sink.
    recording_view view;
    xirr_session session(view, VxConfig::instance());
    xirr_stream_decoder decoder;
    for (const std::string& p : pieces)
        decoder.process(p.data(), int(p.size()), session);
    return {view.calls, session.state()};
}

// Each row runs once whole, then once for each split point from 1 to size-1, with both pieces
// going through one decoder. The calls and final state must match every time, so no handler may
// depend on where a read ended.
TEST_F(session_test, DispatchTableFedWholeAndSplit) {
    for (const dispatch_case& c : dispatch_cases()) {
        auto whole = run({c.bytes});
        EXPECT_EQ(whole.first, c.calls) << c.name;
        EXPECT_EQ(whole.second, c.after) << c.name;
        for (size_t at = 1; at < c.bytes.size(); ++at) {
            auto split = run({c.bytes.substr(0, at), c.bytes.substr(at)});
            EXPECT_EQ(split.first, c.calls) << c.name << " split at " << at;
            EXPECT_EQ(split.second, c.after) << c.name << " split at " << at;
        }
    }
}

// Diverted text skips the main display only while the channel window is on
// and duplication is off.
TEST_F(session_test, ChannelWindowSettingsRouteDivertedText) {
    // Only the row with the window enabled and dupe off keeps the text out of the main display.
    // The settings are written to the singleton before run, so each fresh session reads them.
    struct row {
        int enable, dupe;
        const char* call;
    } rows[] = {
        {0, 0, "channel+main hi"},
        {0, 1, "channel+main hi"},
        {1, 0, "channel hi"},
        {1, 1, "channel+main hi"},
    };
    for (const row& r : rows) {
        VxConfig::instance().set_channel_window_enable(r.enable);
        VxConfig::instance().set_channel_window_dupe(r.dupe);
        auto calls = run({";schdiv;ooc;echdiv;hi"}).first;
        EXPECT_EQ(calls, (std::vector<std::string>{"chdiv ooc", r.call})) << r.enable << r.dupe;
    }
}

// A new connection (or a replay's seek, which ends the old one) starts with
// its text in the main display, whatever the old one had diverted.
TEST_F(session_test, ADivertEndsWithItsConnection) {
    // Calls from before the close are cleared, so the check covers only what the next byte
    // produces: b reaches the main display although the chdiv was never ended.
    recording_view view;
    xirr_session session(view, VxConfig::instance());
    xirr_stream_decoder decoder;
    const std::string diverted = ";schdiv;ooc;echdiv;";
    decoder.process(diverted.data(), int(diverted.size()), session);
    session.connection_closed("gone");
    EXPECT_FALSE(session.channel_divert_on());
    view.calls.clear();
    decoder.process("b", 1, session);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"server b"}));
}

// The same bytes run twice, first with both settings off and then with both on. Off gives no view
// call at all, and on gives one call per tag.
TEST_F(session_test, SettingsGateColorflashAndSound) {
    VxConfig::instance().set_colorflash_enable(0);
    VxConfig::instance().SetSystemAudio(0);
    log_capture log(2);
    auto calls = run({";sevent;colorflash 3 red;eevent;;ssound;ding;esound;"}).first;
    EXPECT_TRUE(calls.empty());
    // With audio off a sound tag is dropped without a word.
    EXPECT_EQ(without_open_line(log.take()), "");

    VxConfig::instance().set_colorflash_enable(1);
    VxConfig::instance().SetSystemAudio(1);
    calls = run({";sevent;colorflash 3 red;eevent;;ssound;ding;esound;"}).first;
    EXPECT_EQ(calls, (std::vector<std::string>{"colorflash 3 red", "sound ding"}));
    VxConfig::instance().SetSystemAudio(0);
}

// A new capture per row keeps each row's log apart. An unknown or wrongly cased tag, a bad dirs
// word and an unhandled event each log one warning, while a stray unappend or undivert logs
// nothing.
TEST_F(session_test, WhatIsLoggedAndWhatIsNot) {
    struct row {
        const char* bytes;
        const char* logged;
    } rows[] = {
        {";tLOGIN;", "Warning in xirr_mw::process_tagged_data(), no handler for tag 'LOGIN'.\n"},
        {";tb0;", "Warning in xirr_mw::process_tagged_data(), no handler for tag 'b0'.\n"},
        {";sdirs;maybe AB;edirs;",
         "Warning in xirr_mw::process_tagged_data(), bad dirs string 'maybe AB'.\n"},
        {";sevent;VXPONG;eevent;",
         "Warning in xirr_mw::process_tagged_data(), got unhandled event 'VXPONG'.\n"},
        {";tunappend;", ""},
        {";tundivert;", ""},
    };
    for (const row& r : rows) {
        log_capture log(2);
        run({r.bytes});
        EXPECT_EQ(without_open_line(log.take()), r.logged) << r.bytes;
    }
}

// Each case holds a typed line, whether the view reports the link open, and the view calls the
// line must produce.
struct command_case {
    const char* text;
    bool connected;
    std::vector<std::string> calls;
};

// Each row gets a fresh view and session, and link_open decides whether a plain line is sent or
// produces nothing. Offline, qui exits and st connects with 0; online, //qui is sent as text and
// only //quit exits.
TEST_F(session_test, CommandsReachTheirViewCalls) {
    const command_case cases[] = {
        {"look", true, {"send look"}},
        {"", true, {"send "}},
        {"//qui", true, {"send //qui"}},
        {"look", false, {}},
        {"co 4000", false, {"connect 4000"}},
        {"st", false, {"connect 0"}},
        {"qui", false, {"exit"}},
        {"//quit", true, {"exit"}},
        {"//break", true, {"send \x03", "unlock"}},
        {"//cl", false, {"clear", "refresh"}},
        {"//cc", false, {"channel clear", "refresh"}},
        {"//echo  hello there", false, {"text \nhello there", "refresh"}},
        {"//icons 10101", false, {"icons 10101", "refresh"}},
        {"//hel", false, {"shortcuts"}},
        {"//ver", false, {"version"}},
        {"//his", false, {"show history"}},
        // Not logged in: "//ping" is an ordinary line.
        {"//ping", true, {"send //ping"}},
    };
    for (const command_case& c : cases) {
        recording_view view;
        view.link_open = c.connected;
        xirr_session session(view, VxConfig::instance());
        session.send_command(c.text, 0);
        EXPECT_EQ(view.calls, c.calls) << c.text;
    }

    recording_view view;
    xirr_session session(view, VxConfig::instance());
    // The tag is passed straight to the session, skipping the decoder, to reach the logged-in
    // state the VXPING line needs.
    session.process_tagged_data("login", "", 0);
    EXPECT_TRUE(session.is_logged_in());
    view.calls.clear();
    session.send_command("VXPING", 1);
    // Once logged in, the command goes out in lower case and is followed by a stopwatch call.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"send vxping", "stopwatch"}));
}

// With local echo and the separator set, a submitted empty line is echoed between bold yellow >
// and < markers (SGR 1 and 33) before it is sent. A line passed with 0 is not echoed, and neither
// is a submitted line while the view is in password mode.
TEST_F(session_test, LocalEchoOnlyForSubmittedLinesOutsidePasswordMode) {
    VxConfig& c = VxConfig::instance();
    c.set_local_echo(1);
    c.set_cmd_separator(1);
    recording_view view;
    xirr_session session(view, VxConfig::instance());
    session.send_command("", 1);
    const std::vector<std::string> empty_echo = {
        "reset colors", "text \n", "sgr 1",  "sgr 33",       "text >",  "reset colors", "text ",
        "sgr 1",        "sgr 33",  "text <", "reset colors", "refresh", "send "};
    EXPECT_EQ(view.calls, empty_echo);

    view.calls.clear();
    session.send_command("look", 0);
    EXPECT_EQ(view.calls, std::vector<std::string>{"send look"});

    view.calls.clear();
    view.password = true;
    session.send_command("secret", 1);
    EXPECT_EQ(view.calls, std::vector<std::string>{"send secret"});
}

// After a login, //disconnect calls close and history 0 and sets the title back to Mirethorn
// alone. It then prints the reconnect hint with its two highlighted phrases, resets the buttons
// and relays the frame out, and the state returns to not logged in.
TEST_F(session_test, EndOfConnectionResetsEverythingAndLaysTheFrameOut) {
    recording_view view;
    xirr_session session(view, VxConfig::instance());
    session.process_tagged_data("login", "", 0);
    view.calls.clear();
    session.send_command("//disconnect", 0);
    const std::vector<std::string> expected = {"close",
                                               "history 0",
                                               "title Mirethorn",
                                               "reset panels",
                                               "sgr 0",
                                               "sgr 37",
                                               "text \n\nDisconnecting.\n\nTo log in again, type '",
                                               "sgr 1",
                                               "sgr 33",
                                               "text connect",
                                               "sgr 0",
                                               "sgr 37",
                                               "text ' or use the ",
                                               "sgr 1",
                                               "sgr 33",
                                               "text File / Connect",
                                               "sgr 0",
                                               "sgr 37",
                                               "text  menu option.\n\n",
                                               "refresh",
                                               "reset buttons",
                                               "relayout"};
    EXPECT_EQ(view.calls, expected);
    EXPECT_EQ(session.state(), state::not_logged_in);
}

// The debug file commands use the process-wide log; each case puts it back.
struct debug_log_guard {
    // The level is read when the guard is constructed, so declaring it first in a test saves the
    // value before the test changes it. The destructor then closes any open debug file, clears its
    // name and restores the level.
    int level = xirr_debug_level;
    ~debug_log_guard() {
        if (xirr_client_debug_logfile_is_open()) xirr_client_debug_logfile_close();
        xirr_client_set_debug_logfile_name(nullptr);
        xirr_debug_level = level;
    }
};

// Points the log folder at a temporary folder for one test.
struct state_home_guard {
    // had tells an unset variable apart from one set to an empty value, so the destructor can
    // restore either case exactly.
    std::string saved;
    bool had;
    explicit state_home_guard(const std::string& path) {
        const char* v = std::getenv("XDG_STATE_HOME");
        had = v != nullptr;
        saved = v ? v : "";
        setenv("XDG_STATE_HOME", path.c_str(), 1);
    }
    ~state_home_guard() {
        if (had)
            setenv("XDG_STATE_HOME", saved.c_str(), 1);
        else
            unsetenv("XDG_STATE_HOME");
    }
};

// The old name is set but never opened. A directory named busy.txt makes opening that name as a
// file fail, so the session must report the failure and keep the old name. A following good name
// is accepted and placed under XDG_STATE_HOME/Mirethorn/.
TEST_F(session_test, FailedDebugFileFallsBackToANameThatWasNotOpen) {
    debug_log_guard guard;
    if (xirr_client_debug_logfile_is_open()) xirr_client_debug_logfile_close();
    temp_dir t;
    state_home_guard home(t.path());
    const std::string folder = t / "Mirethorn/";
    const std::string old_name = folder + "old.txt";
    xirr_client_set_debug_logfile_name(old_name.c_str());
    ASSERT_FALSE(xirr_client_debug_logfile_is_open());
    // A folder where the new log would go: the open fails.
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((folder + "busy.txt").c_str(), 0700), 0);

    recording_view view;
    xirr_session session(view, VxConfig::instance());
    session.send_command("//debugfilename busy.txt", 0);
    ASSERT_FALSE(view.calls.empty());
    EXPECT_EQ(view.calls.front(),
              "text \nUnable to open new logfile, old logfile not changed.\n\n");
    EXPECT_EQ(std::string(xirr_client_debug_logfile_name()), old_name);

    view.calls.clear();
    session.send_command("//debugfilename new.txt", 0);
    EXPECT_EQ(view.calls.front(), "text \nDebug logfile changed.\n\n");
    EXPECT_EQ(std::string(xirr_client_debug_logfile_name()), folder + "new.txt");
}

// An absolute path, a name climbing with .. and a bare .. each get the same refusal, and no file
// appears outside the log folder.
TEST_F(session_test, DebugFileIsAPlainNameAndOnlyThePlayerMayUseTheDebugCommands) {
    debug_log_guard guard;
    if (xirr_client_debug_logfile_is_open()) xirr_client_debug_logfile_close();
    temp_dir t;
    state_home_guard home(t.path());
    recording_view view;
    xirr_session session(view, VxConfig::instance());
    for (const std::string& name :
         {t / "outside.txt", std::string("../up.txt"), std::string("..")}) {
        view.calls.clear();
        session.send_command(("//debugfilename " + name).c_str(), 0);
        EXPECT_EQ(
            view.calls.front(),
            "text \nUnable to open logfile.  Please try again with a different name/path.\n\n")
            << name;
    }
    EXPECT_FALSE(file_exists(t / "outside.txt"));
    EXPECT_FALSE(file_exists(t / "up.txt"));

    // A server's button cannot steer the log; the same commands typed can.
    xirr_debug_level = 1;
    // Commands with the server origin leave the level at 1, create no file and produce no debug
    // fill call. The same commands called without that third argument take effect.
    view.calls.clear();
    session.send_command("//debugfilename mine.txt", 1, xirr_session::command_origin::server);
    session.send_command("//debug 3", 1, xirr_session::command_origin::server);
    session.send_command("//debugfill", 1, xirr_session::command_origin::server);
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "debug fill"), 0);
    EXPECT_EQ(xirr_debug_level, 1);
    EXPECT_FALSE(file_exists(t / "Mirethorn/mine.txt"));
    session.send_command("//debug 3", 0);
    EXPECT_EQ(xirr_debug_level, 3);
    session.send_command("//debugfill", 1);
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "debug fill"), 1);
}

// The report names both levels, 1 and 2, and is followed by a refresh.
TEST_F(session_test, DebugLevelReportsTheChange) {
    debug_log_guard guard;
    xirr_debug_level = 1;
    recording_view view;
    xirr_session session(view, VxConfig::instance());
    session.send_command("//debug 2", 0);
    EXPECT_EQ(view.calls,
              (std::vector<std::string>{"text \nDebug level changed from 1 to 2.\n\n", "refresh"}));
    EXPECT_EQ(xirr_debug_level, 2);
}

} // namespace

// Tester already used one of new_character_limit new records, so only the first
// new_character_limit - 1 Hero names, starting at Hero0, get a file. The files are looked for in
// the fixture's temporary folder, where HOME and APPDATA point.
TEST_F(session_test, ALoginFloodStoresABoundedNumberOfCharacters) {
    recording_view view;
    xirr_session session(view, VxConfig::instance());
    VxConfig& config = VxConfig::instance();
    // The fixture's character was the run's first new record.
    const int flood = 100, stored = VxConfig::new_character_limit - 1;
    for (int i = 0; i < flood; ++i)
        session.process_tagged_data("login", ("Hero" + std::to_string(i)).c_str(), 0);
    config.save_system_config();
    const std::string folder = dir_ / "Mirethorn/char_configs/";
    for (int i = 0; i < flood; ++i)
        EXPECT_EQ(file_exists(folder + "Hero" + std::to_string(i) + ".cfg"), i < stored) << i;

    // Past the bound the character plays with defaults, said once.
    EXPECT_EQ(config.current_char_cfg()->name, "Hero99");
    EXPECT_FALSE(config.current_char_cfg()->stored);
    int notices = 0;
    for (const std::string& call : view.calls)
        notices +=
            call.find("The server has named 64 new characters in this run") != std::string::npos;
    EXPECT_EQ(notices, 1);
    // A stored character still gets its own record back.
    EXPECT_EQ(config.select_character_config("Hero5"), VxConfig::character_selection::known);
    EXPECT_TRUE(config.current_char_cfg()->stored);
}
