// The mixer: the synthesised sounds, the playouts, soft clipping, the two
// source lists, and starting and stopping the output against a fake library.
#include "sound/audio_output.h"
#include "tests/support/log_capture.h"
#include "tests/unit/sound_fake_library.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

// Counts allocations on the thread that armed the counter, so a test can show
// that the output callback allocates and frees nothing.
namespace {
// Thread-local, so only allocations on the thread that sets it are counted and work on other
// threads leaves the count alone.
thread_local bool counting_allocations = false;
// Both allocations and frees raise this while counting is armed, so one zero proves neither
// happened.
thread_local int allocations = 0;
} // namespace

namespace {
// Backs the global operator new replacements. A size of zero is raised to one so that an empty
// allocation still gets a real pointer, and only a real malloc failure throws.
void* counted_allocate(std::size_t size) {
    if (counting_allocations) ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Null is not counted because deleting null does nothing, so a no-op delete inside the callback is
// not reported.
void counted_free(void* p) noexcept {
    if (p && counting_allocations) ++allocations;
    std::free(p);
}
} // namespace

// Replacing the global operators affects the whole test binary. Every form goes through the two
// helpers above, so nothing can allocate or free unseen while counting is armed.
void* operator new(std::size_t size) {
    return counted_allocate(size);
}
void* operator new[](std::size_t size) {
    return counted_allocate(size);
}
void operator delete(void* p) noexcept {
    counted_free(p);
}
void operator delete[](void* p) noexcept {
    counted_free(p);
}
// The sized forms ignore the size, since free needs only the pointer that malloc returned.
void operator delete(void* p, std::size_t) noexcept {
    counted_free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    counted_free(p);
}
// The nothrow forms too, so every allocation is paired with the free above.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // Same count as the throwing form, but a failed malloc returns null here instead of throwing.
    if (counting_allocations) ++allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (counting_allocations) ++allocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    counted_free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    counted_free(p);
}

