// Manifest lines, the names that may reach the disk, the saved manifest's
// format, the index and the exclude list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/file_manifest.h"
#include "net/soundpack_updater.h"
#include "sound/soundpack.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

namespace {

// One row per line to parse. result is 1 for an entry, 0 for a blank or comment line, and -1 for a
// syntax error; hash, size and name are checked only when result is 1.
struct line_case {
    const char* line;
    int result;
    const char* hash;
    int size;
    const char* name;
    const char* problem; // the first message for a syntax error
};

// The rows show leading blanks skipped and the name taken as the rest of the line, inner and
// trailing spaces kept ("x "). A size may carry '+' or '-' and stops at the first non-digit
// ("12ab" gives 12), while "-x" is refused. "012345678" is refused as too short, and "Abcdef0123"
// and "012345678g" are refused while "0123456789xyz" passes.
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
        // A capture per row, so each row's message is checked alone.
        log_capture log(1);
        mzu_manifest_entry e;
        // "downloaded data" is the source named in the message, as the expected "Syntax error in
        // downloaded data - " text shows.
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

// A manifest name lands on disk below the pack folder under `disk` (nullptr:
// refused); `sound` says whether a sound tag naming the row's text plays a
// file, the one at that text + ".ogg".
TEST(NetManifest, NamesOnDisk) {
    // name is a std::string so that the row with an embedded NUL keeps all three bytes.
    const struct {
        std::string name;
        const char* disk;
        bool sound;
    } cases[] = {
        {"a.ogg", "a.ogg", true},
        {"sounds/a b.ogg", "sounds/a b.ogg", true},
        {"x-y_z.OGG", "x-y_z.OGG", true},
        {"a/b/c", "a/b/c", true},
        {"...", "...", true},
        {"a..b/..c/d..", "a..b/..c/d..", true},
        {"caf\xc3\xa9 \x7f\xff~!$*?<>|'\"", "caf\xc3\xa9 \x7f\xff~!$*?<>|'\"", true},
        // One leading "/" is part of the address only; "." and empty components stay put.
        {"/etc/x.ogg", "etc/x.ogg", false},
        {"./x", "./x", true},
        {"a//x", "a//x", true},
        {"a/./b", "a/./b", true},
        // A name that ends on a folder is no file; its sound is the file "a/.ogg" and so on.
        {"a/", nullptr, true},
        {"a/.", nullptr, true},
        {".", nullptr, true},
        {"..", nullptr, true},
        {"a/..", nullptr, true},
        {"", nullptr, true},
        {"/", nullptr, false},
        {"//x", nullptr, false},
        {"/../x", nullptr, false},
        {"../x", nullptr, false},
        {"a/../../x", nullptr, false},
        {"a/../b", nullptr, false},
        {"C:\\x", nullptr, false},
        {"x\\..\\y", nullptr, false},
        {"a\\b", nullptr, false},
        {"a:b", nullptr, false},
        {"a\nb", nullptr, false},
        {"a\rb", nullptr, false},
        {"a\tb", nullptr, false},
        {"a\x1f", nullptr, false},
        {"\x1b[31m.ogg", nullptr, false},
        {std::string("a\0b", 3), nullptr, false},
    };
    for (const auto& c : cases) {
        // value_or turns a refusal into a marker that can be compared with the row's nullptr.
        std::optional<std::string> disk = mzu_disk_name(c.name);
        EXPECT_EQ(disk.value_or("(refused)"), c.disk ? c.disk : "(refused)") << c.name;
        EXPECT_EQ(xirr_sound_name_is_safe(c.name), c.sound) << c.name;
        // The sound plays the file the updater installs under the same name.
        if (c.name.empty() || c.name[0] != '/') {
            // This ties the two checks together: a sound name is accepted exactly when name +
            // ".ogg" gets a disk name. For example, "a/" itself is refused, yet "a/.ogg" lands on
            // disk, so its sound is true. Names with a leading '/' are left out, since url-style
            // slashes differ there.
            EXPECT_EQ(c.sound, mzu_disk_name(c.name + ".ogg").has_value()) << c.name;
        }
    }
}

// Reserved names are matched on the disk form, ignoring case and a leading "./" or "/". The
// folders tmp and custom cover everything below them, but only at the top of the pack: "a/tmp/x"
// and "tmpx" are not reserved.
TEST(NetManifest, ReservedNamesIgnoreCaseAndDots) {
    const std::vector<std::string> reserved = soundpack_reserved_names();
    const struct {
        const char* name;
        bool reserved;
    } cases[] = {
        {"download.lck", true},
        {"DOWNLOAD.LCK", true},
        {"/Update_Manifest.lst", true},
        {"update_exclude.lst", true},
        {"tmp", true},
        {"TMP/update.tmp", true},
        {"./tmp/update.tmp", true},
        {"tmp//x/y", true},
        {"Custom/hit.ogg", true},
        {"tmpx", false},
        {"tmp.ogg", false},
        {"a/tmp/x", false},
        {"customs/hit.ogg", false},
        {"download.lck.ogg", false},
        {"sounds/custom", false},
    };
    for (const auto& c : cases) {
        std::optional<std::string> disk = mzu_disk_name(c.name);
        // Every row must be a valid disk name first, because the reserved check takes the disk
        // form.
        ASSERT_TRUE(disk) << c.name;
        EXPECT_EQ(mzu_is_reserved_name(*disk, reserved), c.reserved) << c.name;
    }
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
    // Three entries: the comment, the empty line and "bad line" are not counted, and the last line
    // is read without a final line feed.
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
    // remove reports whether the name was present, so a second removal gives false.
    EXPECT_TRUE(m.remove("no final line feed"));
    EXPECT_FALSE(m.remove("no final line feed"));
    ASSERT_TRUE(m.save_file(path.c_str()));
    // Rebuilds a saved row: the hash, then the size right-aligned in 10 columns, then the name.
    // 1234 has four digits, so it gets six spaces of padding, as the check below the lambda shows.
    auto row = [](const std::string& hash, int size, const std::string& name) {
        std::string digits = std::to_string(size);
        return hash + " " + std::string(10 - digits.size(), ' ') + digits + " " + name + "\n";
    };
    // The saved file begins with four comment lines and a blank line. new.ogg leads because it was
    // added last; the updated dir/second.ogg keeps its place after first name.ogg.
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
    // The 10-character hash saved with a warning loads back, and short.ogg, as the newest entry,
    // comes first.
    EXPECT_EQ(back.load_file(path.c_str()), 4);
    EXPECT_EQ(back.entries().front().name, "short.ogg");

    // Saving into a folder that does not exist fails with false and a logged error, while the
    // manifest in memory is kept.
    EXPECT_FALSE(m.save_file((dir / "no/such/folder/m.lst").c_str()));
    EXPECT_NE(log.take().find("Error in mzu_file_manifest::save_file() - unable to save file '" +
                              (dir / "no/such/folder/m.lst") + "'.\n"),
              std::string::npos);
    // A missing file loads as -1, not 0.
    EXPECT_EQ(back.load_file((dir / "absent").c_str()), -1);

    // After 1000 insertions every name is still found with its own size, so lookup agrees with the
    // list as it grows.
    mzu_file_manifest many;
    for (int i = 0; i < 1000; ++i)
        many.set("f" + std::to_string(i), "0123456789", i);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(many.find("f" + std::to_string(i))->size, i);
}

// A missing file gives false. Lines are trimmed of leading blanks and a CR before the line feed,
// while inner spaces are kept. Comments and empty lines are dropped, and a last line without a
// line feed still counts.
TEST(NetManifest, ExcludeList) {
    temp_dir dir;
    std::vector<std::string> names;
    EXPECT_FALSE(mzu_load_exclude_list((dir / "none").c_str(), &names));
    write_file(dir / "x", "# mine\n  \tsounds/keep me.ogg\n\n#x\nother.ogg\r\nlast.ogg");
    EXPECT_TRUE(mzu_load_exclude_list((dir / "x").c_str(), &names));
    EXPECT_EQ(names, (std::vector<std::string>{"sounds/keep me.ogg", "other.ogg", "last.ogg"}));
}

} // namespace
