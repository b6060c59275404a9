// The real client's audio: without a sound device the audio switch goes off
// and the status line says so; with a device of the test's own (ALSA's "file"
// plugin in the test HOME) a "sound" tag from the server reaches the output.
#include "sound/audio_output.h"
#include "sound/ogg_decode.h"
#include "tests/support/audio_capture.h"
#include "tests/support/client_session.h"
#include "tests/support/process.h"
#include "tests/support/test_support.h"
#include "tests/support/x11.h"
#include "tests/unit/sound_ogg_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct scripted_server {
    temp_dir t;
    std::unique_ptr<child_process> server;
    int port = 0;

    explicit scripted_server(const std::string& script) {
        write_file(t / "script", script);
        server.reset(
            new child_process({demo_server_binary(), "--listen", "127.0.0.1:0", "--state",
                               t / "server", "--port-file", t / "port", "--script", t / "script"},
                              {}, t / "server.log"));
        if (wait_for_file(t / "port", 10000)) port = std::atoi(read_file(t / "port").c_str());
    }
    std::vector<std::string> client_args() {
        return {vexor_binary(), "--server", "localhost:" + std::to_string(port), "--ca-file",
                t / "server/ca.pem"};
    }
};

std::vector<int16_t> samples_in(const std::string& bytes) {
    std::vector<int16_t> s(bytes.size() / 2);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t(uint16_t(uint8_t(bytes[2 * i]) | (uint8_t(bytes[2 * i + 1]) << 8)));
    return s;
}

const char* const login_steps = "timeout 30000\n"
                                "expect-prefix _Vexor \n"
                                "ignore vxping\n"
                                "send ;slogin;Tester;elogin;\n";

TEST(SoundClient, WithoutADeviceAudioTurnsOffAndTheStatusLineSaysSo) {
    scripted_server run(std::string(login_steps) + "expect-prefix vxlstatus 0\nclose\n");
    ASSERT_GT(run.port, 0);
    std::vector<std::string> env = client_env(run.t);
    child_process client(run.client_args(), env, run.t / "client.txt");
    ASSERT_TRUE(run.server->wait(30000));
    EXPECT_EQ(run.server->exit_status(), 0) << read_file(run.t / "server.log");
}

TEST(SoundClient, ASoundTagAndAButtonClickAreHeard) {
    scripted_server run(std::string(login_steps) +
                        "expect-prefix vxlstatus 1\n"
                        "send ;sb3;Look\\nlook;eb3;;ssound;combat/hit once;esound;\n"
                        "sleep 30000\n"
                        "close\n");
    ASSERT_GT(run.port, 0);
    std::vector<std::string> env = client_env(run.t);
    capture_follower capture;
    capture.path = run.t / "captured.raw";
    write_file(run.t / "home/.asoundrc", "pcm.!default { type file; slave.pcm \"null\"; file \"" +
                                             capture.path + "\"; format \"raw\" }\n");
    const std::string sound = run.t / "appdata/Mirethorn/soundpack/combat/hit.ogg";
    ASSERT_TRUE(make_ogg(sound, 2, 44100, 8820, 550.0));
    xirr_ogg_decoded decoded;
    ASSERT_EQ(xirr_ogg_decode_from_file_to_memory(sound.c_str(), 1764000, &decoded), 0);
    std::vector<int16_t> hit = samples_in(std::string(decoded.data.begin(), decoded.data.end()));
    for (int16_t& s : hit)
        s = soft_clip(s);
    std::vector<int16_t> click;
    xirr_audio_noise_tick tick;
    for (bool more = true; more;) {
        int16_t l = 0, r = 0;
        more = tick.get_sample(&l, &r);
        click.push_back(soft_clip(l));
        click.push_back(soft_clip(r));
    }

    child_process client(run.client_args(), env, run.t / "client.txt");
    EXPECT_TRUE(capture.heard(hit, 25))
        << read_file(run.t / "server.log") << read_file(run.t / "client.txt");

    // The only hint button the server defined comes first in the right column,
    // 97 pixels wide and 2 in from the edge, 16 down under the menu bar.
    x11_session x;
    const unsigned long window = x.find_window("Mirethorn - Player Tester", 10000);
    ASSERT_NE(window, 0u);
    int w = 0, h = 0;
    std::vector<x11_rgb> pixels;
    int menu = 0;
    // The title can change before the frame is painted again: wait for the
    // light menu bar over the top rows before measuring it.
    poll_until(
        [&] {
            pixels = x.capture(window, &w, &h);
            menu = 0;
            while (!pixels.empty() && menu < h) {
                const x11_rgb& p = pixels[size_t(menu) * w + w - 50];
                if (p.r + p.g + p.b < 300) break;
                ++menu;
            }
            return menu > 0;
        },
        10000);
    ASSERT_FALSE(pixels.empty());
    std::system(("xdotool mousemove --window " + std::to_string(window) + " " +
                 std::to_string(w - 97 - 2 + 48) + " " + std::to_string(menu + 2 + 16 + 10) +
                 " click 1 >/dev/null 2>&1")
                    .c_str());
    EXPECT_TRUE(capture.heard(click, 15)) << "the click sound";
    client.kill_now();
}

} // namespace