namespace {

// The result of one get_sample call: the two samples it wrote and whether it said more frames
// follow.
struct frame {
    int16_t left, right;
    bool more;
};

// Pulls frames from a source until it says it was the last (or a bound is hit).
std::vector<frame> pull(xirr_audio_object& source, size_t bound = 100000) {
    // The last entry is the call that returned false, so a source that sounds n frames gives n
    // entries, and a playout also gives one silent extra. The bound stops a source that never
    // ends.
    std::vector<frame> frames;
    for (size_t i = 0; i < bound; ++i) {
        // Zeroed first, so a call that writes nothing reads as silence. The playout test depends
        // on this.
        frame f{0, 0, false};
        f.more = source.get_sample(&f.left, &f.right);
        frames.push_back(f);
        if (!f.more) break;
    }
    return frames;
}

TEST(SoundSources, NoiseTickIs352FramesOfFadingFilteredNoise) {
    xirr_audio_noise_tick tick;
    std::vector<frame> frames = pull(tick);
    // 352 frames in all. Only the last one returns false.
    ASSERT_EQ(frames.size(), 352u);
    for (size_t i = 0; i + 1 < frames.size(); ++i)
        ASSERT_TRUE(frames[i].more) << i;
    EXPECT_FALSE(frames.back().more);

    // Hand-worked first frame: seed 689052 steps to 2671493541, whose low 12
    // bits give noise -1627; at full amplitude 2048 the filter is -3332096.
    EXPECT_EQ(uint32_t(689052u * 1103515245u + 12345u), 2671493541u);
    EXPECT_EQ(int(2671493541u & 0xFFF) - 2048, -1627);
    EXPECT_EQ(frames[0].left, -813);

    // The rest from the recurrence, written out with 64-bit arithmetic.
    uint32_t seed = 689052;
    int64_t filter = 0;
    for (int i = 0; i < 352; ++i) {
        // The amplitude fades linearly from 2048 at frame 0 to 2048/352, which truncates to 5, at
        // frame 351.
        const int64_t amp = int64_t(352 - i) * 2048 / 352;
        seed = seed * 1103515245u + 12345u;
        // Takes a sixteenth off the filter each frame, rounded towards minus infinity. For
        // example, 17 becomes 16 and -17 becomes -15. This matches an arithmetic shift right by
        // four without shifting a negative value.
        filter -= filter >= 0 ? filter / 16 : -((-filter + 15) / 16);
        // The low 12 bits, recentred, give noise in [-2048, 2047], which is then scaled by the
        // fading amplitude.
        filter += (int64_t(seed & 0xFFF) - 2048) * amp;
        // Division truncates towards zero. Frame 0 gives -3332096 / 4096 = -813.5, which becomes
        // -813, as checked above.
        const int64_t expected = filter / 4096;
        ASSERT_EQ(frames[i].left, expected) << i;
        ASSERT_EQ(frames[i].right, expected) << i;
        if (i == 351) {
            EXPECT_EQ(amp, 5);
        }
    }
}

TEST(SoundSources, WallBumpIsATriangleOf661Frames) {
    xirr_audio_wall_bump bump;
    std::vector<frame> frames = pull(bump);
    ASSERT_EQ(frames.size(), 661u);
    EXPECT_FALSE(frames.back().more);
    // 3276800 / 44100 is about 74.3, which truncates to a step of 74 per frame.
    const int step = 8192 * 2 * 200 / 44100;
    ASSERT_EQ(step, 74);

    // Up by 74 to 8214 (frame 111), then down by 74 to -8214, then up again.
    int value = 0, direction = 1;
    for (size_t i = 0; i < frames.size(); ++i) {
        value += direction * step;
        ASSERT_EQ(frames[i].left, value) << i;
        ASSERT_EQ(frames[i].right, value) << i;
        // The direction turns after the frame that reaches or passes ±8192, so each peak
        // overshoots to 111 × 74 = 8214. The fall from 8214 to -8214 then takes 222 frames.
        if (value >= 8192 || value <= -8192) direction = -direction;
    }
    EXPECT_EQ(frames[110].left, 8214);
    EXPECT_EQ(frames[111].left, 8140);
    EXPECT_EQ(frames[110 + 222].left, -8214);
    for (size_t i = 0; i + 1 < frames.size(); ++i)
        ASSERT_TRUE(frames[i].more) << i;
}

TEST(SoundSources, PlayoutsYieldWholeFramesOfLittleEndianSamples) {
    // Samples 0x8001 (-32767), 0x7FFF, 0x0102, 0xFFFE (-2), then a stray byte.
    const unsigned char data[9] = {0x01, 0x80, 0xFF, 0x7F, 0x02, 0x01, 0xFE, 0xFF, 0x33};
    struct playout_case {
        bool stereo;
        long size;
        std::vector<std::pair<int, int>> frames;
    };
    // Mono takes two bytes per frame and copies the sample to both channels. Stereo takes four
    // bytes, left then right. A trailing partial frame is dropped, so mono with 5 bytes gives two
    // frames and stereo with 7 gives one. A size below one whole frame gives no frames.
    const playout_case cases[] = {
        {false, 6, {{-32767, -32767}, {32767, 32767}, {0x0102, 0x0102}}},
        {false, 5, {{-32767, -32767}, {32767, 32767}}},
        {true, 8, {{-32767, 32767}, {0x0102, -2}}},
        {true, 7, {{-32767, 32767}}},
        {false, 1, {}},
        {true, 3, {}},
        {false, 0, {}},
    };
    for (const playout_case& c : cases) {
        xirr_playout_counter counter;
        std::vector<frame> frames;
        if (c.stereo) {
            xirr_audio_playout_stereo_memory p(data, c.size, &counter);
            // The counter is raised for as long as the playout object exists.
            EXPECT_EQ(counter.get(), 1);
            frames = pull(p);
        } else {
            xirr_audio_playout_mono_memory p(data, c.size, &counter);
            EXPECT_EQ(counter.get(), 1);
            frames = pull(p);
        }
        EXPECT_EQ(counter.get(), 0) << "the destructor gives the count back";
        // The frames that came with "more", then one call that wrote nothing.
        ASSERT_EQ(frames.size(), c.frames.size() + 1) << c.stereo << " " << c.size;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            EXPECT_TRUE(frames[i].more);
            EXPECT_EQ(frames[i].left, c.frames[i].first) << c.size << " frame " << i;
            EXPECT_EQ(frames[i].right, c.frames[i].second) << c.size << " frame " << i;
        }
        EXPECT_FALSE(frames.back().more);
        // That final call wrote nothing, so the zero comes from pull's initial value.
        EXPECT_EQ(frames.back().left, 0);
    }
}

