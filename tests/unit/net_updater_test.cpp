// The sound pack updater against a tiny HTTP server on loopback: install,
// compare, exclude, hostile names, the lock, bad lists and the thread's pauses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "foundation/lock_file.h"
#include "net/file_manifest.h"
#include "net/manifest_updater.h"
#include "net/soundpack_updater.h"
#include "tests/support/log_capture.h"
#include "tests/support/net_test_server.h"
#include "tests/support/test_support.h"

namespace {

// Deflates text in one Z_FINISH call. Per zlib, windowBits 15 gives a zlib wrapper and 15 + 16 a
// gzip wrapper. The output is sized by deflateBound plus a margin so that one call can finish,
// then cut to total_out.
std::string compress(const std::string& text, bool gzip) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, text.size()) + 32, '\0');
    z.next_in = (Bytef*)text.data();
    z.avail_in = (uInt)text.size();
    z.next_out = (Bytef*)&out[0];
    z.avail_out = (uInt)out.size();
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Maps a manifest name to the server path the updater will request. A leading '/' joins without a
// second slash, and bytes up to 0x20 or from 0x7f up are percent-encoded in lowercase hex, as the
// HTTP processor encodes its request path. For example, "sounds/a b.ogg" becomes
// "/soundpack/sounds/a%20b.ogg".
std::string url_path(const std::string& name) {
    std::string out = name[0] == '/' ? "/soundpack" : "/soundpack/";
    for (unsigned char c : name) {
        if (c <= 0x20 || c >= 0x7f) {
            char e[4];
            snprintf(e, sizeof e, "%%%02x", c);
            out += e;
        } else {
            out += (char)c;
        }
    }
    return out;
}

struct remote_file {
    std::string name;
    std::string hash;
    std::string content;
};

// The compressed list each update cycle fetches first. file_requests leaves it out so that only
// file downloads are compared.
const std::string list_path = "/soundpack/file_manifest_audio.txt.gz";

// Each test gets its own temporary root, with the pack folder below it, and a server on a loopback
// port. The folder is not created here; tests that need it beforehand call mkdir.
struct NetUpdater : ::testing::Test {
    temp_dir root;
    std::string folder = root / "soundpack";
    net_test_server server;
    soundpack_updater_settings settings;

    NetUpdater() {
        settings.folder = folder;
        settings.host = "127.0.0.1";
        settings.port = server.listener.port;
    }

    // Serves the files and a list of them (extra raw lines appended).
    void publish(const std::vector<remote_file>& files, const std::string& extra = "",
                 bool gzip = true) {
        // The list holds one "hash size name" row per file, with the size taken from the real
        // content, then the raw extra lines, and is compressed as gzip unless told otherwise.
        std::string list = "# sound pack\n";
        for (const remote_file& f : files) {
            list += f.hash + " " + std::to_string(f.content.size()) + " " + f.name + "\n";
            server.set(url_path(f.name), net_test_server::ok(f.content));
        }
        server.set(list_path, net_test_server::ok(compress(list + extra, gzip)));
    }
    // Returns the file paths the server saw, then clears the record under server.mutex, so each
    // call reports only the requests since the previous one.
    std::vector<std::string> file_requests() {
        std::vector<std::string> out;
        for (const std::string& p : server.paths())
            if (p != list_path) out.push_back(p);
        std::lock_guard<std::mutex> lock(server.mutex);
        server.seen.clear();
        return out;
    }
    std::string installed(const std::string& name) { return read_file(folder + "/" + name); }
    // Every file below the folder that holds anything, but the manifest: what
    // the cycles installed or left behind.
    std::map<std::string, std::string> pack_contents() {
        std::map<std::string, std::string> out;
        for (const auto& f : std::filesystem::recursive_directory_iterator(folder)) {
            if (!f.is_regular_file() || f.file_size() == 0) continue;
            std::string name = std::filesystem::relative(f.path(), folder).string();
            // The manifest is left out so that the map holds only pack files.
            if (name != "update_manifest.lst") out[name] = read_file(f.path().string());
        }
        return out;
    }
    // Returns an empty string when the saved manifest has no row for the name.
    std::string manifest_hash(const std::string& name) {
        mzu_file_manifest m;
        m.load_file((folder + "/update_manifest.lst").c_str());
        const mzu_manifest_entry* e = m.find(name);
        return e ? e->hash : "";
    }
};

