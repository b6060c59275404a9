// The debug log under input a server controls: one message stays one line, the
// file cannot grow without bound, and "//debugfilename" names stay in the log folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "foundation/log.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

TEST(DebugLog, ControlBytesAreEscapedSoOneMessageIsOneLine) {
    log_capture log(1);
    const std::string hostile = "id\nrm -rf ~\r\x1b[31m\x01\t";
    XIRR_LOG(1, "uuid '%s'\n", hostile.c_str());
    XIRR_LOG(1, "%s", "no line end");
    XIRR_LOG(1, "two line ends\n\n");
    EXPECT_EQ(without_open_line(log.take()),
              "uuid 'id\\nrm -rf ~\\r\\x1b[31m\\x01\\x09'\nno line endtwo line ends\n\n");
}

TEST(DebugLog, LongMessagesAreWrittenWhole) {
    log_capture log(1);
    std::string big(5000, 'x');
    XIRR_LOG(1, "%s\n", big.c_str());
    EXPECT_EQ(without_open_line(log.take()), big + "\n");
}

TEST(DebugLog, FullLogMovesAsideOnceAndStartsAgain) {
    temp_dir dir;
    std::string path = dir / "capped.txt";
    xirr_client_set_debug_logfile_name(path.c_str());
    xirr_client_set_debug_log_max_bytes(100);
    int saved = xirr_debug_level;
    xirr_debug_level = 1;
    for (int i = 0; i < 32; ++i)
        XIRR_LOG(1, "line %02d .........\n", i);
    xirr_client_debug_logfile_close();
    xirr_client_set_debug_log_max_bytes(0);
    xirr_debug_level = saved;
    // Each line is 18 bytes: the cap is passed after every sixth line, so lines
    // 24..29 were moved aside last and 30, 31 began the fresh file.
    EXPECT_EQ(read_file(path), "line 30 .........\nline 31 .........\n");
    std::string old = read_file(path + ".old");
    EXPECT_EQ(old.size(), 6u * 18u);
    EXPECT_EQ(old.rfind("line 24", 0), 0u);
    EXPECT_FALSE(file_exists(path + ".old.old"));
}

TEST(DebugLog, DebugFileNamesArePlainNamesInTheLogFolder) {
    temp_dir home;
    const char* saved = std::getenv("XDG_STATE_HOME");
    std::string saved_value = saved ? saved : "";
    setenv("XDG_STATE_HOME", home.path().c_str(), 1);
    EXPECT_EQ(xirr_client_debug_logfile_path_for("mine.txt"), home / "Mirethorn/mine.txt");
    for (const char* refused : {"", ".", "..", "../x", "/etc/x", "a/b", "..\\x", "~/.bashrc"})
        EXPECT_EQ(xirr_client_debug_logfile_path_for(refused), "") << refused;
    EXPECT_EQ(xirr_client_debug_logfile_path_for(nullptr), "");
    if (saved)
        setenv("XDG_STATE_HOME", saved_value.c_str(), 1);
    else
        unsetenv("XDG_STATE_HOME");
}