TEST(SoundMixer, SoftClipTableAndItsBoundaries) {
    // Inputs below 16384 in magnitude pass through unchanged. Each octave above that is compressed
    // twice as hard: a>>2 plus 0x3000, then a>>3 plus 0x4000, a>>4 plus 0x5000, and a>>5 plus
    // 0x6000. The bands meet at the joins (32767 gives 20479, 32768 gives 20480), and inputs from
    // 262144 up give 32767. The negative side subtracts the offsets, and its last band uses
    // 0x5FFF, with the limit -32767.
    const std::pair<int32_t, int> cases[] = {
        {0, 0},
        {16383, 16383},
        {-16383, -16383},
        {16384, 16384},          // (16384 >> 2) + 0x3000
        {32767, 8191 + 0x3000},  // 20479
        {32768, 4096 + 0x4000},  // 20480
        {65535, 8191 + 0x4000},  // 24575
        {65536, 4096 + 0x5000},  // 24576
        {131071, 8191 + 0x5000}, // 28671
        {131072, 4096 + 0x6000}, // 28672
        {262143, 32767},
        {262144, 32767},
        {300000, 32767},
        {INT32_MAX, 32767},
        {-16384, -16384},
        {-32767, -8192 - 0x3000},  // shifts round towards minus infinity
        {-32768, -4096 - 0x4000},  // -20480
        {-65535, -8192 - 0x4000},  // -24576
        {-65536, -4096 - 0x5000},  // -24576
        {-131071, -8192 - 0x5000}, // -28672
        {-131072, -4096 - 0x5FFF}, // -28671: the one step
        {-262143, -8192 - 0x5FFF}, // -32767
        {-262144, -32767},
        {-300000, -32767},
        {INT32_MIN, -32767},
    };
    for (const auto& c : cases)
        EXPECT_EQ(soft_clip(c.first), c.second) << c.first;

    // Never decreasing, and never by more than one per step, except at -131072
    // where the negative side steps back by one.
    for (int32_t a = -300000; a < 300000; ++a) {
        // Compares each input with the next one across the whole ±300000 range, which covers every
        // band and both saturation limits.
        const int d = soft_clip(a + 1) - soft_clip(a);
        if (a == -131072)
            ASSERT_EQ(d, -1);
        else
            ASSERT_TRUE(d == 0 || d == 1) << a;
    }
}

// A source that reports its own destruction and plays a fixed number of frames.
struct probe_source : xirr_audio_object {
    // The probe sounds on exactly `frames` calls and returns false on the last of them. A probe
    // built with 1 frame gives one frame.
    probe_source(int frames, int16_t value, int* destroyed)
        : left(frames), value(value), destroyed(destroyed) {}
    // Counting here lets a test tell whether the mixer has destroyed the probe yet.
    ~probe_source() override { ++*destroyed; }
    // The right channel is negated so that a mix shows each channel was summed separately.
    bool get_sample(int16_t* l, int16_t* r) override {
        *l = value;
        *r = int16_t(-value);
        return --left > 0;
    }
    int left;
    int16_t value;
    int* destroyed;
};

using SoundOutput = fake_audio_test;

