/*
 * Replaces the audio library's entry points with a table of capture-less lambdas that all share
 * one static state object. Each lambda appends its name to calls and returns the result the test
 * preset, so a test can make any step of start_audio fail. Opening also records the requested
 * output parameters, rate, buffer size, flags and callback. The fixture resets that state and
 * installs the table before a test, and turns the output off and uninstalls the table afterwards.
 * deliver invokes the output callback directly, standing in for the audio thread.
 */
#pragma once
// A stand-in for the audio library: start_audio's calls succeed or fail on
// demand, and the test plays the audio thread by calling the output callback.
#include "sound/audio_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The state lives in a function-local static, because the lambdas capture nothing and can reach it
// only through get().
struct fake_audio_library {
    static fake_audio_library& get() {
        static fake_audio_library state;
        return state;
    }

    PaError initialize_result = paNoError;
    // The device index the default-device query returns; the info query answers only for this
    // index, and only while has_info is true.
    PaDeviceIndex device = 3;
    bool has_info = true;
    PaError open_result = paNoError;
    PaError start_result = paNoError;
    PaError stop_result = paNoError;
    PaError close_result = paNoError;
    PaDeviceInfo info{};

    // What start_audio asked for.
    std::vector<std::string> calls;
    PaStreamParameters output{};
    double sample_rate = 0;
    unsigned long frames_per_buffer = 0;
    PaStreamFlags flags = 0;
    PaStreamCallback* callback = nullptr;
    // Only its address matters: a successful open hands that address out as the stream handle.
    int stream_token = 0;

    // The lambdas are listed positionally in aggregate initialisation, so their order must follow
    // the member order of xirr_audio_library.
    static const xirr_audio_library& table() {
        static const xirr_audio_library library = {
            [] {
                get().calls.push_back("initialize");
                return get().initialize_result;
            },
            [] {
                get().calls.push_back("terminate");
                return PaError(paNoError);
            },
            [] { return get().device; },
            [](PaDeviceIndex d) -> const PaDeviceInfo* {
                return d == get().device && get().has_info ? &get().info : nullptr;
            },
            [](PaStream** stream, const PaStreamParameters* in, const PaStreamParameters* out,
               double rate, unsigned long frames, PaStreamFlags flags, PaStreamCallback* callback,
               void*) {
                fake_audio_library& f = get();
                // An input parameter block is recorded as its own call name, so a test can tell
                // that capture was requested.
                f.calls.push_back(in ? "open with input" : "open");
                f.output = *out;
                f.sample_rate = rate;
                f.frames_per_buffer = frames;
                f.flags = flags;
                f.callback = callback;
                // The handle is written only on success, leaving the caller's pointer as it was
                // when open fails.
                if (f.open_result == paNoError) *stream = &f.stream_token;
                return f.open_result;
            },
            [](PaStream*) {
                get().calls.push_back("start");
                return get().start_result;
            },
            [](PaStream*) {
                get().calls.push_back("stop");
                return get().stop_result;
            },
            [](PaStream*) {
                get().calls.push_back("close");
                return get().close_result;
            },
            [](PaError code) -> const char* {
                // A static string keeps the returned pointer valid after the lambda returns; each
                // call overwrites the previous text.
                static std::string text;
                text = "fake error " + std::to_string(code);
                return text.c_str();
            },
        };
        return library;
    }

    // Assigning a default-constructed object restores every preset result to paNoError and clears
    // all recorded calls and parameters.
    void reset() { *this = fake_audio_library(); }
};

// Every test starts with the output off and the fake library in place, and
// leaves the output off with every source reaped.
class fake_audio_test : public ::testing::Test {
  protected:
    // The state is reset before the latency is set, and both happen before the table is installed,
    // so start_audio sees a clean, known device.
    fake_audio_test() {
        fake().reset();
        fake().info.defaultLowOutputLatency = 0.0116;
        xirr_audio_use_library(&fake_audio_library::table());
    }
    // Forcing stop and close to succeed keeps teardown from failing on an error a test injected.
    // The audio is then released and the sources reaped before the table is removed, so the next
    // test starts with the output off.
    ~fake_audio_test() override {
        fake_audio_library::get().stop_result = paNoError;
        fake_audio_library::get().close_result = paNoError;
        if (xirr_audio_enabled()) stop_audio();
        release_audio();
        reap_sources();
        xirr_audio_use_library(nullptr);
    }
    static fake_audio_library& fake() { return fake_audio_library::get(); }

    // One buffer as the audio thread would ask for it.
    static std::vector<int16_t> deliver(unsigned long frames, int* result = nullptr) {
        // The buffer holds two interleaved channels and is pre-filled with 0x5555, so a test can
        // see any sample the callback left unwritten.
        std::vector<int16_t> out(frames * 2, 0x5555);
        const int r = xirr_audio_output_callback(nullptr, out.data(), frames, nullptr, 0, nullptr);
        if (result) *result = r;
        return out;
    }
};
