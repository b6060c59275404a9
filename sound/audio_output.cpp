// The audio output stream, the mixer's two lists and the synthesised sounds.
#include "sound/audio_output.h"

#include "foundation/background_result.h"
#include "foundation/log.h"

#include <atomic>

namespace {

// The table every PortAudio call in this file goes through; xirr_audio_use_library can swap it,
// and error_text for the log messages comes from the same table, so a replacement must supply all
// nine entries.
const xirr_audio_library portaudio_library = {
    Pa_Initialize,    Pa_Terminate,   Pa_GetDefaultOutputDevice,
    Pa_GetDeviceInfo, Pa_OpenStream,  Pa_StartStream,
    Pa_StopStream,    Pa_CloseStream, Pa_GetErrorText,
};
const xirr_audio_library* library = &portaudio_library;

// Lock order: active, then finished (only mix_frame holds both).
std::mutex active_lock;
// Sources being mixed, newest first: add_source pushes on the GUI thread and mix_frame unlinks on
// the audio thread, both while holding active_lock.
xirr_audio_object* active_head = nullptr;
std::mutex finished_lock;
// Sources whose last get_sample returned false; mix_frame moves them here so that reap_sources can
// delete them on the GUI thread instead of inside the callback.
xirr_audio_object* finished_head = nullptr;

// Written by the GUI thread, read by the audio thread.
std::atomic<int> enabled{0};
// Holds 1 from just before start_stream until the callback has filled its first buffer; while it
// is set, start_audio_now refuses a second start.
std::atomic<int> starting{0};
// Set only once open_stream succeeds; release_audio keeps it when close fails.
PaStream* stream = nullptr;

// A start running on its own thread; taken by the GUI thread before any
// other call touches the stream.
xirr_background_result<bool> starter;

// Public entries call this first, so they block until a start begun by begin_audio_start has
// finished; its result is dropped here, and only finish_audio_start keeps it.
void settle_background_start() {
    if (starter.pending()) starter.take();
}

// At 44100 Hz a 1024-frame buffer covers about 23 ms of sound.
constexpr double sample_rate = 44100;
constexpr unsigned long frames_per_buffer = 1024;

// The caller has already detached the chain under its lock, so these deletes run with no lock
// held.
void destroy_list(xirr_audio_object* head) {
    while (head) {
        xirr_audio_object* next = head->next;
        delete head;
        head = next;
    }
}

void report(const char* function, const char* failure, PaError code) {
    XIRR_LOG(2, "Error in %s(), '%s' - err code %d '%s'.\n", function, failure, int(code),
             library->error_text(code));
}

void report(const char* function, const char* failure) {
    XIRR_LOG(2, "Error in %s() - %s.\n", function, failure);
}

// Each failure path calls terminate before returning false.
bool start_audio_internal() {
    const char* const function = "start_audio_internal";
    PaError code = library->initialize();
    if (code != paNoError) {
        report(function, "unable to initialize", code);
        library->terminate();
        return false;
    }
    // Output only: the input parameters passed to open_stream below are nullptr.
    PaStreamParameters output{};
    output.device = library->default_output_device();
    if (output.device == paNoDevice) {
        report(function, "no device available");
        library->terminate();
        return false;
    }
    const PaDeviceInfo* info = library->device_info(output.device);
    if (!info) {
        report(function, "bad device index");
        library->terminate();
        return false;
    }
    // Two interleaved signed 16-bit channels, matching the two int16 slots the callback writes per
    // frame.
    output.channelCount = 2;
    output.sampleFormat = paInt16;
    output.suggestedLatency = info->defaultLowOutputLatency;
    output.hostApiSpecificStreamInfo = nullptr;
    XIRR_LOG(2, "Requested output latency = %.4f seconds.\n", output.suggestedLatency);
    XIRR_LOG(2, "%d frames per buffer.\n.", int(frames_per_buffer));

    PaStream* opened = nullptr;
    // Clipping and dithering are turned off; each value handed over has already been folded into
    // 16 bits by soft_clip.
    code = library->open_stream(&opened, nullptr, &output, sample_rate, frames_per_buffer,
                                paClipOff | paDitherOff, xirr_audio_output_callback, nullptr);
    if (code != paNoError) {
        report(function, "unable to open stream", code);
        library->terminate();
        return false;
    }
    stream = opened;
    // Set before the stream starts: its first buffer may come before start returns.
    starting = 1;
    code = library->start_stream(stream);
    if (code != paNoError) {
        starting = 0;
        report(function, "unable to start stream", code);
        library->terminate();
        return false;
    }
    return true;
}

bool start_audio_now() {
    if (starting) {
        XIRR_LOG(2, "Error in start_audio(), startup already in progress.\n");
        return false;
    }
    if (enabled) {
        XIRR_LOG(2, "Error in start_audio(), audio already enabled.\n");
        return false;
    }
    // Run while enabled is still 0, so any source left from earlier is destroyed instead of being
    // played once the stream starts.
    reap_sources();
    // Set before the stream opens: the callback returns paComplete while enabled is 0, so an early
    // first buffer would otherwise end the stream.
    enabled = 1;
    if (!start_audio_internal()) {
        enabled = 0;
        // start_audio_internal may have stored the stream before start_stream failed.
        stream = nullptr;
        return false;
    }
    return true;
}

} // namespace

