#pragma once
// The single audio output stream and its software mixer. Every sound is a
// source object handed to the mixer, which owns it from then on: the audio
// thread adds the active sources up frame by frame, and the GUI thread destroys
// the ones that have finished. Output: 44100 Hz, stereo, signed 16-bit.
#include <portaudio.h>

#include <cstdint>
#include <memory>
#include <mutex>

// A sound source. The mixer links it into one of its two lists through next.
class xirr_audio_object {
  public:
    // Writes the next sample of each channel; false when this was the last call
    // (a call returning false may write nothing, which the mixer counts as zero).
    virtual bool get_sample(int16_t* left, int16_t* right) = 0;
    virtual ~xirr_audio_object() = default;

    xirr_audio_object* next = nullptr;
};

// How many playouts of one sound are alive; the lock is taken on the GUI thread only.
struct xirr_playout_counter {
    int count = 0;
    std::mutex lock;
    int get() {
        std::lock_guard<std::mutex> hold(lock);
        return count;
    }
};

// The click of a drawn button: about 8 ms of filtered noise fading to nothing.
class xirr_audio_noise_tick final : public xirr_audio_object {
  public:
    static void play();
    bool get_sample(int16_t* left, int16_t* right) override;

  private:
    int remaining_ = 352;
    int total_ = 352;
    int32_t filter_ = 0;
    uint32_t seed_ = 689052;
};

// The thump of a failed walk on the automap: a 100 Hz triangle for 15 ms.
class xirr_audio_wall_bump final : public xirr_audio_object {
  public:
    static void play();
    bool get_sample(int16_t* left, int16_t* right) override;

  private:
    int remaining_ = 661;
    int16_t value_ = 0;
    int peak_ = 8192;
    int step_ = 8192 * 2 * 200 / 44100;
};

// Playouts borrow sample data (16-bit little-endian) that outlives them; the
// counter, when given, counts them while they live.
class xirr_audio_playout_mono_memory final : public xirr_audio_object {
  public:
    xirr_audio_playout_mono_memory(const unsigned char* data, long size,
                                   xirr_playout_counter* counter);
    ~xirr_audio_playout_mono_memory() override;
    static void play(const unsigned char* data, long size, xirr_playout_counter* counter);
    bool get_sample(int16_t* left, int16_t* right) override;

  private:
    const unsigned char* data_;
    long size_;
    long position_ = 0;
    xirr_playout_counter* counter_;
};

class xirr_audio_playout_stereo_memory final : public xirr_audio_object {
  public:
    xirr_audio_playout_stereo_memory(const unsigned char* data, long size,
                                     xirr_playout_counter* counter);
    ~xirr_audio_playout_stereo_memory() override;
    static void play(const unsigned char* data, long size, xirr_playout_counter* counter);
    bool get_sample(int16_t* left, int16_t* right) override;

  private:
    const unsigned char* data_;
    long size_;
    long position_ = 0;
    xirr_playout_counter* counter_;
};

// Opens the default output device and starts the stream; false (with the reason
// in the log) when that is impossible or the output is already on or starting.
bool start_audio();
// The same start on a thread of its own: opening the device takes tens of
// milliseconds, which then overlap the rest of start-up. finish_audio_start()
// waits for it and gives its result; every other call here waits for it too.
void begin_audio_start();
// The result of the start begun by begin_audio_start(), or of start_audio()
// called now when none was begun.
bool finish_audio_start();
// Output off: the stream is stopped and closed, and every source is discarded.
void stop_audio();
// Stops and closes the stream, if there is one (the exit path calls it directly).
void release_audio();

// Hands a source to the mixer. While the output is off it is destroyed at once.
void add_source(std::unique_ptr<xirr_audio_object> source);
// Destroys the sources that have finished (all of them while the output is off).
void reap_sources();

// Whether the output is on, and whether its first buffer is still to come.
bool xirr_audio_enabled();
bool xirr_audio_starting();

// One output frame: every active source's sample added up, then soft-clipped.
void mix_frame(int16_t* left, int16_t* right);
// Folds a 32-bit sum into 16 bits with a gentle knee instead of hard clipping.
int16_t soft_clip(int32_t sum);

// The stream's callback: mixes frames into output; allocates and frees nothing.
int xirr_audio_output_callback(const void* input, void* output, unsigned long frames,
                               const PaStreamCallbackTimeInfo* time_info,
                               PaStreamCallbackFlags status, void* user_data);

// The audio library calls the output goes through; PortAudio's unless a test
// hands in its own (nullptr goes back to PortAudio).
struct xirr_audio_library {
    PaError (*initialize)();
    PaError (*terminate)();
    PaDeviceIndex (*default_output_device)();
    const PaDeviceInfo* (*device_info)(PaDeviceIndex device);
    PaError (*open_stream)(PaStream** stream, const PaStreamParameters* input,
                           const PaStreamParameters* output, double sample_rate,
                           unsigned long frames_per_buffer, PaStreamFlags flags,
                           PaStreamCallback* callback, void* user_data);
    PaError (*start_stream)(PaStream* stream);
    PaError (*stop_stream)(PaStream* stream);
    PaError (*close_stream)(PaStream* stream);
    const char* (*error_text)(PaError code);
};
void xirr_audio_use_library(const xirr_audio_library* library);
