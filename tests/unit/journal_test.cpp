// The session journal without a window: the file format written and read back,
// damaged tails, the recorder's files (where, when flushed, at a login, at the
// size limit, within the budget), password lines, and the text export.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "config/vx_config.h"
#include "foundation/directories.h"
#include "journal/journal_budget.h"
#include "journal/journal_export.h"
#include "journal/journal_player.h"
#include "journal/journal_reader.h"
#include "journal/journal_recorder.h"
#include "journal/journal_writer.h"
#include "link/session.h"
#include "tests/support/recording_session_view.h"
#include "tests/support/test_support.h"

namespace {

// One record as read back, with the payload copied into a string so records compare by value;
// equality covers the type, the time and the payload.
struct read_record {
    journal_record_type type;
    uint32_t ms;
    std::string payload;
    bool operator==(const read_record& o) const {
        return type == o.type && ms == o.ms && payload == o.payload;
    }
};

// result is the reader's answer that ended the loop, and offset is where the reader stood then.
struct read_back {
    std::vector<read_record> records;
    journal_read_result result;
    size_t offset;
};

// Reads records until next returns anything but record, so a torn or corrupt file still yields
// every record before the stop.
read_back read_all(const std::string& bytes) {
    read_back r;
    journal_reader reader(bytes.data(), bytes.size());
    journal_record rec;
    // Builds the payload from an explicit length so embedded zero bytes survive the copy.
    while ((r.result = reader.next(rec)) == journal_read_result::record)
        r.records.push_back({rec.type, rec.ms, std::string(rec.payload, rec.length)});
    r.offset = reader.offset();
    return r;
}

// The samples cover zero bytes inside a payload (the lengths 18 and 43 are given explicitly), an
// empty password payload, and a time of 70000 ms, which does not fit in 16 bits.
const std::vector<read_record>& sample_records() {
    static const std::vector<read_record> records = {
        {journal_record_type::connection_start, 0, "localhost:3102"},
        {journal_record_type::server_bytes, 5, std::string("By what name?\xff\xfb\x01\0x", 18)},
        {journal_record_type::player_line, 900, "\x01look"},
        {journal_record_type::password_line, 1200, ""},
        {journal_record_type::server_bytes, 70000, ";slogin;Ayla;elogin;\r\n"},
        {journal_record_type::connection_end, 70001,
         std::string("localhost:3102\0Connection closed by server.", 43)},
    };
    return records;
}

// The same samples appended after a header with start time 1700000000123 ms. The writer test must
// produce exactly these bytes.
std::string sample_file() {
    std::string bytes = journal_header(1700000000123);
    for (const read_record& r : sample_records())
        journal_append_record(bytes, r.type, r.ms, r.payload.data(), uint32_t(r.payload.size()));
    return bytes;
}

// Where each sample record starts in sample_file().
std::vector<size_t> record_offsets() {
    // Each record takes its head, its payload and its tail. The final push is the end of the last
    // record, which is the file size, so the vector has one more entry than there are records.
    std::vector<size_t> at;
    size_t offset = journal_format::header_size;
    for (const read_record& r : sample_records()) {
        at.push_back(offset);
        offset +=
            journal_format::record_head_size + r.payload.size() + journal_format::record_tail_size;
    }
    at.push_back(offset);
    return at;
}

// The writer lives in its own scope, so its destructor has closed the file before the file is read
// back.
TEST(JournalFormat, WrittenThroughTheWriterReadsBackExactly) {
    temp_dir t;
    const std::string path = t / "a.vxj";
    {
        journal_writer w;
        ASSERT_TRUE(w.open(path, 1700000000123));
        for (const read_record& r : sample_records())
            w.append(r.type, r.ms, r.payload.data(), uint32_t(r.payload.size()));
    }
    const std::string bytes = read_file(path);
    EXPECT_EQ(bytes, sample_file());
    journal_reader reader(bytes.data(), bytes.size());
    EXPECT_EQ(reader.header_result(), journal_read_result::record);
    EXPECT_EQ(reader.start_ms(), 1700000000123);
    read_back r = read_all(bytes);
    EXPECT_EQ(r.result, journal_read_result::end);
    EXPECT_TRUE(r.records == sample_records());
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // 0600 means read and write for the owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A writer never takes over a file that is there already.
    journal_writer again;
    // Opening a path that already exists fails, so an existing journal is never overwritten.
    EXPECT_FALSE(again.open(path, 0));
}

TEST(JournalFormat, DamagedTailsStopReadingAtTheLastSoundRecord) {
    const std::string good = sample_file();
    const std::vector<size_t> at = record_offsets();
    // The second-to-last entry of at is the start of the final record, because the last entry is
    // the end of the file.
    const size_t last = at[at.size() - 2];
    const size_t n = sample_records().size();
    // Toggles one bit in a copy, so each case damages exactly one byte and keeps the file length.
    auto flipped = [&](size_t offset) {
        std::string b = good;
        b[offset] = char(b[offset] ^ 0x40);
        return b;
    };
    struct damage_case {
        const char* name;
        std::string bytes;
        journal_read_result result;
        size_t records; // read before the stop
        size_t offset;  // where reading stopped
    };
    // A file that simply ends early, or is followed or overwritten by zeros, reads as torn and
    // stops at the last sound record. Damage with more data after it (a middle record, the type at
    // byte 4, the length at byte 3, trailing garbage) reads as corrupt. The header cases report
    // foreign for other content or a flipped byte 8, and torn for fewer header bytes than needed.
    std::vector<damage_case> cases = {
        {"whole", good, journal_read_result::end, n, good.size()},
        {"last record cut in its length", good.substr(0, last + 2), journal_read_result::torn,
         n - 1, last},
        {"last record cut in its payload", good.substr(0, last + 12), journal_read_result::torn,
         n - 1, last},
        {"last record without its checksum", good.substr(0, good.size() - 1),
         journal_read_result::torn, n - 1, last},
        {"zeros after the last record", good + std::string(4096, '\0'), journal_read_result::torn,
         n, good.size()},
        {"zeros over the last record", good.substr(0, last) + std::string(good.size() - last, '\0'),
         journal_read_result::torn, n - 1, last},
        {"a byte of the last record flipped", flipped(last + 12), journal_read_result::torn, n - 1,
         last},
        {"a byte of a middle record flipped", flipped(at[2] + 10), journal_read_result::corrupt, 2,
         at[2]},
        {"an unknown record type", flipped(at[1] + 4), journal_read_result::corrupt, 1, at[1]},
        {"a length past the limit", flipped(at[1] + 3), journal_read_result::corrupt, 1, at[1]},
        {"garbage after the last record", good + std::string("\x07\x00\x00\x00\x09garbage!", 13),
         journal_read_result::corrupt, n, good.size()},
        {"header cut short", good.substr(0, 10), journal_read_result::torn, 0, 0},
        {"header only", good.substr(0, journal_format::header_size), journal_read_result::end, 0,
         size_t(journal_format::header_size)},
        {"another file", "<?xml version=\"1.0\"?>\n<single_config>", journal_read_result::foreign,
         0, 0},
        {"a later version", flipped(8), journal_read_result::foreign, 0, 0},
        {"empty: killed before its header", "", journal_read_result::torn, 0, 0},
    };
    // Cut at every offset inside the records: never more than the whole records before the cut.
    for (size_t cut = journal_format::header_size + 1; cut < good.size(); ++cut) {
        // whole counts the records that end at or before the cut. For example, a cut at at[1] + 5
        // gives whole = 1.
        size_t whole = 0;
        while (whole < n && at[whole + 1] <= cut)
            ++whole;
        // Cuts that land exactly on a record boundary are skipped, since this loop checks only
        // torn results.
        if (at[whole] == cut) continue;
        read_back r = read_all(good.substr(0, cut));
        EXPECT_EQ(r.records.size(), whole) << "cut at " << cut;
        EXPECT_EQ(r.result, journal_read_result::torn) << "cut at " << cut;
    }
    // Every damaged file must still give back the records before its stop unchanged, and report
    // the stop offset.
    for (const damage_case& c : cases) {
        read_back r = read_all(c.bytes);
        EXPECT_EQ(int(r.result), int(c.result)) << c.name;
        ASSERT_EQ(r.records.size(), c.records) << c.name;
        for (size_t i = 0; i < c.records; ++i)
            EXPECT_TRUE(r.records[i] == sample_records()[i]) << c.name << " record " << i;
        EXPECT_EQ(r.offset, c.offset) << c.name;
    }
    // journal_problem joins the file name, a text for the result, and the offset into one message.
    EXPECT_EQ(journal_problem("j.vxj", journal_read_result::corrupt, 77),
              "j.vxj: damaged journal record at offset 77");
}

// A clock the test moves by hand.
struct fake_clocks {
    // steady starts at 1000 and wall at 1700000000000. The static functions take the context
    // pointer that set_clocks is given, here &clocks_, and read the fields the test moves.
    int64_t steady = 1000;
    int64_t wall = 1700000000000;
    static int64_t steady_ms(void* d) { return static_cast<fake_clocks*>(d)->steady; }
    static int64_t wall_ms(void* d) { return static_cast<fake_clocks*>(d)->wall; }
};

// Each test gets its own temp root. The constructor configures the recorder before installing the
// fake clocks.
class recorder_test : public ::testing::Test {
  protected:
    recorder_test() {
        settings_.root = dir_ / "journal";
        recorder_.configure(settings_);
        recorder_.set_clocks(fake_clocks::steady_ms, fake_clocks::wall_ms, &clocks_);
    }
    std::vector<journal_file_info> files() { return list_journal_files(settings_.root); }
    read_back file(const std::string& path) { return read_all(read_file(path)); }
    // Sends one piece and then marks it done, the pair the recorder sees for each arrival of
    // server bytes.
    void piece(const std::string& bytes) {
        recorder_.server_piece(bytes.data(), int(bytes.size()));
        recorder_.server_piece_done();
    }