void xirr_audio_use_library(const xirr_audio_library* replacement) {
    settle_background_start();
    library = replacement ? replacement : &portaudio_library;
}

bool xirr_audio_enabled() {
    return enabled != 0;
}
bool xirr_audio_starting() {
    return starting != 0;
}

bool start_audio() {
    settle_background_start();
    return start_audio_now();
}

void begin_audio_start() {
    settle_background_start();
    // Without a thread to spare, finish_audio_start() starts it there and then.
    starter.begin([] { return start_audio_now(); });
}

// A begun start gives its own result; with none begun, the start runs now on the calling thread.
bool finish_audio_start() {
    return starter.pending() ? starter.take() : start_audio();
}

void stop_audio() {
    settle_background_start();
    if (!enabled) {
        XIRR_LOG(2, "Error in stop_audio(), audio not enabled.\n");
        return;
    }
    // Cleared before release so a last callback returns paComplete; the reap that follows, with
    // enabled at 0, destroys active and finished sources alike.
    enabled = 0;
    release_audio();
    reap_sources();
}

void release_audio() {
    settle_background_start();
    if (!stream) return;
    // A failed stop is only logged and close is still tried; a failed close returns early, leaving
    // stream set.
    PaError code = library->stop_stream(stream);
    if (code != paNoError) report("release_audio", "unable to stop stream", code);
    code = library->close_stream(stream);
    if (code != paNoError) {
        report("release_audio", "unable to close stream", code);
        return;
    }
    stream = nullptr;
    // A stream closed before its first buffer never cleared this itself.
    starting = 0;
}

// Ownership passes to the list under the lock; the reap afterwards destroys the new source at once
// when the output is off.
void add_source(std::unique_ptr<xirr_audio_object> source) {
    if (!source) return;
    {
        std::lock_guard<std::mutex> hold(active_lock);
        xirr_audio_object* raw = source.release();
        raw->next = active_head;
        active_head = raw;
    }
    reap_sources();
}

// Takes its two locks one at a time, never nested, so it cannot conflict with the
// active-then-finished order of mix_frame.
void reap_sources() {
    if (!enabled) {
        xirr_audio_object* doomed;
        {
            std::lock_guard<std::mutex> hold(active_lock);
            doomed = active_head;
            active_head = nullptr;
        }
        destroy_list(doomed);
    }
    xirr_audio_object* done;
    {
        std::lock_guard<std::mutex> hold(finished_lock);
        done = finished_head;
        finished_head = nullptr;
    }
    destroy_list(done);
}

// Walks a pointer to each link, so a finished source is unlinked without tracking the previous
// node; its final sample still counts, as zero when it wrote nothing.
void mix_frame(int16_t* left, int16_t* right) {
    int32_t sum_left = 0;
    int32_t sum_right = 0;
    {
        std::lock_guard<std::mutex> hold(active_lock);
        xirr_audio_object** link = &active_head;
        while (xirr_audio_object* source = *link) {
            int16_t l = 0;
            int16_t r = 0;
            if (source->get_sample(&l, &r)) {
                link = &source->next;
            } else {
                *link = source->next;
                std::lock_guard<std::mutex> hold_finished(finished_lock);
                source->next = finished_head;
                finished_head = source;
            }
            sum_left += l;
            sum_right += r;
        }
    }
    *left = soft_clip(sum_left);
    *right = soft_clip(sum_right);
}

// Piecewise-linear and continuous at each band edge: 16384 stays 16384, 32767 becomes 20479, 65535
// becomes 24575, 131071 becomes 28671, 262143 becomes 32767; for example 40000 gives (40000 >> 2)
// + 0x3000 = 21384.
int16_t soft_clip(int32_t a) {
    if (a >= 0) {
        if (a <= 16383) return int16_t(a);
        if (a <= 32767) return int16_t((a >> 2) + 0x3000);
        if (a <= 65535) return int16_t((a >> 3) + 0x4000);
        if (a <= 131071) return int16_t((a >> 4) + 0x5000);
        if (a <= 262143) return int16_t((a >> 5) + 0x6000);
        return 0x7FFF;
    }
    if (a >= -16383) return int16_t(a);
    if (a >= -32767) return int16_t((a >> 2) - 0x3000);
    if (a >= -65535) return int16_t((a >> 3) - 0x4000);
    if (a >= -131071) return int16_t((a >> 4) - 0x5000);
    // The negative side of this band sits one closer to zero than the positive.
    if (a >= -262143) return int16_t((a >> 5) - 0x5FFF);
    return -0x7FFF;
}

