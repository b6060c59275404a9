#include "foundation/browser.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dir.h>
#include <wx/utils.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the toolkit's events until done() or a generous bound (never a pass condition).
void pump_until(const std::function<bool()>& done) {
    // The loop runs at most 2000 rounds of 5 ms, about ten seconds plus event handling.
    // Yield(true) delivers pending events such as process-end notices. Hitting the bound just
    // falls through to the assertions that follow.
    for (int i = 0; i < 2000 && !done(); ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
}

// getline drops each newline, so "x\n" gives one element and "" gives none; a trailing newline
// never adds an empty last line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// An xdg-open that appends each argument it gets, one per line, to a file.
void install_recording_opener(const temp_dir& bin, const std::string& record, int exit_code) {
    // The script appends each argument and a newline to record, then exits with exit_code. record
    // sits inside single quotes in the script text.
    std::string script = bin / "xdg-open";
    write_file(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record +
                           "'; done\nexit " + std::to_string(exit_code) + "\n");
    // Without the execute bits the PATH lookup would not run the script.
    chmod(script.c_str(), 0755);
}

} // namespace

// The opener records its process id and each argument, and fails for addresses holding "fail".
TEST(PlatformBrowserLaunch, OpenerGetsTheAddressAsOneArgumentAndFailuresAreReported) {
    temp_dir bin;
    std::string script = bin / "xdg-open";
    // $$ is the shell's own process id, so each run writes a distinct opened-PID file. The test
    // later reads the pid back from that name to see whether the process is gone.
    write_file(script, "#!/bin/sh\n"
                       "out=\"" +
                           bin.path() +
                           "/opened-$$\"\n"
                           "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.tmp\"; done\n"
                           "mv \"$out.tmp\" \"$out\"\n"
                           "case \"$1\" in *fail*) exit 3;; esac\n"
                           "exit 0\n");
    chmod(script.c_str(), 0755);
    // The temporary bin comes first so its xdg-open shadows any installed one; /usr/bin and /bin
    // still supply sh, printf and mv.
    scoped_env path("PATH", bin.path() + ":/usr/bin:/bin");

    std::vector<std::string> failures;
    auto on_failure = [&](const std::string& url) { failures.push_back(url); };
    // The address holds $( ), backticks, a semicolon, spaces and single quotes. If it were run
    // through a shell, the touch would create bin/pwned, and the test checks at the end that this
    // file is absent.
    const std::string tricky = "a.b/x?q=$(touch " + bin.path() + "/pwned)&y=`id`;z 'w'";
    EXPECT_TRUE(xirr_http_fork(tricky.c_str(), on_failure));
    EXPECT_TRUE(xirr_http_fork("host/fail", on_failure));
    // This third call must start no opener, which is why only two records are awaited.
    EXPECT_TRUE(xirr_http_fork("file:///etc/passwd", on_failure));

    // Wait for both openers to be reaped: their termination is reported right then.
    std::vector<std::string> records;
    // Records are rebuilt from scratch on every poll. Done means two complete records, both
    // openers gone, and exactly one failure reported.
    auto openers_done = [&] {
        records.clear();
        wxArrayString files;
        wxDir::GetAllFiles(bin.path(), &files, "opened-*", wxDIR_FILES);
        bool reaped = true;
        for (const wxString& f : files) {
            std::string name = f.ToStdString();
            // A .tmp file means an opener is still writing, so this poll gives up early.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) return false;
            records.push_back(read_file(name));
            int pid = std::stoi(name.substr(name.rfind('-') + 1));
            // Signal 0 only tests whether the pid still exists. A child that has ended but not
            // been reaped still exists, so success here means not yet reaped.
            if (kill(pid, 0) == 0) reaped = false;
        }
        return records.size() == 2 && reaped && failures.size() == 1;
    };
    pump_until(openers_done);

    ASSERT_EQ(records.size(), 2u);
    std::vector<std::string> opened;
    for (const std::string& r : records) {
        std::vector<std::string> args = lines_of(r);
        // Exactly one line per record shows the whole address arrived as one argument and was not
        // split at its spaces.
        ASSERT_EQ(args.size(), 1u) << r;
        opened.push_back(args[0]);
    }
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(opened, (std::vector<std::string>{"http://a.b/x?q=$(touch " + bin.path() +
                                                    "/pwned)&y=`id`;z 'w'",
                                                "http://host/fail"}));
    EXPECT_FALSE(file_exists(bin / "pwned"));
    EXPECT_EQ(failures, std::vector<std::string>{"http://host/fail"});
}

// PATH points at an empty directory, so no xdg-open can be found.
TEST(PlatformBrowserLaunch, MissingOpenerFailsAtOnce) {
    temp_dir empty;
    scoped_env path("PATH", empty.path());
    std::vector<std::string> failures;
    EXPECT_FALSE(xirr_open_browser("http://host/help", nullptr));
    // The failure callback has already run by the time this returns, because no events are pumped
    // before the check.
    EXPECT_TRUE(
        xirr_http_fork("host/help", [&](const std::string& url) { failures.push_back(url); }));
    EXPECT_EQ(failures, std::vector<std::string>{"http://host/help"});
}

TEST(PlatformBrowser, HttpForkReportsAMissingOpenerAndNeverOpensOtherSchemes) {
    temp_dir bin;
    std::string record = bin / "opened.txt";
    install_recording_opener(bin, record, 0);
    log_capture log(3);

    // A refused scheme is logged, returns true and reaches neither the opener nor the failure path.
    {
        scoped_env path("PATH", bin.path() + ":/usr/bin:/bin");
        std::vector<std::string> failures;
        EXPECT_TRUE(xirr_http_fork("file:///etc/passwd",
                                   [&](const std::string& url) { failures.push_back(url); }));
        EXPECT_TRUE(failures.empty());
    }
    EXPECT_FALSE(file_exists(record));

    // Without an opener the request still returns true, and the failure path gets the address.
    {
        temp_dir empty;
        scoped_env path("PATH", empty.path());
        std::vector<std::string> failures;
        EXPECT_TRUE(
            xirr_http_fork("host/help", [&](const std::string& url) { failures.push_back(url); }));
        EXPECT_EQ(failures, std::vector<std::string>{"http://host/help"});
        EXPECT_FALSE(xirr_open_browser("http://host/help", nullptr));
    }

    EXPECT_NE(log.text().find("xirr_http_fork() - 'file:///etc/passwd'.\n"), std::string::npos);
    EXPECT_NE(log.text().find("xirr_http_fork() - 'host/help'.\n"), std::string::npos);
}
