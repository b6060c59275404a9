// Manifest lines, the name check, the saved manifest's format, the index and
// the exclude list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/file_manifest.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

namespace {

struct line_case {
    const char* line;
    int result;
    const char* hash;
    int size;
    const char* name;
    const char* problem; // the first message for a syntax error
};

TEST(NetManifest, LineSyntax) {
    const line_case cases[] = {
        {"0123456789abcdef 1234 sounds/a b.ogg", 1, "0123456789abcdef", 1234, "sounds/a b.ogg",
         nullptr},
        {" \t0123456789 +5 \t  x ", 1, "0123456789", 5, "x ", nullptr},
        {"0123456789xyz 12ab name", 1, "0123456789xyz", 12, "name", nullptr},
        {"0123456789 -5 y", 1, "0123456789", -5, "y", nullptr},
        {"", 0, "", 0, "", nullptr},
        {" \t ", 0, "", 0, "", nullptr},
        {"  # 0123456789 5 x", 0, "", 0, "", nullptr},
        {"Abcdef0123 5 x", -1, "", 0, "", "bad or missing hash field for line:"},
        {"0123456789ABCDEF 5 x", 1, "0123456789ABCDEF", 5, "x", nullptr},
        {"012345678 5 x", -1, "", 0, "", "bad or missing hash field for line:"},
        {"012345678g 5 x", -1, "", 0, "", "bad or missing hash field for line:"},
        {"0123456789 x y", -1, "", 0, "", "bad or missing file size for line:"},
        {"0123456789 -x y", -1, "", 0, "", "bad or missing file size for line:"},
        {"0123456789", -1, "", 0, "", "bad or missing file size for line:"},
        {"0123456789 5", -1, "", 0, "", "missing file name for line:"},
        {"0123456789 5  \t", -1, "", 0, "", "missing file name for line:"},
    };
    for (const line_case& c : cases) {
        SCOPED_TRACE(c.line);
        log_capture log(1);
        mzu_manifest_entry e;
        EXPECT_EQ(mzu_parse_manifest_line(c.line, "downloaded data", &e), c.result);
        if (c.result == 1) {
            EXPECT_EQ(e.hash, c.hash);
            EXPECT_EQ(e.size, c.size);
            EXPECT_EQ(e.name, c.name);
        }
        std::string text = without_open_line(log.take());
        if (c.problem)
            EXPECT_EQ(text, std::string("Syntax error in downloaded data - ") + c.problem + "\n" +
                                xirr_escape_log_text(c.line) + "\n");
        else
            EXPECT_EQ(text, "");
    }
}

TEST(NetManifest, PlainNames) {
    for (const char* safe : {"a.ogg", "sounds/a b.ogg", "x-y_z.OGG", "a/b/c", "...", "a..b"})
        EXPECT_TRUE(mzu_safe_file_name(safe)) << safe;
    for (const char* unsafe :
         {"", "../x", "/etc/x", "a/../../x", "C:\\x", "x\\..\\y", ".", "..", "a//b", "a/", "a/./b",
          "a\nb", "a\rb", "caf\xc3\xa9", "a:b", "~x", "a\tb"})
        EXPECT_FALSE(mzu_safe_file_name(unsafe)) << unsafe;
}

TEST(NetManifest, SaveFormatLoadOrderAndIndex) {
    temp_dir dir;
    std::string path = dir / "m.lst";
    write_file(path, "# comment\n\n0123456789abcdef0123 1234 first name.ogg\n"
                     "bad line\n"
                     "abcdefabcdefabcdefab 7 dir/second.ogg\n"
                     "0000000000 99 no final line feed");
    log_capture log(1);
    mzu_file_manifest m;
    EXPECT_EQ(m.load_file(path.c_str()), 3);
    ASSERT_NE(m.find("first name.ogg"), nullptr);
    EXPECT_EQ(m.find("first name.ogg")->size, 1234);
    EXPECT_EQ(m.find("no final line feed")->hash, "0000000000");
    EXPECT_EQ(m.find("missing"), nullptr);
    EXPECT_NE(
        log.take().find("Syntax error in file manifest - bad or missing hash field for line:\n"
                        "bad line\n"),
        std::string::npos);

    // Updated in place; a new name goes to the front.
    m.set("dir/second.ogg", "abcdefabcdefabcdefab", 8);
    m.set("new.ogg", "ffffffffffffffffffffffff", 1234567890);
    EXPECT_TRUE(m.remove("no final line feed"));
    EXPECT_FALSE(m.remove("no final line feed"));
    ASSERT_TRUE(m.save_file(path.c_str()));
    auto row = [](const std::string& hash, int size, const std::string& name) {
        std::string digits = std::to_string(size);
        return hash + " " + std::string(10 - digits.size(), ' ') + digits + " " + name + "\n";
    };
    EXPECT_EQ(read_file(path), "# This is an automatically generated file - do not modify\n"
                               "# It contains a list of the files currently managed by the\n"
                               "# updater.  Changing or deleting it may cause your next\n"
                               "# update to download far more things than it needs.\n"
                               "\n" +
                                   row("ffffffffffffffffffffffff", 1234567890, "new.ogg") +
                                   row("0123456789abcdef0123", 1234, "first name.ogg") +
                                   row("abcdefabcdefabcdefab", 8, "dir/second.ogg"));
    EXPECT_EQ(row("0123456789abcdef0123", 1234, "x"), "0123456789abcdef0123       1234 x\n");

    // A short hash is written anyway, after the warning.
    m.set("short.ogg", "0123456789", 1);
    ASSERT_TRUE(m.save_file(path.c_str()));
    EXPECT_NE(log.take().find("Error in mzu_file_manifest::save_file(), file 'short.ogg' had short "
                              "hash len of 10.\n\n"),
              std::string::npos);
    mzu_file_manifest back;
    EXPECT_EQ(back.load_file(path.c_str()), 4);
    EXPECT_EQ(back.entries().front().name, "short.ogg");

    EXPECT_FALSE(m.save_file((dir / "no/such/folder/m.lst").c_str()));
    EXPECT_NE(log.take().find("Error in mzu_file_manifest::save_file() - unable to save file '" +
                              (dir / "no/such/folder/m.lst") + "'.\n"),
              std::string::npos);
    EXPECT_EQ(back.load_file((dir / "absent").c_str()), -1);

    mzu_file_manifest many;
    for (int i = 0; i < 1000; ++i)
        many.set("f" + std::to_string(i), "0123456789", i);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(many.find("f" + std::to_string(i))->size, i);
}

TEST(NetManifest, ExcludeList) {
    temp_dir dir;
    std::vector<std::string> names;
    EXPECT_FALSE(mzu_load_exclude_list((dir / "none").c_str(), &names));
    write_file(dir / "x", "# mine\n  \tsounds/keep me.ogg\n\n#x\nother.ogg\r\nlast.ogg");
    EXPECT_TRUE(mzu_load_exclude_list((dir / "x").c_str(), &names));
    EXPECT_EQ(names, (std::vector<std::string>{"sounds/keep me.ogg", "other.ogg", "last.ogg"}));
}

} // namespace
