// The real client with --speech against a scripted server and a real
// speech-dispatcher of the test's own: the daemon's log records every message
// it is handed with its priority, and the test reads the order, the
// priorities and the texts from it.
#include "tests/support/client_session.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The test is skipped when this binary or the module below is absent, so both paths are only
// probed with stat and never assumed.
const char* const daemon_path = "/usr/bin/speech-dispatcher";
const char* const module_path = "/usr/lib/speech-dispatcher-modules/sd_espeak-ng";

// One entry parsed from the daemon's log: the spoken text and the priority number that follows it.
struct queued {
    std::string text;
    int priority;
};

// A speech-dispatcher with its own configuration, home and socket: espeak-ng
// writes into an ALSA file device, so messages end and the next is asked for.
class private_speech_daemon {
  public:
    // Every path the daemon uses (configuration, log, HOME, runtime directory, audio output) lives
    // under the test's temp folder, so runs never share a daemon or a log.
    explicit private_speech_daemon(const temp_dir& t) : t_(t) {
        mkdir((t / "speechd").c_str(), 0700);
        mkdir((t / "speechd/conf").c_str(), 0700);
        mkdir((t / "speechd/log").c_str(), 0700);
        mkdir((t / "speechd/home").c_str(), 0700);
        mkdir((t / "speechd/run").c_str(), 0700);
        write_file(t / "speechd/conf/speechd.conf",
                   "LogLevel 5\n"
                   "LogDir \"" +
                       t / "speechd/log" +
                       "\"\n"
                       "DefaultModule espeak-ng\n"
                       "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
                       "AudioOutputMethod \"alsa\"\n"
                       "AudioALSADevice \"default\"\n");
        // ALSA in the daemon's HOME sends the default device to a raw file, so playback finishes
        // even without a sound card.
        write_file(t / "speechd/home/.asoundrc",
                   "pcm.!default { type file; slave.pcm \"null\"; file \"" + t / "speechd/out.raw" +
                       "\"; format \"raw\" }\n");
        daemon_ = std::make_unique<child_process>(
            std::vector<std::string>{daemon_path, "-s", "-t", "120", "-C", t / "speechd/conf"},
            std::vector<std::string>{"HOME=" + t / "speechd/home",
                                     "XDG_RUNTIME_DIR=" + t / "speechd/run"},
            t / "speechd/daemon.txt");
    }
    // The daemon is stopped only if it is still running; after 3000 ms of waiting it is killed
    // outright.
    ~private_speech_daemon() {
        // The module may block without a sound device: a grace, then SIGKILL.
        if (daemon_->running()) {
            ::kill(daemon_->pid(), SIGTERM);
            if (!daemon_->wait(3000)) daemon_->kill_now();
        }
    }
    // This sits under the XDG_RUNTIME_DIR given to the daemon, so its appearance shows that this
    // daemon is listening.
    std::string socket() const { return t_ / "speechd/run/speech-dispatcher/speechd.sock"; }
    bool wait_ready(int ms) {
        return poll_until([&] { return file_exists(socket()); }, ms);
    }
    // "Queueing message |TEXT| with priority N", in the order they came.
    std::vector<queued> messages() const {
        std::vector<queued> out;
        std::istringstream log(read_file(t_ / "speechd/log/speech-dispatcher.log"));
        const std::string marker = "Queueing message |";
        std::string line, pending;
        bool open = false;
        while (std::getline(log, line)) {
            if (!open) {
                size_t at = line.find(marker);
                if (at == std::string::npos) continue;
                pending = line.substr(at + marker.size());
                open = true;
            } else {
                pending += "\n" + line;
            }
            const std::string tail = "| with priority ";
            // rfind takes the last tail, so a "|" inside the text does not end it early.
            size_t end = pending.rfind(tail);
            if (end == std::string::npos) continue;
            out.push_back({pending.substr(0, end), std::atoi(pending.c_str() + end + tail.size())});
            open = false;
        }
        return out;
    }
    // Returns the first message with exactly this text, or -1. Each call parses the whole log
    // again.
    int index_of(const std::string& text) const {
        std::vector<queued> m = messages();
        for (size_t i = 0; i < m.size(); ++i)
            if (m[i].text == text) return int(i);
        return -1;
    }
    std::string dump() const { return read_file(t_ / "speechd/log/speech-dispatcher.log"); }

  private:
    // Held by reference: the temp_dir must outlive this object, as daemon_folder does in the test
    // by being declared first.
    const temp_dir& t_;
    std::unique_ptr<child_process> daemon_;
};

// True only when both paths exist; otherwise missing receives the first one absent. The caller
// passes an empty string.
bool speech_tools_present(std::string* missing) {
    struct stat st;
    if (stat(daemon_path, &st) != 0)
        *missing = daemon_path;
    else if (stat(module_path, &st) != 0)
        *missing = module_path;
    return missing->empty();
}