TEST_F(SoundOutput, SourcesBuiltWhileOffAreDestroyedAtOnce) {
    ASSERT_FALSE(xirr_audio_enabled());
    int destroyed = 0;
    // With the output off, add_source destroys the source at once rather than keeping it.
    add_source(std::make_unique<probe_source>(10, 100, &destroyed));
    EXPECT_EQ(destroyed, 1);

    const unsigned char data[8] = {1, 0, 2, 0, 3, 0, 4, 0};
    xirr_playout_counter counter;
    xirr_audio_playout_stereo_memory::play(data, 8, &counter);
    xirr_audio_playout_mono_memory::play(data, 8, &counter);
    // No playout survived, because the counter is back to zero.
    EXPECT_EQ(counter.get(), 0);
    xirr_audio_noise_tick::play();
    xirr_audio_wall_bump::play();
    // deliver(4) returns four interleaved stereo frames, which is eight samples.
    EXPECT_EQ(deliver(4), std::vector<int16_t>(8, 0)) << "nothing left to play";
}

TEST_F(SoundOutput, StartOpensTheDefaultDeviceAsTheMixerNeedsIt) {
    log_capture log(2);
    ASSERT_TRUE(start_audio());
    EXPECT_TRUE(xirr_audio_enabled());
    // The library is initialised, then a stream is opened, then it is started.
    EXPECT_EQ(fake().calls, (std::vector<std::string>{"initialize", "open", "start"}));
    EXPECT_EQ(fake().output.device, 3);
    EXPECT_EQ(fake().output.channelCount, 2);
    EXPECT_EQ(fake().output.sampleFormat, paInt16);
    EXPECT_DOUBLE_EQ(fake().output.suggestedLatency, 0.0116);
    EXPECT_EQ(fake().output.hostApiSpecificStreamInfo, nullptr);
    EXPECT_EQ(fake().sample_rate, 44100);
    EXPECT_EQ(fake().frames_per_buffer, 1024u);
    EXPECT_EQ(fake().flags, paClipOff | paDitherOff);
    EXPECT_EQ(fake().callback, &xirr_audio_output_callback);
    EXPECT_EQ(without_open_line(log.take()),
              "Requested output latency = 0.0116 seconds.\n1024 frames per buffer.\\n.");

    // Cleared so that only the calls made by stop are compared.
    fake().calls.clear();
    stop_audio();
    EXPECT_FALSE(xirr_audio_enabled());
    EXPECT_EQ(fake().calls, (std::vector<std::string>{"stop", "close"}));
    // A second stop logs an error and makes no library calls.
    stop_audio();
    EXPECT_EQ(without_open_line(log.take()), "Error in stop_audio(), audio not enabled.\n");
}

TEST_F(SoundOutput, ASecondStartIsRefusedWhileStartingAndWhileOn) {
    log_capture log(2);
    ASSERT_TRUE(start_audio());
    log.take();
    // The start still counts as in progress until a buffer has been delivered.
    EXPECT_TRUE(xirr_audio_starting());
    EXPECT_FALSE(start_audio());
    EXPECT_EQ(without_open_line(log.take()),
              "Error in start_audio(), startup already in progress.\n");

    // Delivering the first buffer ends the starting state, and after that a start is refused as
    // already enabled.
    deliver(1024);
    EXPECT_FALSE(xirr_audio_starting());
    EXPECT_FALSE(start_audio());
    EXPECT_EQ(without_open_line(log.take()), "Error in start_audio(), audio already enabled.\n");
    // Neither refused start reached the library.
    EXPECT_EQ(fake().calls, (std::vector<std::string>{"initialize", "open", "start"}));
}

