// Log, directories, random numbers and the text helpers.
#include "foundation/directories.h"
#include "foundation/log.h"
#include "foundation/platform_paths.h"
#include "foundation/random.h"
#include "foundation/text.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool is_dir(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

// Expected draws computed with a separate script from the generator's formula.
TEST(Random, FirstDrawsAfterResetAndMix) {
    xirr_random r;
    const uint32_t after_reset[] = {3206204568u, 3917071026u, 1524314850u, 749932902u, 2635352178u};
    for (uint32_t expected : after_reset)
        EXPECT_EQ(r.draw(), expected);

    r.reset();
    r.mix(12345);
    const uint32_t after_mix[] = {3215067380u, 2108199593u, 2102679733u, 75982663u, 2156128630u};
    for (uint32_t expected : after_mix)
        EXPECT_EQ(r.draw(), expected);

    r.reset();
    EXPECT_EQ(r.uniform(100), 79);
    EXPECT_EQ(r.uniform(100), 76);
    EXPECT_EQ(r.uniform(100), 19);
}

TEST(Random, LockstepRestoreAndReal) {
    xirr_random a, b;
    a.mix(777);
    b.mix(777);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(a.draw(), b.draw());
    // restore goes back to the state saved at reset, not to the mixed one.
    a.restore();
    xirr_random fresh;
    EXPECT_EQ(a.draw(), fresh.draw());
    for (int i = 0; i < 1000; ++i) {
        double x = a.real();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
    }
}

TEST(Directories, RecursiveMkdirSeparatorsAndLastComponent) {
    temp_dir t;
    std::string base = t.path() + "/";
    EXPECT_EQ(xirr_recursive_mkdir((base + "a\\b/c/").c_str(), 0700, nullptr), 1);
    EXPECT_TRUE(is_dir(base + "a/b/c"));

    EXPECT_EQ(xirr_recursive_mkdir((base + "x/y/z").c_str(), 0700, nullptr), 1);
    EXPECT_TRUE(is_dir(base + "x/y"));
    EXPECT_FALSE(file_exists(base + "x/y/z"));

    EXPECT_EQ(xirr_recursive_mkdir((base + "d//e/").c_str(), 0700, nullptr), 1);
    EXPECT_TRUE(is_dir(base + "d/e"));

    EXPECT_EQ(xirr_recursive_mkdir(nullptr, 0700, nullptr), 0);
}

TEST(Directories, NetworkPrefixIsNotCreated) {
    // "//server/share/" keeps "//server/" as prefix; a path ending inside the
    // server name fails.
    std::string error;
    EXPECT_EQ(xirr_recursive_mkdir("//server", 0700, &error), 0);
    EXPECT_EQ(error, "//server");
}

TEST(Directories, WriteableCheckLeavesNoProbeAndFailsWhenUnwritable) {
    temp_dir t;
    std::string dir = t.path() + "/cfg";
    EXPECT_EQ(xirr_create_and_check_writeable_directory(dir.c_str(), 0700, nullptr), 1);
    EXPECT_TRUE(is_dir(dir));
    EXPECT_FALSE(file_exists(dir + "/xx-rw-test.qqq"));

    // A path under a plain file cannot be created.
    write_file(t.path() + "/plain", "x");
    std::string error;
    EXPECT_EQ(
        xirr_create_and_check_writeable_directory((t.path() + "/plain/sub").c_str(), 0700, &error),
        0);
    EXPECT_EQ(error, t.path() + "/plain"); // the component that failed
}

TEST(Directories, ApplicationDataFolderOrder) {
    scoped_env appdata("APPDATA", "/data/app");
    scoped_env xdg("XDG_CONFIG_HOME", "/xdg");
    scoped_env home("HOME", "/home/p");
    EXPECT_EQ(xirr_application_data_folder(), "/data/app");
    setenv("APPDATA", "", 1);
    EXPECT_EQ(xirr_application_data_folder(), "/xdg");
    setenv("XDG_CONFIG_HOME", "relative", 1);
    EXPECT_EQ(xirr_application_data_folder(), "/home/p/.config");
    unsetenv("HOME");
    EXPECT_EQ(xirr_application_data_folder(), "");
}

