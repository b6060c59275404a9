// The real client keeps its sound pack in step with a web host on loopback:
// shortly after start-up the safe files are installed with their manifest,
// names that would leave the folder are never written, and a body longer
// than its listed size is not installed.
#include "tests/support/net_test_server.h"
#include "tests/support/process.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

std::string gzip(const temp_dir& t, const std::string& text) {
    write_file(t / "list.txt", text);
    std::string command = "gzip -nc '" + (t / "list.txt") + "' > '" + (t / "list.gz") + "'";
    if (std::system(command.c_str()) != 0) return "";
    return read_file(t / "list.gz");
}

// Polls every 50 ms, rereading the whole file, until it exists and contains the text; returns
// false once ms have passed without a match.
bool wait_for_text(const std::string& path, const std::string& text, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (file_exists(path) && read_file(path).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace

TEST(NetSoundpack, ClientInstallsThePackFromItsWebHost) {
    temp_dir t;
    net_test_server server;
    // Each manifest line is a 20-character hash, a size in bytes and a path under the pack. Two
    // paths point outside the folder, big.ogg is listed at 2048 bytes but served at 300000, and
    // the last line lacks its line feed, so the parser must still take it.
    std::string list = "abcdef0123456789abcd 5 combat/hit.ogg\n"
                       "0123456789abcdef0123 4 ../escape.ogg\n"
                       "0123456789abcdef0123 4 /tmp/escape.ogg\n"
                       "2222222222222222222b 2048 big.ogg\n"
                       "1111111111111111111a 3 bell.ogg"; // no final line feed
    server.set("/soundpack/file_manifest_audio.txt.gz", net_test_server::ok(gzip(t, list)));
    server.set("/soundpack/combat/hit.ogg", net_test_server::ok("OggS1"));
    server.set("/soundpack/bell.ogg", net_test_server::ok("Ogg"));
    server.set("/soundpack/../escape.ogg", net_test_server::ok("evil"));
    // A raw response with no Content-Length, so only the size from the manifest can limit how much
    // is accepted.
    server.set("/soundpack/big.ogg", "HTTP/1.0 200 OK\r\n\r\n" + std::string(300000, 'x'));

    std::vector<std::string> env = client_env(t);
    child_process client({vexor_binary(), "--server", "127.0.0.1:9", "--web-host",
                          "127.0.0.1:" + std::to_string(server.listener.port)},
                         env, t / "out.txt");
    const std::string pack = t / "appdata/Mirethorn/soundpack";
    // bell.ogg is the unterminated last entry, so its appearance shows the whole list was read and
    // the manifest written.
    ASSERT_TRUE(wait_for_text(pack + "/update_manifest.lst", "bell.ogg", 20000))
        << read_file(t / "out.txt");
    EXPECT_EQ(read_file(pack + "/combat/hit.ogg"), "OggS1");
    EXPECT_EQ(read_file(pack + "/bell.ogg"), "Ogg");
    EXPECT_FALSE(file_exists(t / "appdata/Mirethorn/escape.ogg"));
    // Fetched, and refused once the body passed its listed size.
    const std::vector<std::string> paths = server.paths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/soundpack/big.ogg"), paths.end());
    EXPECT_FALSE(file_exists(pack + "/big.ogg"));
    // A temporary file left behind is allowed only if it holds nothing of the refused body.
    EXPECT_FALSE(file_exists(pack + "/tmp/update.tmp") &&
                 !read_file(pack + "/tmp/update.tmp").empty());
    for (const std::string& path : server.paths())
        EXPECT_EQ(path.find("escape"), std::string::npos);
    std::string manifest = read_file(pack + "/update_manifest.lst");
    // The manifest is rewritten with the size right-aligned in ten columns after one space, so 3
    // follows the hash after ten spaces.
    EXPECT_NE(manifest.find("1111111111111111111a          3 bell.ogg\n"), std::string::npos);
    EXPECT_NE(manifest.find("abcdef0123456789abcd          5 combat/hit.ogg\n"), std::string::npos);
    // The refused file is left out of the manifest, and so is every path outside the folder.
    EXPECT_EQ(manifest.find("big.ogg"), std::string::npos);
    EXPECT_TRUE(client.running());
}
