#pragma once
// Decodes a whole Ogg Vorbis file into 16-bit little-endian interleaved PCM in memory.
#include <vector>

struct xirr_ogg_decoded {
    std::vector<unsigned char> data; // size() is the number of bytes actually decoded
    long size = 0;
    int sample_rate = 0;
    int channels = 0;
};

// Outcomes of xirr_ogg_decode_from_file_to_memory.
enum xirr_ogg_code {
    ogg_decode_ok = 0,
    ogg_decode_cannot_open = 1,
    ogg_decode_not_vorbis = 2,
    ogg_decode_too_large = 3,
};

// Never decodes more than maximum bytes: a file whose length says it would is
// refused before anything is allocated.
int xirr_ogg_decode_from_file_to_memory(const char* path, long maximum, xirr_ogg_decoded* result);