// The space in this name checks that the download path is percent-encoded.
const remote_file a{"sounds/a b.ogg", "0123456789abcdef0123", "first sound"};
const remote_file b{"b.ogg", "abcdefabcdefabcdefab", "second"};

TEST_F(NetUpdater, InstallsThenComparesSizeAndHash) {
    publish({a, b});
    ASSERT_EQ(soundpack_update_once(settings), 1);
    EXPECT_EQ(installed(a.name), a.content);
    EXPECT_EQ(installed(b.name), b.content);
    // Both files are fetched in list order on the first cycle.
    EXPECT_EQ(file_requests(), (std::vector<std::string>{url_path(a.name), url_path(b.name)}));
    // Installed files go to the front of the manifest, so the last one leads.
    mzu_file_manifest m;
    ASSERT_EQ(m.load_file((folder + "/update_manifest.lst").c_str()), 2);
    EXPECT_EQ(m.entries().front().name, b.name);
    EXPECT_EQ(m.find(a.name)->size, (int)a.content.size());
    EXPECT_EQ(m.find(a.name)->hash, a.hash);

    // Unchanged: only the list is fetched.
    ASSERT_EQ(soundpack_update_once(settings), 1);
    EXPECT_EQ(file_requests(), std::vector<std::string>{});

    // Size alone, then hash alone, makes a download; the other file stays.
    remote_file a2 = a;
    a2.content = "first sound, longer";
    publish({a2, b});
    ASSERT_EQ(soundpack_update_once(settings), 1);
    EXPECT_EQ(file_requests(), std::vector<std::string>{url_path(a.name)});
    EXPECT_EQ(installed(a.name), a2.content);
    remote_file b2 = b;
    b2.hash = "bbbbbbbbbbbbbbbbbbbb";
    b2.content = "SECOND";
    publish({a2, b2});
    ASSERT_EQ(soundpack_update_once(settings), 1);
    EXPECT_EQ(file_requests(), std::vector<std::string>{url_path(b.name)});
    EXPECT_EQ(installed(b.name), "SECOND");

    // A file deleted by hand is fetched again.
    ASSERT_EQ(unlink((folder + "/" + b.name).c_str()), 0);
    ASSERT_EQ(soundpack_update_once(settings), 1);
    EXPECT_EQ(file_requests(), std::vector<std::string>{url_path(b.name)});
    EXPECT_EQ(installed(b.name), "SECOND");
}

TEST_F(NetUpdater, ExcludedNamesAndALastLineWithoutLineFeed) {
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // The exclude list sits in the pack folder; the leading spaces before "b.ogg" are trimmed.
    write_file(folder + "/update_exclude.lst", "# mine\n  b.ogg\n");
    remote_file c{"c.ogg", "cccccccccccccccccccc", "third"};
    server.set(url_path(c.name), net_test_server::ok(c.content));
    log_capture log(3);
    // The listed size 5 matches "third", so c installs even though its row has no final line feed.
    publish({a, b}, c.hash + " 5 " + c.name); // no final line feed
    ASSERT_EQ(soundpack_update_once(settings), 1);
    EXPECT_EQ(file_requests(), (std::vector<std::string>{url_path(a.name), url_path(c.name)}));
    EXPECT_FALSE(file_exists(folder + "/b.ogg"));
    EXPECT_EQ(installed(c.name), "third");
    std::string text = log.take();
    EXPECT_NE(text.find("Skipping file 'b.ogg'.\n"), std::string::npos) << text;
    // b is skipped, so 2 of the 3 listed files are counted and both succeed.
    EXPECT_NE(text.find("2 files to update.\n"), std::string::npos);
    EXPECT_NE(text.find("2/2 files successfully updated.\n"), std::string::npos);
    // The first report comes before any byte arrived; later ones are at most once a second.
    EXPECT_NE(text.find("Soundpack   0.0% complete.\n"), std::string::npos);
    EXPECT_NE(text.find("Soundpack update success, sleeping six hours.\n"), std::string::npos);
}

