// The main window's audio: started with the window (or the switch turned off
// when it cannot start), the "Enable Sounds" item, the click of drawn buttons,
// "sound" tags and the exit, over the fake audio library.
#include "config/vx_config.h"
#include "foundation/directories.h"
#include "panels/button.h"
#include "sound/ogg_decode.h"
#include "tests/gui/main_window_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"
#include "tests/unit/sound_fake_library.h"
#include "tests/unit/sound_ogg_files.h"
#include "window/mw.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/menu.h>

namespace {

// The window opens in each test, after the test has set the fake library up.
struct sound_window : main_window_fixture<fake_audio_test> {
    bool opens_at_set_up() const override { return false; }
    void TearDown() override {
        main_window_fixture::TearDown();
        set_button_click_sound(nullptr, nullptr);
    }
    bool sounds_checked() { return window->GetMenuBar()->IsChecked(34); }
};

std::vector<int16_t> noise_tick_frames() {
    xirr_audio_noise_tick tick;
    std::vector<int16_t> out;
    bool more = true;
    while (more) {
        int16_t l = 0, r = 0;
        more = tick.get_sample(&l, &r);
        out.push_back(l);
        out.push_back(r);
    }
    return out;
}

TEST_F(sound_window, TheOutputStartsWithTheWindowAndDrawnButtonsClick) {
    open_window();
    EXPECT_TRUE(xirr_audio_enabled());
    EXPECT_EQ(fake().calls, (std::vector<std::string>{"initialize", "open", "start"}));
    EXPECT_TRUE(sounds_checked());

    auto* button = new xirr_button(window, wxID_ANY);
    button->set_size(40, 20);
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(press);

    const std::vector<int16_t> expected = noise_tick_frames();
    std::vector<int16_t> out = deliver(400);
    out.resize(expected.size());
    EXPECT_EQ(out, expected) << "the click is the noise tick, alone in the mix";
}

TEST_F(sound_window, WithoutAnOutputTheSwitchGoesOffAndTagsDoNothing) {
    fake().device = paNoDevice;
    log_capture log(3);
    open_window();
    EXPECT_FALSE(xirr_audio_enabled());
    EXPECT_EQ(VxConfig::instance().GetSystemAudio(), 0);
    EXPECT_FALSE(sounds_checked());
    const std::string logged = log.take();
    EXPECT_NE(logged.find("Warning in xirr_mw::delayed_initialization() - unable to open audio "
                          "path.  Disabling in config.\n"),
              std::string::npos);
    EXPECT_EQ(logged.find("stop_audio"), std::string::npos) << "nothing was started to stop";

    ASSERT_TRUE(make_ogg(t / "Mirethorn/soundpack/quiet.ogg", 1, 44100, 100));
    window->process_tagged_data("sound", "quiet", 5);
    EXPECT_EQ(without_open_line(log.take()), "") << "no lookup, no decode, no message";
}

TEST_F(sound_window, EnableSoundsStopsAndStartsTheOutput) {
    open_window();
    fake().calls.clear();
    menu(34);
    EXPECT_FALSE(xirr_audio_enabled());
    EXPECT_FALSE(sounds_checked());
    menu(34);
    EXPECT_TRUE(xirr_audio_enabled());
    EXPECT_TRUE(sounds_checked());
    EXPECT_EQ(fake().calls,
              (std::vector<std::string>{"stop", "close", "initialize", "open", "start"}));

    // Turning it on when no device is left: refused, and the switch stays off.
    menu(34);
    fake().device = paNoDevice;
    menu(34);
    EXPECT_FALSE(xirr_audio_enabled());
    EXPECT_EQ(VxConfig::instance().GetSystemAudio(), 0);
    EXPECT_FALSE(sounds_checked());
}

TEST_F(sound_window, ASoundTagAndSoundtestPlayThePackFile) {
    open_window();
    deliver(1024); // past the start
    const std::string path = t / "Mirethorn/soundpack/window/ding.ogg";
    ASSERT_TRUE(make_ogg(path, 2, 44100, 600));
    xirr_ogg_decoded decoded;
    ASSERT_EQ(xirr_ogg_decode_from_file_to_memory(path.c_str(), 1764000, &decoded), 0);
    std::vector<int16_t> expected(decoded.data.size() / 2);
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i] =
            soft_clip(int16_t(uint16_t(decoded.data[2 * i] | decoded.data[2 * i + 1] << 8)));

    window->process_tagged_data("sound", "window/ding and more", 20);
    std::vector<int16_t> out = deliver(600);
    EXPECT_EQ(out, expected);

    window->send_command("//soundtest window/ding", 0);
    out = deliver(600);
    EXPECT_EQ(out, expected);
}

TEST_F(sound_window, TheOrderlyExitClosesTheStream) {
    open_window();
    fake().calls.clear();
    window->system_shutdown_handler();
    for (int i = 0; i < 9; ++i) {
        wxTimer timer;
        wxTimerEvent event(timer);
        window->OnTimer(event);
    }
    // The exit destroyed the window; delete it now, before its timer can run
    // the countdown's last tick (which ends the process).
    wxTheApp->ProcessIdle();
    ASSERT_EQ(xirr_main_frame(), nullptr);
    window = nullptr;
    EXPECT_FALSE(xirr_audio_enabled());
    EXPECT_EQ(fake().calls, (std::vector<std::string>{"stop", "close"}));
}

} // namespace
