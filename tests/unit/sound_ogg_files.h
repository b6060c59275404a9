/*
 * Builds an Ogg Vorbis test file by writing a 16-bit little-endian interleaved sine tone to a raw
 * file beside the target and running the oggenc command on it. It returns true only when the
 * command exits with status zero and the target file then exists. Parent folders are created
 * first. Channel c plays the base frequency times c+1, so the channels of a stereo file differ.
 */
#pragma once
// Ogg Vorbis files made on the spot with oggenc (vorbis-tools): a tone of the
// given length, rate and channel count.
#include "tests/support/test_support.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

inline bool make_ogg(const std::string& path, int channels, int rate, long frames,
                     double frequency = 440.0) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::string raw;
    raw.reserve(size_t(frames) * channels * 2);
    for (long i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            // The 0.5 radian offset keeps the first sample away from zero, and 12000 keeps every
            // sample well inside the int16 range.
            const double phase = 2 * M_PI * frequency * (c + 1) * double(i) / rate;
            const int16_t s = int16_t(12000 * std::sin(phase + 0.5));
            raw.push_back(char(s & 0xFF));
            raw.push_back(char((s >> 8) & 0xFF));
        }
    // The raw file is named after the target so that several tones can be made in one folder at
    // the same time, and it is removed whether or not encoding worked.
    const std::string raw_path = path + ".raw";
    write_file(raw_path, raw);
    // The flags tell oggenc to read raw 16-bit input with the given channel count and rate, and to
    // encode quietly at quality 3.
    const std::string command = "oggenc -Q -r -B 16 -C " + std::to_string(channels) + " -R " +
                                std::to_string(rate) + " -q 3 '" + raw_path + "' -o '" + path + "'";
    const int status = std::system(command.c_str());
    std::filesystem::remove(raw_path);
    return status == 0 && file_exists(path);
}
