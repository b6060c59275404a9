// The sound pack: the Ogg decoder's outcomes, the cache with its custom folder,
// the limits, and "sound" tags mixed into the output.
#include "sound/ogg_decode.h"
#include "sound/soundpack.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"
#include "tests/unit/sound_fake_library.h"
#include "tests/unit/sound_ogg_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    // The search resumes one past each match, so overlapping occurrences are counted too.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Reads little-endian 16-bit pairs. An odd trailing byte is ignored.
std::vector<int16_t> samples_of(const std::vector<unsigned char>& bytes) {
    std::vector<int16_t> s(bytes.size() / 2);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t(uint16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    return s;
}

TEST(SoundDecoder, EveryOutcomeWithItsMessage) {
    temp_dir dir;
    ASSERT_TRUE(make_ogg(dir / "mono.ogg", 1, 44100, 1000));
    ASSERT_TRUE(make_ogg(dir / "stereo.ogg", 2, 22050, 3000));
    write_file(dir / "text.ogg", "this is not an ogg file at all, just some words\n");
    write_file(dir / "empty.ogg", "");

    struct decode_case {
        std::string path;
        long maximum;
        int code;
        std::string message;
        long size;
        int rate;
        int channels;
    };
    // Sizes are in decoded bytes: 1000 mono frames make 2000 bytes, and 3000 stereo frames make
    // 12000. A maximum one byte short still reports the rate and channels but returns code 3 with
    // no data. A maximum below 1024 is refused before the file is read. Code 1 means the file
    // could not be opened and code 2 means it is not an Ogg stream.
    const decode_case cases[] = {
        {dir / "mono.ogg", 2000, 0, "", 2000, 44100, 1},
        {dir / "stereo.ogg", 12000, 0, "", 12000, 22050, 2},
        {dir / "mono.ogg", 1999, 3,
         "Warning in xirr_ogg_decode_from_file_to_memory() - file is too large for constraint, "
         "estimated size 2000.\n",
         0, 44100, 1},
        {dir / "mono.ogg", 1023, 3,
         "xirr_ogg_decode_from_file_to_memory() - max size smaller than 1024 bytes.\n", 0, 0, 0},
        {dir / "missing.ogg", 5000, 1,
         "Warning in xirr_ogg_decode_from_file_to_memory() - unable to open file '" +
             (dir / "missing.ogg") + "'.\n",
         0, 0, 0},
        {dir / "text.ogg", 5000, 2,
         "Warning in xirr_ogg_decode_from_file_to_memory() - not an Ogg bitstream?\n", 0, 0, 0},
        {dir / "empty.ogg", 5000, 2,
         "Warning in xirr_ogg_decode_from_file_to_memory() - not an Ogg bitstream?\n", 0, 0, 0},
    };
    for (const decode_case& c : cases) {
        log_capture log(3);
        xirr_ogg_decoded result;
        EXPECT_EQ(xirr_ogg_decode_from_file_to_memory(c.path.c_str(), c.maximum, &result), c.code)
            << c.path << " " << c.maximum;
        EXPECT_EQ(without_open_line(log.take()), c.message) << c.path << " " << c.maximum;
        EXPECT_EQ(result.size, c.size) << c.path;
        EXPECT_EQ(long(result.data.size()), c.size) << c.path;
        EXPECT_EQ(result.sample_rate, c.rate) << c.path;
        EXPECT_EQ(result.channels, c.channels) << c.path;
    }
}

// A pack under a folder of its own with the output on (through the fake
// library), so playouts stay in the mixer until the test drains them.
class SoundPack : public fake_audio_test {
  protected:
    // The pack is rooted in a fresh temporary folder. The output is started so that tags leave
    // their playouts in the mixer.
    SoundPack() : pack_(root_.path()) { EXPECT_TRUE(start_audio()); }
    // Members are destroyed after this body runs, so stopping and reaping here removes the
    // playouts before pack_ and its entries go.
    ~SoundPack() override {
        // Playouts point into the pack's entries: they go first.
        if (xirr_audio_enabled()) stop_audio();
        reap_sources();
    }

    std::string file(const std::string& name) const { return root_ / ("soundpack/" + name); }
    xirr_ogg_decoded decode(const std::string& name) const {
        xirr_ogg_decoded d;
        // 1 << 24 bytes is far above any file these tests make, so this decode is never refused
        // for size.
        EXPECT_EQ(xirr_ogg_decode_from_file_to_memory(file(name).c_str(), 1 << 24, &d), 0);
        return d;
    }
    xirr_soundpack_entry* entry(const char* name) {
        xirr_soundpack_entry* e = pack_.get_sound_data(name);
        EXPECT_NE(e, nullptr) << name;
        return e;
    }

    // root_ is declared first, so it exists when pack_ is built and is removed only after pack_
    // has been destroyed.
    temp_dir root_;
    xirr_soundpack pack_;
};

TEST_F(SoundPack, ATagPlaysItsFirstWordAndTheMixerOutputsTheSamples) {
    ASSERT_TRUE(make_ogg(file("hit.ogg"), 1, 44100, 3000));
    const std::vector<int16_t> samples = samples_of(decode("hit.ogg").data);
    ASSERT_EQ(samples.size(), 3000u);

    log_capture log(3);
    // Only the first word of the tag names the sound.
    pack_.parse_audio_tag("hit extra words");
    xirr_soundpack_entry* e = entry("hit");
    EXPECT_EQ(e->key, "soundpack/hit.ogg");
    EXPECT_EQ(e->load_state, xirr_soundpack_entry::loaded_from_pack);
    EXPECT_EQ(e->channels, 1);
    EXPECT_EQ(e->playouts.get(), 1);
    EXPECT_NE(log.take().find("xirr_soundpack::get_sound_data() - loaded sound "
                              "'soundpack/hit.ogg'.\n"),
              std::string::npos);

    // 3000 frames of sound and then one more. out[6000] is the left sample of that extra frame,
    // which is silent.
    const std::vector<int16_t> out = deliver(3001);
    for (size_t i = 0; i < samples.size(); ++i) {
        ASSERT_EQ(out[2 * i], soft_clip(samples[i])) << i;
        ASSERT_EQ(out[2 * i + 1], soft_clip(samples[i])) << i;
    }
    EXPECT_EQ(out[6000], 0);
    reap_sources();
    EXPECT_EQ(e->playouts.get(), 0);
}

TEST_F(SoundPack, TheCustomFolderOverridesThePackUnlessItsFileIsUnusable) {
    ASSERT_TRUE(make_ogg(file("combat/hit.ogg"), 1, 44100, 2000));
    ASSERT_TRUE(make_ogg(file("custom/hit.ogg"), 2, 44100, 1500));
    ASSERT_TRUE(make_ogg(file("combat/miss.ogg"), 1, 44100, 1200));
    write_file(file("custom/miss.ogg"), "RIFF....WAVEfmt not an ogg file");

    log_capture log(3);
    // The custom file is found by the last component of the name, so custom/hit.ogg takes the
    // place of combat/hit.ogg. Its 1500 stereo frames are 6000 bytes.
    pack_.parse_audio_tag("combat/hit");
    xirr_soundpack_entry* hit = entry("combat/hit");
    EXPECT_EQ(hit->load_state, xirr_soundpack_entry::loaded_custom);
    EXPECT_EQ(hit->channels, 2);
    EXPECT_EQ(hit->size, 1500 * 4);
    EXPECT_EQ(hit->playouts.get(), 1);
    EXPECT_NE(log.take().find("xirr_soundpack::get_sound_data() - got custom sound "
                              "'combat/hit'.\n"),
              std::string::npos);

    // The custom miss.ogg does not decode, so the pack's mono file is loaded after the error has
    // been logged.
    pack_.parse_audio_tag("combat/miss");
    xirr_soundpack_entry* miss = entry("combat/miss");
    EXPECT_EQ(miss->load_state, xirr_soundpack_entry::loaded_from_pack);
    EXPECT_EQ(miss->channels, 1);
    EXPECT_EQ(miss->size, 1200 * 2);
    EXPECT_EQ(miss->playouts.get(), 1);
    const std::string logged = log.take();
    EXPECT_NE(logged.find("Error in xirr_soundpack::load_from_file() - bad file format for '" +
                          file("custom/miss.ogg") + "'.\n"),
              std::string::npos);
    EXPECT_NE(logged.find("loaded sound 'soundpack/combat/miss.ogg'"), std::string::npos);
}

TEST_F(SoundPack, AMissingFileIsLookedForAgainAtTheNextTag) {
    log_capture log(3);
    pack_.parse_audio_tag("later");
    // A missing file is not remembered as a failure, so the next tag looks for it again and finds
    // the file made afterwards.
    EXPECT_EQ(without_open_line(log.take()),
              "xirr_soundpack::get_sound_data() - unable to open custom soundpack file "
              "'soundpack/later.ogg'.  Falling back to normal locations.\n"
              "xirr_soundpack::get_sound_data() - file 'soundpack/later.ogg' not found.\n"
              "xirr_soundpack::parse_audio_tag - no sound available for 'later'\n");
    ASSERT_TRUE(make_ogg(file("later.ogg"), 1, 44100, 500));
    pack_.parse_audio_tag("later");
    EXPECT_EQ(entry("later")->playouts.get(), 1);
}

TEST_F(SoundPack, A22050HzFileIsRefusedOnceAndNeverDecodedAgain) {
    ASSERT_TRUE(make_ogg(file("slow.ogg"), 1, 22050, 1000));
    log_capture log(3);
    pack_.parse_audio_tag("slow");
    pack_.parse_audio_tag("slow");
    // Even a usable file in its place is not looked at again in this run.
    ASSERT_TRUE(make_ogg(file("slow.ogg"), 1, 44100, 1000));
    pack_.parse_audio_tag("slow");
    const std::string logged = log.take();
    EXPECT_EQ(count_of(logged, "Error in xirr_soundpack::load_from_file() - file '" +
                                   file("slow.ogg") + "' had unusable sample rate 22050.\n"),
              1);
    // A file at a refused rate is decoded only once, and each later tag is answered from the
    // cached failure. The good file written afterwards is never read.
    EXPECT_EQ(count_of(logged, "file 'soundpack/slow.ogg' failed decode.\n"), 1);
    EXPECT_EQ(count_of(logged, "no sound available for 'slow'\n"), 3);
    EXPECT_EQ(pack_.get_sound_data("slow"), nullptr);
}

TEST_F(SoundPack, AFourthSimultaneousPlayoutIsDropped) {
    ASSERT_TRUE(make_ogg(file("bell.ogg"), 2, 44100, 800));
    log_capture log(3);
    for (int i = 0; i < 3; ++i)
        pack_.parse_audio_tag("bell");
    xirr_soundpack_entry* e = entry("bell");
    EXPECT_EQ(e->playouts.get(), 3);
    log.take();
    // Each entry allows three playouts at once. A fourth is dropped with a log line, and the count
    // stays at 3.
    pack_.parse_audio_tag("bell");
    EXPECT_EQ(e->playouts.get(), 3);
    EXPECT_NE(log.take().find("xirr_soundpack::parse_audio_tag() - too many simultaneous "
                              "playouts of 'soundpack/bell.ogg'\n"),
              std::string::npos);

    // Once they have sounded, the tag's own reaping frees the places.
    deliver(801);
    pack_.parse_audio_tag("bell");
    EXPECT_EQ(e->playouts.get(), 1);
}

TEST_F(SoundPack, FilesThatDecodeToMoreThanTheLimitAreRefused) {
    struct size_case {
        const char* name;
        int channels;
        long frames;
        bool accepted;
    };
    // 441000 stereo frames at 4 bytes each make exactly max_decoded_bytes, so it is accepted. One
    // more stereo frame is 4 bytes over the limit, and 882001 mono frames are 2 bytes over.
    const size_case cases[] = {
        {"ten_seconds_stereo", 2, 441000, true},
        {"longer_stereo", 2, 441001, false},
        {"longer_mono", 1, 882001, false},
    };
    for (const size_case& c : cases) {
        const std::string name = c.name;
        ASSERT_TRUE(make_ogg(file(name + ".ogg"), c.channels, 44100, c.frames));
        log_capture log(2);
        pack_.parse_audio_tag(c.name);
        const std::string refusal = "Error in xirr_soundpack::load_from_file() - file '" +
                                    file(name + ".ogg") + "' exceeds available decode space.\n";
        EXPECT_EQ(log.take().find(refusal) != std::string::npos, !c.accepted) << name;
        xirr_soundpack_entry* e = pack_.get_sound_data(c.name);
        EXPECT_EQ(e != nullptr, c.accepted) << name;
        if (e) {
            EXPECT_EQ(e->size, xirr_soundpack::max_decoded_bytes);
        }
    }
}

TEST_F(SoundPack, NamesThatLeaveThePackPlayNothing) {
    ASSERT_TRUE(make_ogg(file("hit.ogg"), 1, 44100, 500));
    ASSERT_TRUE(make_ogg(file("combat/hit.ogg"), 1, 44100, 500));
    // A copy at the temporary root, so a name that escaped the pack folder would find a real file
    // to load.
    write_file(root_ / "outside.ogg", read_file(file("hit.ogg")));
    // Climbing out with "..", absolute paths, backslashes, drive-letter colons in any component,
    // and a 991-character name all give null and load nothing.
    const std::string names[] = {
        "../soundpack/hit", "combat/../hit", "..",    "../outside",   "/",
        "/soundpack/hit",   "\\hit",         "c:hit", "combat/c:hit", "x" + std::string(990, 'y')};
    for (const std::string& name : names) {
        log_capture log(3);
        EXPECT_EQ(pack_.get_sound_data(name.c_str()), nullptr) << name;
        EXPECT_EQ(log.take().find("loaded"), std::string::npos) << name;
    }
    // A sub-folder is fine, however the path reaches it, and so is ".." inside a component.
    ASSERT_TRUE(make_ogg(file("a..b.ogg"), 1, 44100, 500));
    // Empty and "." components are accepted, and ".." counts only when it is the whole component.
    for (const char* name : {"combat/hit", "combat//hit", "./combat/./hit", "a..b"})
        EXPECT_NE(pack_.get_sound_data(name), nullptr) << name;
}

TEST_F(SoundPack, AServerNamingEndlessSoundsCannotGrowTheCacheWithoutBound) {
    EXPECT_EQ(xirr_soundpack::max_entries, 4096);
    EXPECT_EQ(xirr_soundpack::max_cached_bytes, 256L * 1024 * 1024);
    // Every sub-folder name reaches the one custom file: each is a name of its own.
    ASSERT_TRUE(make_ogg(file("custom/hit.ogg"), 1, 44100, 100));
    auto name = [](int i) { return "d" + std::to_string(i) + "/hit"; };

    // A list of three names: missing names keep no place in it.
    xirr_soundpack few(root_.path(), xirr_soundpack::max_cached_bytes, 3);
    log_capture log(2);
    for (int i = 0; i < 10; ++i)
        few.parse_audio_tag(("missing" + std::to_string(i)).c_str());
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(few.get_sound_data(name(i).c_str()), nullptr) << i;
    log.take();
    // With three entries kept, a new name is refused, while names already kept still answer.
    EXPECT_EQ(few.get_sound_data("more/hit"), nullptr);
    EXPECT_EQ(without_open_line(log.take()),
              "xirr_soundpack::get_sound_data() - could not create sound effect for name "
              "'more/hit', wtf?\n");
    EXPECT_NE(few.get_sound_data(name(1).c_str()), nullptr) << "names already kept still play";

    // A budget of three decodes of 200 bytes: the fourth is refused.
    xirr_soundpack small(root_.path(), 3 * 200);
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(small.get_sound_data(name(i).c_str()), nullptr) << i;
    log.take();
    EXPECT_EQ(small.get_sound_data(name(3).c_str()), nullptr);
    EXPECT_NE(log.take().find("Error in xirr_soundpack::load_from_file() - file '" +
                              file("custom/hit.ogg") + "' exceeds available decode space.\n"),
              std::string::npos);
}

TEST_F(SoundPack, WithTheOutputOffATagLeavesNothingPlaying) {
    ASSERT_TRUE(make_ogg(file("hit.ogg"), 1, 44100, 500));
    stop_audio();
    pack_.parse_audio_tag("hit");
    // With the output off, the entry is still loaded and cached, but no playout remains.
    EXPECT_EQ(entry("hit")->playouts.get(), 0);
}

} // namespace
