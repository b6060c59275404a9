// The real output stream: PortAudio on an ALSA device of the test's own (the
// "file" plugin over "null", set up in a private HOME), so the callback truly
// runs and what it mixes lands in a file the test reads back.
#include "sound/audio_output.h"
#include "sound/ogg_decode.h"
#include "sound/soundpack.h"
#include "tests/support/audio_capture.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"
#include "tests/unit/sound_ogg_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

std::vector<int16_t> samples_in(const std::string& bytes) {
    std::vector<int16_t> s(bytes.size() / 2);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t(uint16_t(uint8_t(bytes[2 * i]) | (uint8_t(bytes[2 * i + 1]) << 8)));
    return s;
}

TEST(SoundDevice, ASoundTagIsHeardOnTheRealOutput) {
    temp_dir dir;
    std::filesystem::create_directories(dir / "home");
    const std::string capture = dir / "captured.raw";
    write_file(dir / "home/.asoundrc", "pcm.!default { type file; slave.pcm \"null\"; file \"" +
                                           capture + "\"; format \"raw\" }\n");
    scoped_env home("HOME", dir / "home");

    ASSERT_TRUE(make_ogg(dir / "soundpack/chime.ogg", 2, 44100, 4410, 660.0));
    xirr_ogg_decoded decoded;
    ASSERT_EQ(xirr_ogg_decode_from_file_to_memory((dir / "soundpack/chime.ogg").c_str(),
                                                  xirr_soundpack::max_decoded_bytes, &decoded),
              0);
    std::vector<int16_t> expected =
        samples_in(std::string(decoded.data.begin(), decoded.data.end()));
    for (int16_t& s : expected)
        s = soft_clip(s);

    xirr_soundpack pack(dir.path());
    ASSERT_NE(pack.get_sound_data("chime"), nullptr); // decoded before the stream runs

    log_capture log(2);
    ASSERT_TRUE(start_audio()) << log.text();
    pack.parse_audio_tag("chime");

    // The null device is not paced: the file grows as fast as the callback
    // runs, so the sound shows up quickly, with a generous bound.
    capture_follower follower;
    follower.path = capture;
    const bool heard = follower.heard(expected, 30);
    EXPECT_FALSE(xirr_audio_starting()) << "the first buffer has been delivered";
    stop_audio();
    EXPECT_TRUE(heard);
    EXPECT_EQ(pack.get_sound_data("chime")->playouts.get(), 0);
}

} // namespace
