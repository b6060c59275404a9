/*
 * Runs end-to-end client tests: a scripted server starts, the client binary connects to it from a
 * scratch directory, and the client's X window is driven and watched. login_dialogue and
 * login_script build the server's side of a login. The constructor writes optional character
 * settings, launches the client and finds its window. The wait helpers poll either the lines the
 * server received or repeated screen captures. answer_login types each answer once its prompt has
 * arrived and the screen is still. log_in also waits for the player's title and then captures by
 * that title.
 */
#include "tests/support/client_session.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

// done is checked before the deadline, so a condition that already holds succeeds even with ms of
// zero; otherwise it is retried every 50 ms.
bool poll_until(const std::function<bool()>& done, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Output is discarded and the shell's status is returned.
int session_xdotool(const std::string& arguments) {
    return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str());
}

// A script for the scripted server: a 60 s timeout, ignored pings, and alternating send and expect
// steps that answer the name "tester" and the password "s3cr3t".
std::string login_dialogue() {
    return "timeout 60000\n"
           "expect-prefix _Vexor \n"
           "ignore vxping\n"
           "send By what name are you known? \n"
           "expect tester\n"
           "send \\nPassword: \\xff\\xfe\\x01\n"
           "expect s3cr3t\n"
           "send \\xff\\xfd\\x01\\nWelcome, Tester.\\n;slogin;Tester;elogin;\n";
}

// The layout number is spliced into the status line the server expects after login.
std::string login_script(int layout) {
    return login_dialogue() + "expect vxlstatus 010101111111" + std::to_string(layout) +
           "1101101  1  2  3\n";
}

client_session::client_session(const std::string& script,
                               const std::vector<std::string>& client_options,
                               const std::string& character_settings,
                               const std::vector<std::string>& launcher) {
    server = std::make_unique<scripted_server>(script);
    // If the server did not get a port, the constructor stops early and no client is launched.
    if (server->port() <= 0) return;
    std::vector<std::string> env = client_env(t);
    if (!character_settings.empty()) {
        mkdir((t / "appdata").c_str(), 0700);
        mkdir((t / "appdata/Mirethorn").c_str(), 0700);
        mkdir((t / "appdata/Mirethorn/char_configs").c_str(), 0700);
        write_file(t / "appdata/Mirethorn/char_configs/Tester.cfg",
                   "<single_config>\n  <name>Tester</name>\n" + character_settings +
                       "\n</single_config>\n");
    }
    std::vector<std::string> argv = {vexor_binary(), "--server", server->address(), "--ca-file",
                                     server->ca_file()};
    argv.insert(argv.end(), client_options.begin(), client_options.end());
    // Launcher words go before the binary, so a wrapper command can run the client.
    argv.insert(argv.begin(), launcher.begin(), launcher.end());
    // SESSION_PATH, when set, becomes the client's PATH.
    if (const char* path = std::getenv("SESSION_PATH")) env.push_back(std::string("PATH=") + path);
    client = std::make_unique<child_process>(argv, env, t / "client.txt");
    window = x.find_window("Mirethorn", 10000);
}

bool client_session::wait_for_received(const std::string& prefix, int ms) {
    return poll_until(
        [&] {
            for (const std::string& line : server->received_lines())
                if (line.rfind(prefix, 0) == 0) return true;
            return false;
        },
        ms);
}

// Succeeds once two captures taken 100 ms apart match in their top half. An empty capture never
// counts, so the first pass can never succeed.
bool client_session::wait_until_settled(int ms) {
    std::vector<x11_rgb> last;
    return poll_until(
        [&] {
            int w = 0, h = 0;
            std::vector<x11_rgb> now = capture(&w, &h);
            now.resize(static_cast<size_t>(w) * (h / 2));
            bool same = !now.empty() && now == last;
            last = std::move(now);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return same;
        },
        ms);
}

void client_session::answer_login() {
    wait_for_received("_Vexor ");
    wait_until_settled();
    type("tester");
    key("Return");
    wait_for_received("tester");
    wait_until_settled();
    type("s3cr3t");
    key("Return");
}

bool client_session::log_in() {
    answer_login();
    // Later captures look for the window by this new title.
    if (!wait_for_title("Mirethorn - Player Tester", 10000)) return false;
    title_ = "Mirethorn - Player Tester";
    return wait_until_settled();
}

std::vector<x11_rgb> client_session::capture(int* w, int* h) {
    // If no window has the current title, the capture falls back to the window found at start-up.
    unsigned long current = x.find_window(title_, 1000);
    return x.capture(current ? current : window, w, h);
}