TEST_F(SoundOutput, EachStartFailureIsReportedAndLeavesTheOutputOff) {
    struct failure_case {
        void (*arrange)(fake_audio_library&);
        const char* message;
        std::vector<std::string> calls;
    };
    // Each case makes one stage fail. The expected calls show that terminate follows whatever
    // stage failed, and that no later stage is tried.
    const failure_case cases[] = {
        {[](fake_audio_library& f) { f.initialize_result = paNotInitialized; },
         "Error in start_audio_internal(), 'unable to initialize' - err code -10000 'fake error "
         "-10000'.\n",
         {"initialize", "terminate"}},
        {[](fake_audio_library& f) { f.device = paNoDevice; },
         "Error in start_audio_internal() - no device available.\n",
         {"initialize", "terminate"}},
        {[](fake_audio_library& f) { f.has_info = false; },
         "Error in start_audio_internal() - bad device index.\n",
         {"initialize", "terminate"}},
        {[](fake_audio_library& f) { f.open_result = paInvalidSampleRate; },
         "Error in start_audio_internal(), 'unable to open stream' - err code -9997 'fake error "
         "-9997'.\n",
         {"initialize", "open", "terminate"}},
        {[](fake_audio_library& f) { f.start_result = paDeviceUnavailable; },
         "Error in start_audio_internal(), 'unable to start stream' - err code -9985 'fake error "
         "-9985'.\n",
         {"initialize", "open", "start", "terminate"}},
    };
    for (const failure_case& c : cases) {
        // Reset before each case so one case's failure setting does not carry into the next.
        fake().reset();
        c.arrange(fake());
        log_capture log(2);
        EXPECT_FALSE(start_audio()) << c.message;
        EXPECT_FALSE(xirr_audio_enabled());
        EXPECT_FALSE(xirr_audio_starting());
        EXPECT_EQ(fake().calls, c.calls);
        std::string logged = without_open_line(log.take());
        // Cases that got as far as opening log the latency lines first. Everything up to and
        // including them is cut off so that only the error message is compared.
        const std::string latency = "1024 frames per buffer.\\n.";
        if (logged.find(latency) != std::string::npos)
            logged = logged.substr(logged.find(latency) + latency.size());
        EXPECT_EQ(logged, c.message);

        // Nothing is left behind: the next start works.
        fake().reset();
        EXPECT_TRUE(start_audio()) << c.message;
        stop_audio();
    }
}

TEST_F(SoundOutput, StopAndCloseFailuresAreLoggedAndTheHandleKept) {
    log_capture log(2);
    ASSERT_TRUE(start_audio());
    fake().calls.clear();
    fake().stop_result = paInternalError;
    fake().close_result = paBadStreamPtr;
    log.take();
    stop_audio();
    // Close is attempted even after stop failed, and each failure is logged.
    EXPECT_EQ(without_open_line(log.take()),
              "Error in release_audio(), 'unable to stop stream' - err code -9986 'fake error "
              "-9986'.\n"
              "Error in release_audio(), 'unable to close stream' - err code -9988 'fake error "
              "-9988'.\n");
    fake().close_result = paNoError;
    // The kept handle means this release stops and closes again, this time successfully. The
    // second release then makes no calls at all.
    release_audio();
    release_audio();
    EXPECT_EQ(fake().calls, (std::vector<std::string>{"stop", "close", "stop", "close"}))
        << "the kept handle is closed later, and then forgotten";
}

TEST_F(SoundOutput, TheCallbackMixesEverySourceAndRetiresTheFinished) {
    ASSERT_TRUE(start_audio());
    int destroyed = 0;
    add_source(std::make_unique<probe_source>(2, 20000, &destroyed));
    add_source(std::make_unique<probe_source>(3, 10000, &destroyed));
    // Two little-endian mono samples, which the playout copies to both channels.
    const unsigned char data[4] = {0x10, 0x00, 0xF0, 0xFF}; // 16, -16
    xirr_playout_counter counter;
    xirr_audio_playout_mono_memory::play(data, 4, &counter);
    EXPECT_EQ(counter.get(), 1);

    int result = -1;
    std::vector<int16_t> out = deliver(5, &result);
    EXPECT_EQ(result, paContinue);
    // The probes end on frames 1 and 2 (their last call still sounds); the
    // playout's third call writes nothing.
    const int32_t left[5] = {20000 + 10000 + 16, 20000 + 10000 - 16, 10000, 0, 0};
    const int32_t right[5] = {-20000 - 10000 + 16, -20000 - 10000 - 16, -10000, 0, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(out[2 * i], soft_clip(left[i])) << i;
        EXPECT_EQ(out[2 * i + 1], soft_clip(right[i])) << i;
    }
    // Finished sources and the counter stay untouched until reap_sources runs on the calling
    // thread.
    EXPECT_EQ(destroyed, 0) << "finished sources wait for the GUI thread";
    EXPECT_EQ(counter.get(), 1);
    reap_sources();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(counter.get(), 0);

    stop_audio();
    deliver(1, &result);
    // Once the output is stopped, the next callback returns paComplete instead of paContinue.
    EXPECT_EQ(result, paComplete) << "a stream switched off ends after this buffer";
}