// Runs on the audio thread: fills frames interleaved left/right pairs, then marks the first buffer
// as done and asks for completion once enabled is 0.
int xirr_audio_output_callback(const void*, void* output, unsigned long frames,
                               const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void*) {
    int16_t* out = static_cast<int16_t*>(output);
    for (unsigned long i = 0; i < frames; ++i) {
        mix_frame(out, out + 1);
        out += 2;
    }
    starting = 0;
    return enabled ? paContinue : paComplete;
}

// ---------------------------------------------------------------- sources

void xirr_audio_noise_tick::play() {
    add_source(std::make_unique<xirr_audio_noise_tick>());
}

bool xirr_audio_noise_tick::get_sample(int16_t* left, int16_t* right) {
    // amp falls linearly from 2048 (remaining 352) through 1024 (176) to 5 (1); the filter keeps
    // 15/16 of its value and adds noise in -2048..2047 scaled by amp.
    const int amp = remaining_ * 2048 / total_;
    seed_ = seed_ * 1103515245u + 12345u;
    filter_ = filter_ - (filter_ >> 4);
    filter_ = filter_ + (int32_t(seed_ & 0xFFF) - 2048) * amp;
    *left = *right = int16_t(filter_ / 4096);
    --remaining_;
    return remaining_ > 0;
}

void xirr_audio_wall_bump::play() {
    add_source(std::make_unique<xirr_audio_wall_bump>());
}

// step_ is 74, so the value climbs until it reaches 8214 after 111 steps and then reverses; a full
// cycle is about 443 samples, roughly 100 Hz, and 661 samples last about 15 ms.
bool xirr_audio_wall_bump::get_sample(int16_t* left, int16_t* right) {
    value_ = int16_t(value_ + step_);
    if (value_ >= peak_) step_ = -step_;
    if (value_ <= -peak_) step_ = -step_;
    *left = *right = value_;
    --remaining_;
    return remaining_ > 0;
}

namespace {

// Assembles a little-endian pair; the cast through uint16_t makes bytes FF FF read as -1.
int16_t sample_at(const unsigned char* p) {
    return int16_t(uint16_t(p[0] | (p[1] << 8)));
}

// A null counter leaves the playout uncounted.
void count_playout(xirr_playout_counter* counter, int change) {
    if (!counter) return;
    std::lock_guard<std::mutex> hold(counter->lock);
    counter->count += change;
}

} // namespace

// The count covers every live object, including finished ones not yet reaped, which is why
// parse_audio_tag reaps before checking it.
xirr_audio_playout_mono_memory::xirr_audio_playout_mono_memory(const unsigned char* data, long size,
                                                               xirr_playout_counter* counter)
    : data_(data), size_(size), counter_(counter) {
    count_playout(counter_, 1);
}

xirr_audio_playout_mono_memory::~xirr_audio_playout_mono_memory() {
    count_playout(counter_, -1);
}

void xirr_audio_playout_mono_memory::play(const unsigned char* data, long size,
                                          xirr_playout_counter* counter) {
    add_source(std::make_unique<xirr_audio_playout_mono_memory>(data, size, counter));
}

bool xirr_audio_playout_mono_memory::get_sample(int16_t* left, int16_t* right) {
    // Stops once fewer than two bytes remain: with size 5, samples at 0 and 2 play and position 4
    // ends the sound, leaving the odd byte unread.
    if (position_ + 1 >= size_) return false;
    *left = *right = sample_at(data_ + position_);
    position_ += 2;
    return true;
}

xirr_audio_playout_stereo_memory::xirr_audio_playout_stereo_memory(const unsigned char* data,
                                                                   long size,
                                                                   xirr_playout_counter* counter)
    : data_(data), size_(size), counter_(counter) {
    count_playout(counter_, 1);
}

xirr_audio_playout_stereo_memory::~xirr_audio_playout_stereo_memory() {
    count_playout(counter_, -1);
}

void xirr_audio_playout_stereo_memory::play(const unsigned char* data, long size,
                                            xirr_playout_counter* counter) {
    add_source(std::make_unique<xirr_audio_playout_stereo_memory>(data, size, counter));
}

bool xirr_audio_playout_stereo_memory::get_sample(int16_t* left, int16_t* right) {
    // Needs four bytes per frame: with size 10, frames at 0 and 4 play, and at 8 the test 11 >= 10
    // ends the sound.
    if (position_ + 3 >= size_) return false;
    *left = sample_at(data_ + position_);
    *right = sample_at(data_ + position_ + 2);
    position_ += 4;
    return true;
}
