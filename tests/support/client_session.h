#pragma once
// The real client under Xvfb against a scripted server over TLS: the fixture
// the end-to-end tests drive it with. Every wait polls for its event.
#include "tests/support/process.h"
#include "tests/support/scripted_server.h"
#include "tests/support/test_support.h"
#include "tests/support/x11.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Polls `done` every 50 ms until it holds or ms pass; the bound is generous and
// never a pass condition.
bool poll_until(const std::function<bool()>& done, int ms);
int session_xdotool(const std::string& arguments);

// The server's side of the login up to its login tag (name "tester", password
// "s3cr3t"); the client's status line comes next.
std::string login_dialogue();
// The login dialogue and the status line of a new character whose layout is
// `layout`, with vote reminders on and audio off (the test run has no sound
// device).
std::string login_script(int layout = 2);

// A scripted server, the client connected to it, and the client's window.
struct client_session {
    temp_dir t;
    std::unique_ptr<scripted_server> server;
    std::unique_ptr<child_process> client;
    x11_session x;
    unsigned long window = 0;
    std::string title_ = "Mirethorn";

    // `character_settings` (elements of the character file, e.g.
    // "<current_layout>2</current_layout>") gives the character "Tester" a
    // stored configuration before the client starts.
    // `launcher` (an absolute path and its arguments) starts the client when
    // given, for example inside a bus session of its own.
    explicit client_session(const std::string& script,
                            const std::vector<std::string>& client_options = {},
                            const std::string& character_settings = "",
                            const std::vector<std::string>& launcher = {});

    // Waits until the window's title is `title` (the login changes it).
    bool wait_for_title(const std::string& title, int ms) { return x.find_window(title, ms) != 0; }
    // Waits until the server has received a line beginning with `prefix`.
    bool wait_for_received(const std::string& prefix, int ms = 20000);
    // Waits until the upper half of the window (the main display, away from the
    // command line's blinking caret) looks the same in two captures in a row.
    bool wait_until_settled(int ms = 20000);
    void type(const std::string& text) { session_xdotool("type --delay 20 '" + text + "'"); }
    void key(const std::string& name) { session_xdotool("key " + name); }
    // Types the name and the password the login script expects: each once the
    // server has what came before and the client has shown the prompt.
    void answer_login();
    // answer_login, then waits for the logged-in title and a settled window.
    bool log_in();
    std::vector<x11_rgb> capture(int* w, int* h);
    // The server's verdict on its script.
    int finish(int ms) { return server->finish(ms); }
    std::string server_log() { return server->log(); }
};