TEST(SpeechSession, LinesInOrderAtMessageAndLowHealthAtImportant) {
    std::string missing;
    if (!speech_tools_present(&missing)) GTEST_SKIP() << "not installed: " << missing;
    temp_dir daemon_folder;
    private_speech_daemon daemon(daemon_folder);
    ASSERT_TRUE(daemon.wait_ready(20000)) << read_file(daemon_folder / "speechd/daemon.txt");
    // The client finds the private daemon through this variable instead of any system one.
    scoped_env address("SPEECHD_ADDRESS", "unix_socket:" + daemon.socket());

    // Two hp tags frame three coloured lines and an area-name tag. The second tag, 20 of 100, is
    // expected to raise the low-health alert, and the upper-case filter entry is expected to keep
    // the "squeaks" line silent.
    client_session s(login_dialogue() + "expect-prefix vxlstatus \n"
                                        "send ;shp;100 100 50 50 60 60;ehp;"
                                        "\\x1b[1m\\x1b[31mThe rat bites you.\\x1b[0m\\n"
                                        "You feel \\x1b[33mweaker\\x1b[0m.\\n"
                                        "The rat \\x1b[32msqueaks\\x1b[0m loudly.\\n"
                                        ";sareaname;Rat Cellar;eareaname;A third line.\\n"
                                        ";shp;20 100 50 50 60 60;ehp;\n"
                                        "expect done\n"
                                        "close\n",
                     {"--speech"},
                     "  <speech_filter_list>\n"
                     "    <speech_filter>SQUEAKS</speech_filter>\n"
                     "  </speech_filter_list>");
    ASSERT_NE(s.window, 0u) << s.client->report(s.t / "client.txt");
    ASSERT_TRUE(s.log_in()) << s.server_log();

    const std::vector<std::string> lines = {"The rat bites you.", "You feel weaker.",
                                            "A third line."};
    // Waiting for the last line and the alert means every earlier message is already in the log
    // when it is read.
    ASSERT_TRUE(poll_until(
        [&] {
            return daemon.index_of(lines.back()) >= 0 &&
                   daemon.index_of("health low, 20 of 100") >= 0;
        },
        30000))
        << daemon.dump();
    std::vector<queued> heard = daemon.messages();
    int last = -1;
    // Each line must come strictly after the one before, and each must use priority 2.
    for (const std::string& line : lines) {
        int at = daemon.index_of(line);
        ASSERT_GE(at, 0) << line;
        EXPECT_GT(at, last) << line << " out of order";
        EXPECT_EQ(heard[size_t(at)].priority, 2) << line;
        last = at;
    }
    EXPECT_EQ(heard[size_t(daemon.index_of("health low, 20 of 100"))].priority, 1);
    // The filtered line is shown but never spoken.
    EXPECT_EQ(daemon.index_of("The rat squeaks loudly."), -1) << daemon.dump();
    // No colour escape, no tag delimiter and no tag payload may reach speech.
    for (const queued& q : heard) {
        EXPECT_EQ(q.text.find('\x1b'), std::string::npos) << q.text;
        EXPECT_EQ(q.text.find("[0m"), std::string::npos) << q.text;
        EXPECT_EQ(q.text.find(";s"), std::string::npos) << q.text;
        EXPECT_EQ(q.text.find("Rat Cellar"), std::string::npos) << q.text; // a tag's payload
    }

    // The keys: a spoken panel and the review cursor answer at "text".
    s.key("ctrl+shift+h");
    const std::string gauges =
        "health 20 of 100, mana 50 of 50, movement 60 of 60, experience 0 percent";
    EXPECT_TRUE(poll_until([&] { return daemon.index_of(gauges) >= 0; }, 20000)) << daemon.dump();
    // This guard keeps a missing gauge message, index -1, from being used as a subscript.
    if (daemon.index_of(gauges) >= 0) {
        EXPECT_EQ(daemon.messages()[size_t(daemon.index_of(gauges))].priority, 3);
    }
    s.key("alt+Up");
    // The review key must produce a new priority-3 message whose text differs from the gauge
    // readout.
    EXPECT_TRUE(poll_until(
        [&] {
            std::vector<queued> m = daemon.messages();
            return !m.empty() && m.back().priority == 3 && m.back().text != gauges;
        },
        20000))
        << daemon.dump();

    // Typing "done" meets the script's "expect done", so the server closes and the client's exit
    // status can be checked.
    s.type("done");
    s.key("Return");
    EXPECT_EQ(s.finish(20000), 0) << s.server_log();
}

} // namespace