TEST(DebugLog, FallsBackToTheNextUsableFolder) {
    temp_dir t;
    write_file(t.path() + "/not-a-dir", "x");
    scoped_env state("XDG_STATE_HOME", t.path() + "/not-a-dir");
    scoped_env tmp("TMPDIR", t.path() + "/tmp");
    mkdir((t.path() + "/tmp").c_str(), 0700);

    xirr_client_set_autoopen_debug_logfile_name("mirethorn_vexor.txt");
    xirr_client_log("hello %d\n", 7);
    ASSERT_TRUE(xirr_client_debug_logfile_is_open());
    EXPECT_EQ(std::string(xirr_client_debug_logfile_name()), t.path() + "/tmp/mirethorn_vexor.txt");
    xirr_client_debug_logfile_close();
    EXPECT_EQ(read_file(t.path() + "/tmp/mirethorn_vexor.txt"), "hello 7\n");
}

TEST(DebugLog, SharedFolderOpenRefusesLinksAndOthersFiles) {
    temp_dir t;
    write_file(t.path() + "/target", "");
    ASSERT_EQ(symlink((t.path() + "/target").c_str(), (t.path() + "/link").c_str()), 0);
    EXPECT_EQ(xirr_open_private_append(t.path() + "/link"), nullptr);
    EXPECT_EQ(read_file(t.path() + "/target"), "");

    FILE* f = xirr_open_private_append(t.path() + "/new.txt");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    struct stat st;
    ASSERT_EQ(stat((t.path() + "/new.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    if (geteuid() == 0) { // only root can hand a file to someone else
        write_file(t.path() + "/theirs.txt", "");
        ASSERT_EQ(chown((t.path() + "/theirs.txt").c_str(), 65534, 65534), 0);
        EXPECT_EQ(xirr_open_private_append(t.path() + "/theirs.txt"), nullptr);
    }
}

TEST(DebugLog, LogChannelWritesVerboseAtThreeAndEveryOtherCategoryAtOne) {
    struct row {
        int category;
        int level;
        bool written;
    };
    const row rows[] = {
        {LOG_CONSTRUCTION, 0, false},
        {LOG_CONSTRUCTION, 1, true},
        {LOG_CONSTRUCTION, 2, true},
        {LOG_CONTENT | LOG_DECLARATION, 1, true},
        {LOG_VERBOSE, 2, false},
        {LOG_VERBOSE, 3, true},
        {LOG_VERBOSE | LOG_FAILURE, 2, false}, // the verbose bit decides
        {LOG_VERBOSE | LOG_FAILURE, 3, true},
        {0x200, 1, true}, // a bit without a name is a category too
        {0, 3, false},    // no category bit at all
    };
    for (const row& r : rows) {
        SCOPED_TRACE("category " + std::to_string(r.category) + ", level " +
                     std::to_string(r.level));
        log_capture log(r.level);
        log_channel("message", r.category);
        EXPECT_EQ(without_open_line(log.take()), r.written ? "message\n" : "");
    }
}

TEST(TextHelpers, WordMatching) {
    struct row {
        const char* fn;
        const char* text;
        const char* keyword;
        int n;
        bool matches;
    };
    const row rows[] = {
        {"word", "Connect now", "connect", 0, true},
        {"word", "connected", "connect", 0, false},
        {"word", "", "connect", 0, false},
        {"prefix", "co", "connect", 0, true},
        {"prefix", "CONNECT", "connect", 0, true},
        {"prefix", "connects", "connect", 0, false},
        {"prefix", "x", "connect", 0, false},
        {"abbrev", "//deb", "//debuglevel", 5, true},
        {"abbrev", "//de", "//debuglevel", 5, false},
        {"abbrev", "//c", "//commands", 3, true},
        {"abbrev", "//qui", "//quit", 6, false},
        {"abbrev", "//quit", "//quit", 6, true},
        {"abbrev", "l", "login", 0, true},
        {"list", "east", "north east south", 0, true},
        {"list", "EAST now", "north east south", 0, true},
        {"list", "ea", "north east south", 0, false},
    };
    for (const row& r : rows) {
        int got = 0;
        if (!std::strcmp(r.fn, "word")) got = match_word(r.text, r.keyword);
        if (!std::strcmp(r.fn, "prefix")) got = match_prefix(r.text, r.keyword);
        if (!std::strcmp(r.fn, "abbrev")) got = match_abbrev(r.text, r.keyword, r.n);
        if (!std::strcmp(r.fn, "list")) got = match_word_in_list(r.text, r.keyword);
        EXPECT_EQ(got > 0, r.matches) << r.fn << " '" << r.text << "' vs '" << r.keyword << "'";
    }
    EXPECT_EQ(match_word(nullptr, "x"), 0);
    EXPECT_EQ(match_abbrev("x", nullptr, 1), 0);
}

TEST(TextHelpers, NextArgAndParseInt) {
    EXPECT_STREQ(next_arg("look  at   sign"), "at   sign");
    EXPECT_EQ(next_arg("look"), nullptr);
    EXPECT_EQ(next_arg("  look   "), nullptr);
    EXPECT_EQ(next_arg(nullptr), nullptr);

    struct row {
        const char* text;
        int result;
        int value;
    };
    // Values outside int are refused, not wrapped.
    const row rows[] = {{"-12abc", 1, -12},
                        {"+7", 1, 7},
                        {"42", 1, 42},
                        {"x1", 0, 0},
                        {"-x", 0, 0},
                        {"", 0, 0},
                        {"2147483647", 1, 2147483647},
                        {"-2147483648", 1, -2147483647 - 1},
                        {"2147483648", 0, 0},
                        {"4294967306", 0, 0},
                        {"-99999999999999999999", 0, 0}};
    for (const row& r : rows) {
        int value = 0;
        EXPECT_EQ(parse_int(r.text, &value), r.result) << r.text;
        if (r.result) {
            EXPECT_EQ(value, r.value) << r.text;
        }
    }
    EXPECT_EQ(parse_int(nullptr, nullptr), 0);
}

TEST(TextHelpers, BoundedTextLimits) {
    bounded_text t;
    std::string big(7000, 'a');
    t.append(big.c_str());
    EXPECT_EQ(t.length(), 5999);
    EXPECT_TRUE(t.is_full());
    t.append_char('b');
    EXPECT_EQ(t.length(), 5999);

    t.assign(nullptr);
    EXPECT_STREQ(t.c_str(), "(null)");
    t.assign_line("first\nsecond");
    EXPECT_STREQ(t.c_str(), "first");
    t.clear();
    t.append_word("one two");
    EXPECT_STREQ(t.c_str(), "one");
    t.assign(std::string(5998, 'x').c_str());
    EXPECT_FALSE(t.is_full());
    t.append_char('y');
    EXPECT_TRUE(t.is_full());
}

TEST(TextHelpers, SafeStrcpy) {
    char dest[8];
    EXPECT_EQ(safe_strcpy(dest, "0123456789", 8), 0);
    EXPECT_STREQ(dest, "0123456");
    EXPECT_EQ(safe_strcpy(dest, "short", 8), 1);
    EXPECT_STREQ(dest, "short");
    EXPECT_EQ(safe_strcpy(dest, nullptr, 8), 0);
    EXPECT_STREQ(dest, "");
    EXPECT_EQ(safe_strcpy(nullptr, "x", 8), 0);
    EXPECT_EQ(safe_strcpy(dest, "x", 0), 0);

    char* owned = xirr_strdup("abc");
    EXPECT_STREQ(owned, "abc");
    xirr_strfree(&owned);
    EXPECT_EQ(owned, nullptr);
    xirr_strfree(&owned);
}

TEST(TextHelpers, FgetLineCarriageReturnAndOverflow) {
    temp_dir t;
    std::string path = t.path() + "/lines.txt";
    write_file(path, "abc\r\n0123456789\nlast");
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buffer[8];
    EXPECT_EQ(fget_line(f, buffer, 8), 4);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(fget_line(f, buffer, 8), 8); // overflow: 7 characters, rest stays
    EXPECT_STREQ(buffer, "0123456");
    EXPECT_EQ(fget_line(f, buffer, 8), 4);
    EXPECT_STREQ(buffer, "789");
    EXPECT_EQ(fget_line(f, buffer, 8), 5);
    EXPECT_STREQ(buffer, "last");
    EXPECT_EQ(fget_line(f, buffer, 8), 0);
    std::fclose(f);
}

TEST(TextHelpers, DecodeUtf8Sequence) {
    struct row {
        const char* bytes;
        unsigned int code;
        int advance;
    };
    const row rows[] = {
        {"A", 'A', 1},
        {"\xC3\xA9", 0xE9, 2},
        {"\xC3\x41", 3, 1},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\x80", 0, 1},
        {"\xBF", 0x3F, 1},
        {"\xF8", '.', 1},
        {"\xFF", '.', 1},
    };
    for (const row& r : rows) {
        unsigned int code = 12345;
        const char* next = decode_utf8_sequence(r.bytes, &code);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(code, r.code) << std::hex << int(static_cast<unsigned char>(r.bytes[0]));
        EXPECT_EQ(next - r.bytes, r.advance);
    }
    unsigned int code;
    EXPECT_EQ(decode_utf8_sequence("", &code), nullptr);
}
