// The real client on a session bus with the accessibility bus, as a screen
// reader meets it: a pyatspi script (the system Python's) lists the
// accessible tree, and the test finds the main panels by name and reads the
// status display's readout following the server's "hp" tag.
#include "tests/support/client_session.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The test is skipped when any of these three paths is missing.
const char* const session_runner = "/usr/bin/dbus-run-session";
const char* const bus_launcher = "/usr/libexec/at-spi-bus-launcher";
const char* const system_python = "/usr/bin/python3";

bool accessibility_tools_present(std::string* missing) {
    struct stat st;
    for (const char* path : {session_runner, bus_launcher, system_python})
        if (stat(path, &st) != 0) {
            *missing = path;
            return false;
        }
    // A nonzero status means either the shell failed or the import did; both count as missing
    // pyatspi.
    if (std::system("/usr/bin/python3 -c 'import pyatspi' >/dev/null 2>&1") != 0) {
        *missing = "python3-pyatspi";
        return false;
    }
    return true;
}

// The accessible tree as the script prints it: depth, role, name, description.
std::string accessible_tree(const temp_dir& t) {
    // run.sh writes this file; until it has, the tree comes back empty, has_row fails and
    // poll_until tries again.
    std::string bus = read_file(t / "bus");
    while (!bus.empty() && (bus.back() == '\n' || bus.back() == ' '))
        bus.pop_back();
    if (bus.empty()) return std::string();
    const std::string out = t / "tree.txt";
    // Removed first so a failed or killed script leaves an empty tree, not the previous one.
    std::remove(out.c_str());
    child_process script(
        {system_python, source_dir() + "/tests/e2e/scripts/accessible_tree.py", "vexor"},
        {"DBUS_SESSION_BUS_ADDRESS=" + bus}, out);
    // Killed after 30 seconds so a hung accessibility call cannot outlast the poll.
    if (!script.wait(30000)) script.kill_now();
    return read_file(out);
}

bool has_row(const std::string& tree, const std::string& role, const std::string& name,
             const std::string& description_start = "") {
    std::istringstream lines(tree);
    std::string line;
    // Each side of role and name is a tab, so both must match exactly, while the description need
    // only start with description_start; the empty default matches any description.
    const std::string wanted = "\t" + role + "\t" + name + "\t" + description_start;
    while (std::getline(lines, line))
        if (line.find(wanted) != std::string::npos) return true;
    return false;
}

// The client itself, the session runner's child named "vexor".
int client_pid(int runner) {
    // The kernel's list of children of the runner's main thread.
    std::ifstream children("/proc/" + std::to_string(runner) + "/task/" + std::to_string(runner) +
                           "/children");
    int pid = 0;
    while (children >> pid) {
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        if (std::getline(comm, name) && name == "vexor") return pid;
    }
    // Zero when no child named vexor is found.
    return 0;
}

TEST(AccessibleSession, PanelsByNameAndTheHealthReadoutFollowsTheServer) {
    std::string missing;
    if (!accessibility_tools_present(&missing)) GTEST_SKIP() << "not installed: " << missing;
    // run.sh keeps the accessibility bridge on, writes the session bus address into the bus file
    // for accessible_tree, starts the bus launcher in the background and then execs the command it
    // is given.
    temp_dir bus_folder;
    // The bridge stays on here: this session has an accessibility bus.
    write_file(bus_folder / "run.sh",
               "unset NO_AT_BRIDGE\n"
               "echo \"$DBUS_SESSION_BUS_ADDRESS\" > '" +
                   bus_folder / "bus" +
                   "'\n"
                   "/usr/libexec/at-spi-bus-launcher --launch-immediately &\n"
                   "exec \"$@\"\n");
    // The server sends full health and the area "Rat Cellar" first, and 20 of 100 only after the
    // client sends "next"; the readout checks expect the first four numbers as health and mana,
    // 100 of 100 and 50 of 60. The client runs under dbus-run-session through run.sh.
    client_session s(login_dialogue() +
                         "expect-prefix vxlstatus \n"
                         "send ;shp;100 100 50 60 70 80;ehp;;sareaname;Rat Cellar;eareaname;\n"
                         "expect next\n"
                         "send ;shp;20 100 50 60 70 80;ehp;\n"
                         "expect done\n"
                         "close\n",
                     {}, "", {session_runner, "--", "/bin/sh", bus_folder / "run.sh"});
    ASSERT_NE(s.window, 0u) << s.client->report(s.t / "client.txt");
    ASSERT_TRUE(s.log_in()) << s.server_log();

    std::string tree;
    // Polls up to 40 seconds, reading the whole tree each time, until the status display's
    // description starts with the first readout; a failure prints the last tree and the client's
    // output.
    ASSERT_TRUE(poll_until(
        [&] {
            tree = accessible_tree(bus_folder);
            return has_row(tree, "panel", "main status display",
                           "health 100 of 100, mana 50 of 60");
        },
        40000))
        << tree << read_file(s.t / "client.txt");
    EXPECT_NE(tree.find("\tframe\tMirethorn - Player Tester\t"), std::string::npos) << tree;
    EXPECT_TRUE(has_row(tree, "panel", "main display")) << tree;
    EXPECT_TRUE(has_row(tree, "panel", "main status bar")) << tree;
    EXPECT_TRUE(has_row(tree, "panel", "main group display")) << tree;
    EXPECT_TRUE(has_row(tree, "panel", "main automap", "Rat Cellar")) << tree;
    EXPECT_TRUE(has_row(tree, "push button", "N")) << tree;
    EXPECT_TRUE(has_row(tree, "push button", "Down")) << tree;

    // The readout can change only after this line reaches the server, so the second poll checks
    // that the panel follows the new hp tag.
    s.type("next");
    s.key("Return");
    ASSERT_TRUE(poll_until(
        [&] {
            tree = accessible_tree(bus_folder);
            return has_row(tree, "panel", "main status display", "health 20 of 100, mana 50 of 60");
        },
        40000))
        << tree;

    s.type("done");
    s.key("Return");
    EXPECT_EQ(s.finish(20000), 0) << s.server_log();
    // The client's end ends the bus session with it.
    int pid = client_pid(s.client->pid());
    // A zero pid would make kill signal the whole process group, so the test stops here instead.
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGTERM);
    // s.client is the session runner, which exits only once the client it launched has ended.
    EXPECT_TRUE(s.client->wait(20000));
}

} // namespace