TEST_F(SoundOutput, StopDiscardsEverySourceStillPlaying) {
    ASSERT_TRUE(start_audio());
    int destroyed = 0;
    add_source(std::make_unique<probe_source>(100000, 1, &destroyed));
    deliver(64);
    EXPECT_EQ(destroyed, 0);
    stop_audio();
    // Stopping destroys a source that is still mid-play.
    EXPECT_EQ(destroyed, 1);
}

TEST_F(SoundOutput, TheCallbackAllocatesAndFreesNothing) {
    ASSERT_TRUE(start_audio());
    int destroyed = 0;
    for (int i = 0; i < 8; ++i)
        add_source(std::make_unique<probe_source>(100 * i + 1, int16_t(1000 * i), &destroyed));
    xirr_audio_noise_tick::play();
    xirr_audio_wall_bump::play();
    // The buffer is sized before counting is armed, so its own allocation is not counted.
    std::vector<int16_t> out(2048 * 2);

    counting_allocations = true;
    allocations = 0;
    // Called directly with no input buffer, 2048 frames, no timing information and no status
    // flags, as an output-only stream would call it.
    xirr_audio_output_callback(nullptr, out.data(), 2048, nullptr, 0, nullptr);
    // Read before disarming, so no later work can change the count.
    const int during_callback = allocations;
    counting_allocations = false;

    EXPECT_EQ(during_callback, 0);
    // None of the probes was destroyed inside the callback. They are destroyed only when reaped
    // after counting stops.
    EXPECT_EQ(destroyed, 0);
    reap_sources();
    EXPECT_EQ(destroyed, 8) << "every probe finished within the buffer";
}

// Start-up opens the device on a thread of its own; what the window then sees
// is what a start on its own thread would have given.
TEST_F(SoundOutput, AStartBegunOnItsOwnThreadGivesTheSameResultAndState) {
    log_capture log(2);
    // Starts the output on another thread. finish_audio_start then gives that start's result.
    begin_audio_start();
    EXPECT_TRUE(finish_audio_start());
    EXPECT_TRUE(xirr_audio_enabled());
    EXPECT_EQ(fake().calls, (std::vector<std::string>{"initialize", "open", "start"}));
    stop_audio();
    EXPECT_FALSE(xirr_audio_enabled());

    // A failed start leaves the output off, as a direct one does.
    fake().reset();
    fake().open_result = paInvalidSampleRate;
    // With opening set to fail, the threaded start makes the same calls, including terminate, as a
    // direct failed start.
    begin_audio_start();
    EXPECT_FALSE(finish_audio_start());
    EXPECT_FALSE(xirr_audio_enabled());
    EXPECT_EQ(fake().calls, (std::vector<std::string>{"initialize", "open", "terminate"}));

    // Stopping while the start may still be running waits for it first.
    fake().reset();
    begin_audio_start();
    // No finish_audio_start is called here. The stop still sees the full start sequence before its
    // own stop and close.
    stop_audio();
    EXPECT_FALSE(xirr_audio_enabled());
    EXPECT_EQ(fake().calls,
              (std::vector<std::string>{"initialize", "open", "start", "stop", "close"}));

    // With none begun, finishing starts the output there and then.
    fake().reset();
    // With no start begun, finishing starts the output itself and reports the result.
    EXPECT_TRUE(finish_audio_start());
    EXPECT_TRUE(xirr_audio_enabled());
}

} // namespace