    temp_dir dir_;
    journal_settings settings_;
    fake_clocks clocks_;
    journal_recorder recorder_;
};

// Before the login, the file sits under the host's folder: "/localhost/" is 11 characters after
// the root.
TEST_F(recorder_test, ALoginStartsAPrivateFileUnderTheCharacter) {
    recorder_.connection_started("localhost:3102");
    const std::string before_login = recorder_.current_path();
    EXPECT_EQ(before_login.substr(0, settings_.root.size() + 11), settings_.root + "/localhost/");
    piece("By what name are you known? ");
    clocks_.steady += 1500;
    const std::string login = "Welcome.\n;slogin;Ayla;elogin;You stand in a hall.\n";
    recorder_.server_piece(login.data(), int(login.size()));
    // character is called after the login piece began, so that piece ends up in both files: in the
    // first at 1500 ms, and as the first bytes of the character file at 0 ms.
    recorder_.character("Ayla"); // the session, amid the piece
    recorder_.server_piece_done();
    clocks_.steady += 250;
    piece("A rat arrives.\n");
    recorder_.connection_ended("Connection closed by server.");
    EXPECT_EQ(recorder_.current_path(), "");

    std::vector<journal_file_info> all = files();
    ASSERT_EQ(all.size(), 2u);
    // The listing order is not relied on here, so the character file is picked by its path.
    const std::string character_file =
        all[0].path.find("/Ayla/") != std::string::npos ? all[0].path : all[1].path;
    // Named by the local date and time of the login.
    const time_t login_time = time_t(clocks_.wall / 1000);
    tm local{};
    localtime_r(&login_time, &local);
    char name[40];
    strftime(name, sizeof name, "/Ayla/%Y-%m-%d_%H-%M-%S.vxj", &local);
    EXPECT_EQ(character_file.substr(settings_.root.size()), name);
    read_back first = file(before_login);
    ASSERT_EQ(first.records.size(), 3u);
    EXPECT_EQ(first.records[0].type, journal_record_type::connection_start);
    EXPECT_EQ(first.records[0].payload, "localhost:3102");
    EXPECT_EQ(first.records[2].payload, login);
    EXPECT_EQ(first.records[2].ms, 1500u);
    read_back second = file(character_file);
    EXPECT_EQ(second.result, journal_read_result::end);
    // The character file restarts its times at the login, so the later piece and the connection
    // end are at 250 ms. The end payload is the host, a zero byte, and the message.
    std::vector<read_record> expected = {
        {journal_record_type::continued, 0, "localhost:3102"},
        {journal_record_type::character, 0, "Ayla"},
        {journal_record_type::server_bytes, 0, login},
        {journal_record_type::server_bytes, 250, "A rat arrives.\n"},
        {journal_record_type::connection_end, 250,
         std::string("localhost:3102\0Connection closed by server.", 43)},
    };
    EXPECT_TRUE(second.records == expected);
    struct stat st;
    ASSERT_EQ(stat((settings_.root + "/Ayla").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(character_file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A tick before flush_after_ms has passed writes nothing beyond the header and the start record;
// wait_written makes the check wait for any write already begun.
TEST_F(recorder_test, DataReachesTheDiskWithinTheFlushDelay) {
    recorder_.connection_started("localhost:3102");
    const std::string path = recorder_.current_path();
    const size_t header_and_start = read_file(path).size();
    piece("You see a rat.\n");
    recorder_.tick();
    recorder_.wait_written();
    EXPECT_EQ(read_file(path).size(), header_and_start) << "written at once";
    // Once flush_after_ms has passed on the steady clock, the next tick writes the waiting piece.
    clocks_.steady += settings_.flush_after_ms;
    recorder_.tick();
    recorder_.wait_written();
    read_back r = file(path);
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(r.records[1].payload, "You see a rat.\n");
    // An orderly end writes what waits at once.
    piece("The rat flees.\n");
    // shutdown writes the pending piece without waiting for a tick.
    recorder_.shutdown();
    EXPECT_EQ(file(path).records.size(), 3u);
}

// With a 4096-byte limit and ten 1000-byte pieces, the files split several times. Each file must
// stay below the limit plus 1100 bytes, which is one piece and its overhead.
TEST_F(recorder_test, FilesAreCutAtTheSizeLimitAndCarryTheCharacter) {
    settings_.file_limit_bytes = 4096;
    recorder_.configure(settings_);
    recorder_.connection_started("localhost:3102");
    recorder_.character("Ayla");
    // 1000 bytes per piece means about four pieces fit before each cut.
    const std::string line(1000, 'x');
    for (int i = 0; i < 10; ++i) {
        // The wall clock moves a second per piece, so each new file gets a different second in its
        // name.
        clocks_.wall += 1000;
        piece(line);
    }
    recorder_.shutdown();
    std::vector<journal_file_info> all = files();
    // The first file before the login, then the character's files of at most
    // the limit plus one piece.
    ASSERT_GE(all.size(), 4u);
    size_t pieces = 0;
    for (const journal_file_info& f : all) {
        EXPECT_LT(f.size, settings_.file_limit_bytes + 1100) << f.path;
        read_back r = file(f.path);
        EXPECT_EQ(r.result, journal_read_result::end);
        if (f.path.find("/Ayla/") == std::string::npos) continue;
        ASSERT_GE(r.records.size(), 2u);
        EXPECT_EQ(r.records[0].type, journal_record_type::continued);
        EXPECT_EQ(r.records[1].type, journal_record_type::character);
        EXPECT_EQ(r.records[1].payload, "Ayla");
        for (const read_record& rec : r.records)
            pieces += rec.type == journal_record_type::server_bytes;
    }
    // The server_bytes across all character files add up to exactly 10, so no piece is lost or
    // written twice at a cut.
    EXPECT_EQ(pieces, 10u);
}

// While disabled there is no current file and nothing on disk; the piece sent then is never
// written.
TEST_F(recorder_test, TurnedOffNothingIsWrittenTurnedOnANewFileContinues) {
    recorder_.set_enabled(false);
    recorder_.connection_started("localhost:3102");
    piece("hidden\n");
    EXPECT_EQ(recorder_.current_path(), "");
    EXPECT_TRUE(files().empty());
    // Enabling during a connection opens a new file that starts with a continued record, not a
    // connection_start.
    recorder_.set_enabled(true);
    piece("seen\n");
    recorder_.shutdown();
    ASSERT_EQ(files().size(), 1u);
    read_back r = file(files()[0].path);
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(r.records[0].type, journal_record_type::continued);
    EXPECT_EQ(r.records[1].payload, "seen\n");
}

// The five journal files total 1100 bytes. notes.txt is not a .vxj file, so it is neither listed
// nor counted.
TEST(JournalBudget, TheOldestWholeFilesGoFirstButNeverTheOneBeingWritten) {
    temp_dir t;
    const std::string root = t / "journal";
    mkdir(root.c_str(), 0700);
    mkdir((root + "/Ayla").c_str(), 0700);
    mkdir((root + "/localhost").c_str(), 0700);
    struct file_case {
        const char* name;
        size_t size;
        int age_s;
    };
    const file_case made[] = {
        {"Ayla/2024-01-01_10-00-00.vxj", 400, 500}, // oldest
        {"localhost/2024-01-01_10-05-00.vxj", 300, 400},
        {"Ayla/2024-01-01_10-06-00.vxj", 200, 300},
        {"Ayla/2024-01-01_10-07-00.vxj", 100, 200}, // the session's older file
        {"Ayla/2024-01-01_10-08-00.vxj", 100, 100}, // being written
        {"Ayla/notes.txt", 5000, 600},              // not a journal
    };
    // Ages are set through modification times, and the listing sorts by them, oldest first.
    const time_t now = time(nullptr);
    for (const file_case& f : made) {
        write_file(root + "/" + f.name, std::string(f.size, 'j'));
        // The same time goes into both the access and the modification time.
        timeval times[2] = {{now - f.age_s, 0}, {now - f.age_s, 0}};
        utimes((root + "/" + f.name).c_str(), times);
    }
    EXPECT_EQ(list_journal_files(root).size(), 5u);
    EXPECT_EQ(list_journal_files(root)[0].path, root + "/Ayla/2024-01-01_10-00-00.vxj");

    const std::string keep = root + "/Ayla/2024-01-01_10-08-00.vxj";
    // The return value is the size left afterwards. At 1100 bytes the total already fits the
    // budget, so nothing is removed.
    EXPECT_EQ(enforce_journal_budget(root, 1100, keep), 1100u) << "within budget: nothing goes";
    // To fit 450, the two oldest files (400 and 300) go, leaving 200 + 100 + 100 = 400.
    EXPECT_EQ(enforce_journal_budget(root, 450, keep), 400u);
    EXPECT_FALSE(file_exists(root + "/Ayla/2024-01-01_10-00-00.vxj"));
    EXPECT_FALSE(file_exists(root + "/localhost/2024-01-01_10-05-00.vxj"));
    EXPECT_TRUE(file_exists(root + "/Ayla/2024-01-01_10-06-00.vxj"));
    // A budget of 0 removes every file except keep, leaving its 100 bytes.
    EXPECT_EQ(enforce_journal_budget(root, 0, keep), 100u);
    EXPECT_TRUE(file_exists(keep));
    EXPECT_TRUE(file_exists(root + "/Ayla/notes.txt"));
}

// ".", ".." and the empty name become "_". Each '/', '\\', ':', newline and 0x7f byte becomes '_',
// and names are cut to 64 characters.
TEST(JournalBudget, FolderNamesFollowThePlainFileNameRule) {
    const std::pair<std::string, std::string> cases[] = {
        {"Ayla", "Ayla"},
        {"localhost", "localhost"},
        {"..", "_"},
        {".", "_"},
        {"", "_"},
        {"../../etc", ".._.._etc"},
        {"c:\\x", "c__x"},
        {std::string("a\nb\x7f", 4), "a_b_"},
        {std::string(100, 'n'), std::string(64, 'n')},
    };
    // Every result must also pass is_plain_config_name, so a folder name can never step outside
    // the journal root.
    for (const auto& c : cases) {
        EXPECT_EQ(journal_folder_name(c.first), c.second) << c.first;
        EXPECT_TRUE(is_plain_config_name(journal_folder_name(c.first).c_str())) << c.first;
    }
}

// Through the session: a line typed in password mode is sent but never kept.
TEST(JournalSession, PasswordModeLinesAreAMarkerWithoutText) {
    // APPDATA and HOME both point at the temp dir, so the config directory is created inside it.
    temp_dir t;
    scoped_env appdata("APPDATA", t.path());
    scoped_env home("HOME", t.path());
    VxConfig& config = VxConfig::instance();
    config.reset_for_tests();
    // The set-up call returns 1 on success; the test needs a config directory before it selects a
    // character.
    ASSERT_EQ(xirr_client_set_up_config_directory("Mirethorn"), 1);
    config.select_character_config("Tester");
    config.set_local_echo(1);

    journal_recorder recorder;
    journal_settings settings;
    settings.root = t / "journal";
    recorder.configure(settings);
    recording_session_view view;
    xirr_session session(view, config);
    session.set_recorder(&recorder);
    recorder.connection_started("localhost:3102");
    // The first payload byte records send_command's second argument: 1 here, and 0 for "look"
    // below.
    session.send_command("tester", 1);
    view.password = true;
    session.send_command("s3cr3t", 1);
    view.password = false;
    session.send_command("look", 0);
    session.connection_closed("Disconnecting.");
    ASSERT_EQ(list_journal_files(settings.root).size(), 1u);
    const std::string bytes = read_file(list_journal_files(settings.root)[0].path);
    // The password text must appear nowhere in the file bytes, not only be absent from the
    // records.
    EXPECT_EQ(bytes.find("s3cr3t"), std::string::npos);
    read_back r = read_all(bytes);
    std::vector<read_record> expected = {
        {journal_record_type::connection_start, 0, "localhost:3102"},
        {journal_record_type::player_line, 0, "\x01tester"},
        {journal_record_type::password_line, 0, ""},
        {journal_record_type::player_line, 0, std::string("\0look", 5)},
        {journal_record_type::connection_end, 0, std::string("localhost:3102\0Disconnecting.", 29)},
    };
    // Times are not compared, because this recorder runs on the real clock.
    ASSERT_EQ(r.records.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(r.records[i].type, expected[i].type) << i;
        EXPECT_EQ(r.records[i].payload, expected[i].payload) << i;
    }
    // The config is a shared instance, so it is reset again to keep this test's character out of
    // later tests.
    config.reset_for_tests();
}

// The export writes to temporary streams, which are read back and closed; the return value comes
// back through status.
std::string export_of(const std::string& bytes, journal_export_format format, int* status,
                      std::string* error) {
    temp_dir t;
    const std::string path = t / "j.vxj";
    write_file(path, bytes);
    // tmpfile streams let the output and the error text be checked separately.
    FILE* out = tmpfile();
    FILE* err = tmpfile();
    *status = journal_export(path, format, out, err);
    // Rewinds first because the stream is positioned at the end of what export wrote.
    auto contents = [](FILE* f) {
        std::string s;
        rewind(f);
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
            s.append(buffer, n);
        fclose(f);
        return s;
    };
    std::string text = contents(out);
    *error = contents(err);
    return text;
}

// The expected text drops the escape codes and the ;shp;...;ehp; run, turns \r\n into \n, and
// joins "A ra" and "t." across records. An echoed player line appears as >look<, while the
// password line and the line flagged 0 add nothing. Lines between ;schdiv;gossip;echdiv; and
// ;tchudiv; get "[gossip] ", and lines between ;sappend;Map;eappend; and ;tunappend; get "[Map] ".
TEST(JournalExport, PlainTextKeepsLinesDropsCodesAndNamesDivertedText) {
    std::string bytes = journal_header(0);
    auto add = [&](journal_record_type type, const std::string& payload) {
        journal_append_record(bytes, type, 0, payload.data(), uint32_t(payload.size()));
    };
    add(journal_record_type::connection_start, "localhost:3102");
    // The escape codes are split over several sequences, so the converter must keep state across
    // them within a record.
    add(journal_record_type::server_bytes, "\x1b[1m\x1b[31mRed\x1b[0m hall\r\nA ra");
    add(journal_record_type::server_bytes, "t.;shp;10 20 30 40 50 60;ehp;\n");
    add(journal_record_type::player_line, "\x01look");
    add(journal_record_type::password_line, "");
    add(journal_record_type::player_line, std::string("\0quiet", 6));
    add(journal_record_type::server_bytes,
        "\nYou look.\n;schdiv;gossip;echdiv;Bob: hi\nAnn: yo\n;tchudiv;"
        ";sappend;Map;eappend;north\n;tunappend;done\n");
    int status = -1;
    std::string error;
    EXPECT_EQ(export_of(bytes, journal_export_format::text, &status, &error),
              "Red hall\nA rat.\n\n>look<\nYou look.\n[gossip] Bob: hi\n[gossip] Ann: yo\n"
              "[Map] north\ndone\n");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(error, "");

    // In the HTML form the bold and red codes become a span of class "bred", and the document is
    // closed even though the journal only ends.
    std::string html = export_of(bytes, journal_export_format::html, &status, &error);
    EXPECT_NE(html.find("<span class=\"bred\">Red</span>"), std::string::npos) << html;
    EXPECT_NE(html.find("</tt></pre></body>\n</html>\n"), std::string::npos);

    // A torn tail: the text before it, and where it stopped.
    std::string torn =
        export_of(bytes.substr(0, bytes.size() - 3), journal_export_format::text, &status, &error);
    // Dropping the last 3 bytes tears the final record, so its diverted and appended text is
    // missing and the output ends at ">look<".
    EXPECT_EQ(torn, "Red hall\nA rat.\n\n>look<");
    EXPECT_EQ(status, 0);
    EXPECT_NE(error.find("j.vxj: journal ends inside a record at offset "), std::string::npos)
        << error;
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1);

    export_of("not a journal at all", journal_export_format::text, &status, &error);
    // Content that is not a journal gives status 1, while a torn tail still gives 0 and a single
    // error line.
    EXPECT_EQ(status, 1);
    EXPECT_NE(error.find("not a Vexor session journal (version 1) at offset 0\n"),
              std::string::npos);
}

// What a replay hands on, one short line per record.
struct recording_player_sink : journal_player_sink {
    // Each callback is kept as one short line, so a test can compare a whole replay with a list.
    std::vector<std::string> calls;
    void connection_start(const std::string& s) override { calls.push_back("start " + s); }
    void continued(const std::string& s) override { calls.push_back("continued " + s); }
    void character(const std::string& s) override { calls.push_back("character " + s); }
    void server_bytes(const char* b, int n) override {
        calls.push_back("server " + std::string(b, size_t(n)));
    }
    void player_line(const std::string& t, bool echoed) override {
        calls.push_back(std::string(echoed ? "echo " : "line ") + t);
    }
    void connection_end(const std::string& s, const std::string& m) override {
        calls.push_back("end " + s + " " + m);
    }
    // at is set by the test to read the player's position, so the line shows the time at which the
    // ping was delivered.
    void ping_sent() override { calls.push_back("ping at " + std::to_string(at())); }
    std::function<uint32_t()> at;
    // Hands over the lines gathered since the last take.
    std::vector<std::string> take() { return std::move(calls); }
};

// The times run from 0 to 6000 ms. The password line at 2600 has no sink callback, so it is absent
// from every expected list.
std::string timed_journal() {
    std::string bytes = journal_header(0);
    auto add = [&](journal_record_type type, uint32_t ms, const std::string& payload) {
        journal_append_record(bytes, type, ms, payload.data(), uint32_t(payload.size()));
    };
    add(journal_record_type::continued, 0, "localhost:3102");
    add(journal_record_type::character, 0, "Ayla");
    add(journal_record_type::server_bytes, 1000, "a");
    add(journal_record_type::server_bytes, 2000, "b");
    add(journal_record_type::player_line, 2500, "\x01look");
    add(journal_record_type::password_line, 2600, "");
    add(journal_record_type::ping_sent, 2700, "");
    add(journal_record_type::server_bytes, 5000, "c");
    add(journal_record_type::connection_end, 6000, std::string("localhost:3102\0Bye.", 19));
    return bytes;
}

using calls = std::vector<std::string>;

// The journal's length is the time of its last record. A play call first delivers the opening
// records at time 0, then the records up to the new position.
TEST(JournalPlayer, PlaysInTimeAtEachSpeedPausesAndSeeksBothWays) {
    journal_player p(timed_journal());
    recording_player_sink sink;
    sink.at = [&p] { return p.position_ms(); };
    EXPECT_EQ(p.length_ms(), 6000u);
    EXPECT_EQ(p.character(), "Ayla");
    EXPECT_EQ(int(p.stop_result()), int(journal_read_result::end));

    // play(500) moves the position by 500 ms; the first record with bytes is at 1000, so only the
    // continued and character records come out.
    EXPECT_FALSE(p.play(500, sink));
    EXPECT_EQ(sink.take(), (calls{"continued localhost:3102", "character Ayla"}));
    EXPECT_EQ(p.position_ms(), 500u);
    p.play(600, sink);
    EXPECT_EQ(sink.take(), (calls{"server a"}));
    EXPECT_EQ(p.position_ms(), 1100u);

    // At speed 8, play(250) covers 2000 ms of journal, from 1100 to 3100, which reaches b, the
    // look at 2500 and the ping at 2700.
    p.set_speed(8);
    p.play(250, sink); // 2 s of journal
    EXPECT_EQ(sink.take(), (calls{"server b", "echo look", "ping at 2700"}));
    EXPECT_EQ(p.position_ms(), 3100u);

    // While paused, play delivers nothing and the position stays at 3100.
    p.set_paused(true);
    p.play(1000, sink);
    EXPECT_TRUE(sink.take().empty());
    EXPECT_EQ(p.position_ms(), 3100u);

    // Back: from the start at full speed to the target, paused or not.
    EXPECT_TRUE(p.seek(1500));
    // A seek to 1500 from 3100 goes backwards, so seek returns true and the next play replays from
    // the start up to 1500.
    p.play(0, sink);
    EXPECT_EQ(sink.take(), (calls{"continued localhost:3102", "character Ayla", "server a"}));
    EXPECT_EQ(p.position_ms(), 1500u);
    EXPECT_FALSE(p.seeking());
    // Forward: the gap at full speed.
    EXPECT_FALSE(p.seek(5500));
    // A forward seek returns false and plays only the gap, from 1500 to 5500.
    p.play(0, sink);
    EXPECT_EQ(sink.take(), (calls{"server b", "echo look", "ping at 2700", "server c"}));
    EXPECT_EQ(p.position_ms(), 5500u);

    p.set_paused(false);
    // At instant speed, one play(0) runs to the end, and the player reports finished at 6000.
    p.set_speed(journal_player::instant);
    EXPECT_FALSE(p.play(0, sink));
    EXPECT_EQ(sink.take(), (calls{"end localhost:3102 Bye."}));
    EXPECT_TRUE(p.finished());
    EXPECT_EQ(p.position_ms(), 6000u);
}

// 100 one-byte records at 0..99 ms are followed by a record that ends inside its payload.
TEST(JournalPlayer, ALongSeekIsPlayedInSlicesAndADamagedFileUpToTheDamage) {
    std::string bytes = journal_header(0);
    for (int i = 0; i < 100; ++i)
        journal_append_record(bytes, journal_record_type::server_bytes, uint32_t(i), "x", 1);
    const size_t good = bytes.size();
    // The appended bytes end before a whole record, so the player stops with torn at the end of
    // the last whole record.
    bytes += "\x05\x00\x00\x00\x03tor";
    journal_player p(bytes);
    EXPECT_EQ(int(p.stop_result()), int(journal_read_result::torn));
    // stop_offset is the size of the file before the torn bytes were added.
    EXPECT_EQ(p.stop_offset(), good);
    recording_player_sink sink;
    sink.at = [&p] { return p.position_ms(); };
    p.seek(99);
    int slices = 0;
    // A zero time budget per call makes the seek spread over many play calls, each returning true
    // while records remain.
    while (p.play(0, sink, std::chrono::milliseconds(0)))
        ++slices;
    // At most 16 records per slice means the 100 records need at least 5 calls that return true.
    EXPECT_GE(slices, 5) << "16 records at most when the slice's time is out";
    EXPECT_EQ(sink.take().size(), 100u);
    EXPECT_TRUE(p.finished());
}

} // namespace
