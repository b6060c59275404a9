#pragma once
// Reading back what the audio output wrote through the ALSA "file" plugin
// over "null". That device is not paced, so the file grows fast (tens of
// megabytes a second): each look reads in bulk only what was there when it
// began, searches the bytes (a match must start on a sample) and keeps only
// one sound's length of overlap.
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// 16-bit samples as little-endian bytes.
inline std::string bytes_of(const std::vector<int16_t>& samples) {
    std::string bytes(samples.size() * 2, '\0');
    for (size_t i = 0; i < samples.size(); ++i) {
        bytes[2 * i] = char(uint16_t(samples[i]) & 0xff);
        bytes[2 * i + 1] = char(uint16_t(samples[i]) >> 8);
    }
    return bytes;
}

struct capture_follower {
    std::string path;
    std::string seen;
    size_t offset = 0;

    // Whether the sound shows up in the capture within the given seconds.
    bool heard(const std::vector<int16_t>& sound, int seconds) {
        const std::string wanted = bytes_of(sound);
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            std::ifstream in(path, std::ios::binary | std::ios::ate);
            const std::streamoff end = in ? std::streamoff(in.tellg()) : 0;
            if (end > std::streamoff(offset)) {
                const size_t more = size_t(end - std::streamoff(offset)) & ~size_t(3);
                const size_t old_size = seen.size();
                seen.resize(old_size + more);
                in.seekg(std::streamoff(offset));
                in.read(&seen[old_size], std::streamsize(more));
                offset += more;
            }
            for (size_t at = seen.find(wanted); at != std::string::npos;
                 at = seen.find(wanted, at + 1))
                if (at % 2 == 0) {
                    seen.clear();
                    return true;
                }
            const size_t keep = wanted.size();
            if (seen.size() > keep) seen.erase(0, (seen.size() - keep) & ~size_t(3));
            if (std::chrono::steady_clock::now() > give_up) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
};