// Each hostile name is refused before any download, and the linkdir entry fails when its folder
// cannot be made. Names inside the folder are installed at their normalised path. leaf.ogg checks
// that a symlink at the target path is replaced rather than written through.
TEST_F(NetUpdater, HostileNamesWriteNothingOutsideTheFolder) {
    temp_dir outside;
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    write_file(outside / "victim.ogg", "precious");
    ASSERT_EQ(symlink(outside.path().c_str(), (folder + "/linkdir").c_str()), 0);
    ASSERT_EQ(symlink((outside / "victim.ogg").c_str(), (folder + "/leaf.ogg").c_str()), 0);
    const std::vector<std::string> hostile = {"../x",
                                              "//etc/x",
                                              "a/../../x",
                                              "C:\\x",
                                              "x\\..\\y",
                                              "download.lck",
                                              "update_manifest.lst",
                                              "tmp/update.tmp",
                                              "custom/x.ogg",
                                              "sounds/\x1b[31m.ogg",
                                              "./TMP/update.tmp",
                                              "/Custom/x.ogg",
                                              "a/"};
    // Odd, but inside the folder: they land where the path leads.
    const std::vector<std::pair<std::string, std::string>> inside = {
        {"/etc/x", "etc/x"}, {"./x", "x"}, {"a//x", "a/x"}, {"a..b", "a..b"}};
    std::vector<remote_file> files;
    for (const std::string& name : hostile)
        files.push_back({name, "0123456789abcdef0123", "evil"});
    // linkdir is a symlink to a folder outside the pack, so writing below it would land outside.
    files.push_back({"linkdir/victim.ogg", "0123456789abcdef0123", "evil"});
    files.push_back({"leaf.ogg", "0123456789abcdef0123", "safe leaf"});
    for (const auto& [name, path] : inside)
        files.push_back({name, "0123456789abcdef0123", "odd " + path});
    files.push_back(a);
    log_capture log(3);
    publish(files);
    ASSERT_EQ(soundpack_update_once(settings), 1);
    // Only the link inside the folder and the names inside were fetched; the
    // link leading out was refused before any download.
    std::vector<std::string> fetched = {url_path("leaf.ogg")};
    for (const auto& [name, path] : inside) {
        fetched.push_back(url_path(name));
        EXPECT_EQ(installed(path), "odd " + path) << name;
    }
    fetched.push_back(url_path(a.name));
    EXPECT_EQ(file_requests(), fetched);
    EXPECT_EQ(read_file(outside / "victim.ogg"), "precious");
    EXPECT_EQ(installed(a.name), a.content);
    // The leaf link itself was replaced by the file, not written through.
    struct stat st;
    // lstat looks at the link itself, so S_ISREG shows the link was replaced by a regular file.
    ASSERT_EQ(lstat((folder + "/leaf.ogg").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(installed("leaf.ogg"), "safe leaf");
    std::string text = log.take();
    for (const std::string& name : hostile)
        EXPECT_NE(
            text.find("Skipping file '" + xirr_escape_log_text(name) + "' - name not allowed."),
            std::string::npos)
            << name;
    EXPECT_NE(text.find("Unable to update file 'linkdir/victim.ogg' - cannot create directory."),
              std::string::npos);
    // Nothing appeared beside the folder.
    EXPECT_FALSE(file_exists(root / "x"));
    EXPECT_FALSE(file_exists(outside / "x"));
    EXPECT_FALSE(file_exists("/etc/x") && read_file("/etc/x") == "odd etc/x");
    mzu_file_manifest m;
    m.load_file((folder + "/update_manifest.lst").c_str());
    // a, leaf.ogg and the four inside names make six rows; no refused or failed name is recorded.
    EXPECT_EQ(m.count(), 2 + (int)inside.size());
}

// Each row first installs `old`, then lists a.ogg with the given size and serves a bad response.
// The installed file and its manifest row must survive that, and a correct body must install on
// the next cycle. "1770" is the hex chunk size of the 6000-byte body.
TEST_F(NetUpdater, ABodyPastItsListedSizeOrAStalledOneInstallsNothing) {
    settings.limits.stall_timeout_ms = 1000;
    const remote_file old{"a.ogg", "00000000000000000000", "old sound"};
    const remote_file now{"a.ogg", "11111111111111111111", std::string(2048, 'n')};
    const std::string body(6000, 'x');
    const std::string received = "Error in xirr_http_downloader::callback_content_data_received(), "
                                 "more than 2048 bytes received.  Aborting download.";
    struct {
        const char* name;
        long long listed;
        std::string response;
        std::string refusal;
    } cases[] = {
        {"a Content-Length above the listed size", 2048, net_test_server::ok(body),
         "Error in xirr_http_downloader::callback_message_received(), content length 6000 above "
         "the limit of 2048 bytes.  Aborting download."},
        {"a body without length past the listed size", 2048, "HTTP/1.0 200 OK\r\n\r\n" + body,
         received},
        {"a chunked body past the listed size", 2048,
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1770\r\n" + body + "\r\n0\r\n\r\n",
         received},
        {"a body that stalls", 2048,
         "HTTP/1.1 200 OK\r\nContent-Length: 2048\r\n\r\n" + body.substr(0, 100) +
             net_test_server::stall_marker,
         "Error in xirr_http_downloader::download(), no data received for 1000 ms.  Aborting "
         "download."},
        {"a listed size of zero", 0, net_test_server::ok(""),
         "Skipping file 'a.ogg' - size 0 not allowed."},
        {"a negative listed size", -1, net_test_server::ok(""),
         "Skipping file 'a.ogg' - size -1 not allowed."},
        {"a listed size past 64 MiB", 64 * 1024 * 1024 + 1, net_test_server::ok(body),
         "Skipping file 'a.ogg' - size 67108865 not allowed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        publish({old});
        ASSERT_EQ(soundpack_update_once(settings), 1);
        // Clears the request record so that only this row's requests are counted below.
        file_requests();

        // Only the extra row is listed, so the row's own listed size is used rather than the real
        // content length.
        publish({}, now.hash + " " + std::to_string(c.listed) + " " + now.name + "\n");
        server.set(url_path(now.name), c.response);
        log_capture log(3);
        EXPECT_EQ(soundpack_update_once(settings), 1); // one file does not fail the cycle
        // The download is attempted only when the listed size is above 0 and within
        // file_max_bytes. The sizes 0 and -1 and the one past 64 MiB are skipped before any
        // request.
        const bool fetched = c.listed > 0 && c.listed <= settings.limits.file_max_bytes;
        EXPECT_EQ(file_requests().size(), fetched ? 1u : 0u);
        // The installed file and its record are untouched, and no partial file is left.
        EXPECT_EQ(pack_contents(), (std::map<std::string, std::string>{{old.name, old.content}}));
        EXPECT_EQ(manifest_hash(now.name), old.hash);
        std::string text = log.take();
        EXPECT_NE(text.find(c.refusal + "\n"), std::string::npos) << text;
        if (fetched) {
            EXPECT_NE(text.find("Unable to update file 'a.ogg' - download failed.\n"),
                      std::string::npos);
        }

        // The next cycle tries again, and a body of the listed size installs.
        publish({now});
        ASSERT_EQ(soundpack_update_once(settings), 1);
        EXPECT_EQ(pack_contents(), (std::map<std::string, std::string>{{now.name, now.content}}));
        EXPECT_EQ(manifest_hash(now.name), now.hash);
    }
}

TEST_F(NetUpdater, OneCycleInstallsNoMoreThanItsLimit) {
    // Files are taken in list order. a (5) and b (6) make 11, and c's 7 would make 18, which is
    // past 12.
    settings.limits.cycle_max_bytes = 12;
    const remote_file files[] = {{"a.ogg", "aaaaaaaaaaaaaaaaaaaa", "aaaaa"},
                                 {"b.ogg", "bbbbbbbbbbbbbbbbbbbb", "bbbbbb"},
                                 {"c.ogg", "cccccccccccccccccccc", "ccccccc"},
                                 {"d.ogg", "dddddddddddddddddddd", "d"}};
    publish({files[0], files[1], files[2], files[3]});
    log_capture log(3);
    ASSERT_EQ(soundpack_update_once(settings), 1);
    // 5 + 6 fit in 12; the next file would pass it, so it and the rest wait.
    EXPECT_EQ(file_requests(), (std::vector<std::string>{url_path("a.ogg"), url_path("b.ogg")}));
    EXPECT_FALSE(file_exists(folder + "/c.ogg"));
    std::string text = log.take();
    EXPECT_NE(text.find("Unable to update file 'c.ogg' - the cycle's limit of 12 bytes is reached, "
                        "2 files left for the next cycle.\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("2/4 files successfully updated.\n"), std::string::npos);
    ASSERT_EQ(soundpack_update_once(settings), 1);
    // The two files left over are fetched on the next cycle.
    EXPECT_EQ(file_requests(), (std::vector<std::string>{url_path("c.ogg"), url_path("d.ogg")}));
    EXPECT_EQ(installed("d.ogg"), "d");
}

TEST_F(NetUpdater, ASecondClientFindsTheLockTaken) {
    publish({a});
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // The lock is held by this process, so the cycle returns -1 and makes no request at all, not
    // even for the list.
    int held = lock_file_acquire((folder + "/download.lck").c_str());
    ASSERT_NE(held, lock_file_none);
    log_capture log(2);
    EXPECT_EQ(soundpack_update_once(settings), -1);
    EXPECT_NE(log.take().find("Soundpack update already in progress, doing nothing.\n"),
              std::string::npos);
    EXPECT_TRUE(server.requests().empty());
    lock_file_release(held);
    EXPECT_EQ(soundpack_update_once(settings), 1);
    // Releasing the lock does not remove download.lck; the next cycle takes it again and succeeds.
    EXPECT_TRUE(file_exists(folder + "/download.lck")); // the file stays
}

TEST_F(NetUpdater, BadListsFailTheCycle) {
    std::string many;
    // i runs from 0 up to and including mzu_remote_max_entries, so the list has one entry more
    // than the bound.
    for (int i = 0; i <= mzu_remote_max_entries; ++i)
        many += "0123456789 1 f" + std::to_string(i) + "\n";
    // Comment lines only, past the 16 MB bound once inflated.
    std::string line = "#" + std::string(8000, ' ') + "\n";
    std::string huge;
    // Repeats the comment line until the text passes mzu_remote_list_max_bytes. Gzip shrinks it,
    // so only the inflated size crosses the bound.
    while (huge.size() <= (size_t)mzu_remote_list_max_bytes)
        huge += line;
    struct {
        const char* name;
        std::string response;
    } cases[] = {
        {"no list", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"},
        {"not compressed", net_test_server::ok("0123456789 5 a.ogg\n")},
        {"cut short", net_test_server::ok(compress("0123456789 5 a.ogg\n", true).substr(0, 12))},
        {"a syntax error", net_test_server::ok(compress("0123456789 5 a.ogg\nBAD 5 b\n", true))},
        {"a syntax error on a last line without line feed",
         net_test_server::ok(compress("0123456789 5 a.ogg\nBAD 5 b", true))},
        {"a line too long",
         net_test_server::ok(compress("0123456789 5 " + std::string(9000, 'a') + "\n", true))},
        {"too many entries", net_test_server::ok(compress(many, true))},
        {"too large", net_test_server::ok(compress(huge, true))},
        {"announced past the bound of the list",
         "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(mzu_remote_list_max_bytes + 1) +
             "\r\n\r\n"},
    };
    // The file a.ogg is servable, so a refused list is the only reason nothing gets fetched.
    server.set(url_path("a.ogg"), net_test_server::ok("aaaaa"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log_capture log(3);
        server.set(list_path, c.response);
        // A bad list gives 0 for the whole cycle, nothing is installed, and no file request is
        // made.
        EXPECT_EQ(soundpack_update_once(settings), 0);
        EXPECT_FALSE(file_exists(folder + "/a.ogg"));
        EXPECT_EQ(file_requests(), std::vector<std::string>{});
        std::string text = log.take();
        EXPECT_NE(text.find("Error fetching update file 'file_manifest_audio.txt.gz' from remote "
                            "server, aborting update.\n"),
                  std::string::npos);
        EXPECT_NE(text.find("Soundpack update failed?  Trying again in ten minutes.\n"),
                  std::string::npos);
    }
    // A zlib stream is accepted as well as gzip.
    publish({b}, "", false);
    EXPECT_EQ(soundpack_update_once(settings), 1);
    EXPECT_EQ(installed(b.name), b.content);
}

// A directory occupies the manifest's path, so the save fails. The cycle then returns 0, although
// the file itself was fetched.
TEST_F(NetUpdater, AManifestThatCannotBeSavedFailsTheCycleOnly) {
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((folder + "/update_manifest.lst").c_str(), 0700), 0);
    publish({a});
    log_capture log(3);
    EXPECT_EQ(soundpack_update_once(settings), 0);
    std::string text = log.take();
    EXPECT_NE(text.find("Error - unable to save manifest file.  Bailing out.\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Soundpack update failed?"), std::string::npos);
}

TEST_F(NetUpdater, FailedDownloadsAreReportedAndRetried) {
    publish({a, b});
    // Only a fails; b still installs, and the cycle returns 1.
    server.set(url_path(a.name), "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    log_capture log(3);
    EXPECT_EQ(soundpack_update_once(settings), 1); // single files do not fail the cycle
    EXPECT_FALSE(file_exists(folder + "/" + a.name));
    EXPECT_EQ(installed(b.name), b.content);
    EXPECT_NE(log.take().find("Unable to update file 'sounds/a b.ogg' - download failed.\n"),
              std::string::npos);
    publish({a, b});
    file_requests();
    // b is already recorded, so the retry fetches only a.
    EXPECT_EQ(soundpack_update_once(settings), 1);
    EXPECT_EQ(file_requests(), std::vector<std::string>{url_path(a.name)});
}

// record_sleep takes no user argument, so the pauses it sees are kept in this global, which each
// test clears before use.
std::vector<int> sleeps;
void record_sleep(int ms) {
    sleeps.push_back(ms);
}

// cycles = 1 runs a single cycle. The first pause is 3000 ms in both runs; after it comes 600000
// ms (ten minutes) on failure and 21600000 ms (six hours) on success, matching the logged
// messages.
TEST_F(NetUpdater, ThreadPausesAfterFailureAndSuccess) {
    settings.sleep = record_sleep;
    settings.cycles = 1;
    sleeps.clear();
    soundpack_updater_loop(settings); // no list yet: failure
    EXPECT_EQ(sleeps, (std::vector<int>{3000, 600000}));
    publish({a});
    sleeps.clear();
    soundpack_updater_loop(settings);
    EXPECT_EQ(sleeps, (std::vector<int>{3000, 21600000}));
    EXPECT_EQ(installed(a.name), a.content);
}

} // namespace

namespace {

// Keeps every overall progress report as a (done, total) pair and every message, for
// manifest_updater's callbacks.
struct overall_log {
    std::vector<std::pair<double, double>> reports;
    std::vector<std::string> messages;
    static void on_overall(void* user, double done, double total) {
        static_cast<overall_log*>(user)->reports.push_back({done, total});
    }
    static void on_message(void* user, const char* text) {
        static_cast<overall_log*>(user)->messages.push_back(text);
    }
};

// progress_relay reports bytes_fetched plus the bytes of the current file against bytes_to_fetch:
// 40 + 7 gives 47 of 100. When the manifest is dirty and the last save is at least ten seconds
// old, it saves first and restarts the clock.
TEST(NetUpdaterSteps, PeriodicSaveAndProgressRelay) {
    temp_dir dir;
    manifest_updater u;
    overall_log log;
    u.user = &log;
    u.overall_progress_fn = overall_log::on_overall;
    u.message_fn = overall_log::on_message;
    u.manifest_file = dir / "m.lst";
    u.manifest.set("a.ogg", "0123456789abcdef0123", 4);
    u.bytes_to_fetch = 100;
    u.bytes_fetched = 40;

    // Dirty but saved less than ten seconds ago: not yet.
    u.dirty = true;
    u.last_save = std::chrono::steady_clock::now();
    u.progress_relay(7, 30);
    EXPECT_TRUE(u.dirty);
    EXPECT_FALSE(file_exists(u.manifest_file));
    EXPECT_EQ(log.reports.back(), std::make_pair(47.0, 100.0));

    // Older than ten seconds: saved, and the clock starts again.
    u.last_save -= std::chrono::seconds(11);
    // 40 + 9 gives 49 of 100, reported after the save has cleared dirty.
    u.progress_relay(9, 30);
    EXPECT_FALSE(u.dirty);
    EXPECT_NE(read_file(u.manifest_file).find("a.ogg"), std::string::npos);
    EXPECT_EQ(log.reports.back(), std::make_pair(49.0, 100.0));

    // The last piece of a file: the current bytes drop, no step runs.
    size_t reports = log.reports.size();
    u.progress_relay(30, 30);
    EXPECT_EQ(u.bytes_current, 0);
    EXPECT_EQ(log.reports.size(), reports);

    // A save that fails is reported and remembered; the program goes on.
    u.manifest_file = dir / "missing/m.lst";
    u.dirty = true;
    u.last_save -= std::chrono::seconds(11);
    // The failure sets save_failed and sends the same message that ends a real cycle.
    u.periodic_save_and_progress();
    EXPECT_TRUE(u.save_failed);
    EXPECT_EQ(log.messages.back(), "Error - unable to save manifest file.  Bailing out.");
}

// Each row leaves one setting empty. compare_and_update then returns that setting's code and sends
// exactly one message, before it touches the list file named in the call.
TEST(NetUpdaterSteps, MissingSettings) {
    struct {
        const char* manifest;
        const char* temporary;
        const char* destination;
        int code;
        const char* message;
    } cases[] = {
        {"", "t", "d", manifest_updater::no_manifest_file, "No manifest filename set."},
        {"m", "", "d", manifest_updater::no_temporary_file, "No temporary download filename set."},
        {"m", "t", "", manifest_updater::no_destination,
         "No destination path set to store downloaded files."},
    };
    for (const auto& c : cases) {
        manifest_updater u;
        overall_log log;
        u.user = &log;
        u.message_fn = overall_log::on_message;
        u.manifest_file = c.manifest;
        u.temporary_file = c.temporary;
        u.destination = c.destination;
        EXPECT_EQ(u.compare_and_update("list.gz"), c.code);
        EXPECT_EQ(log.messages, std::vector<std::string>{c.message});
    }
}

} // namespace
