// The sound pack's decoder over libvorbisfile.
#include "sound/ogg_decode.h"

#include "foundation/log.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>

namespace {

// Stdio adapters for vorbisfile, which passes back the FILE pointer handed to ov_open_callbacks as
// its datasource.
size_t read_file(void* buffer, size_t size, size_t count, void* file) {
    return std::fread(buffer, size, count, static_cast<FILE*>(file));
}

// fseeko takes an off_t, so offsets past the range of long can be reached where off_t is 64-bit.
int seek_file(void* file, ogg_int64_t offset, int whence) {
    return fseeko(static_cast<FILE*>(file), off_t(offset), whence);
}

long tell_file(void* file) {
    return std::ftell(static_cast<FILE*>(file));
}

// The file stays ours: vorbisfile leaves it open on a failed open, so one
// fclose on every path is simplest.
const ov_callbacks file_callbacks = {read_file, seek_file, nullptr, tell_file};

// Messages longer than 256 bytes are cut short by snprintf.
void warn(int category, const char* format, long a = 0, long b = 0) {
    char message[256];
    std::snprintf(message, sizeof message, format, a, b);
    log_channel(message, category);
}

// After a successful open, the closer guard runs ov_clear on every return; the FILE itself is
// closed by the caller.
int decode(FILE* file, long maximum, xirr_ogg_decoded* result) {
    OggVorbis_File vf;
    if (ov_open_callbacks(file, &vf, nullptr, 0, file_callbacks) < 0) {
        log_channel("Warning in xirr_ogg_decode_from_file_to_memory() - not an Ogg bitstream?",
                    0x40);
        return ogg_decode_not_vorbis;
    }
    struct closer {
        OggVorbis_File* vf;
        ~closer() { ov_clear(vf); }
    } close_decoder{&vf};

    ov_pcm_seek(&vf, 0);
    const vorbis_info* info = ov_info(&vf, -1);
    if (!info) {
        log_channel("Warning in xirr_ogg_decode_from_file_to_memory() - unable to fetch vfile "
                    "info.",
                    0x40);
        return ogg_decode_not_vorbis;
    }
    result->sample_rate = int(info->rate);
    result->channels = info->channels;

    // A length the stream cannot state is as unusable as a broken header.
    const ogg_int64_t samples = ov_pcm_total(&vf, -1);
    if (samples < 0 || info->channels < 1) {
        log_channel("Warning in xirr_ogg_decode_from_file_to_memory() - unable to fetch vfile "
                    "info.",
                    0x40);
        return ogg_decode_not_vorbis;
    }
    // Checked before multiplying, so a hostile length cannot wrap around.
    const ogg_int64_t frame_bytes = ogg_int64_t(info->channels) * 2;
    // The first test rejects lengths whose product could overflow before the second computes it;
    // with maximum 1000000 and stereo (4 bytes a frame), 250000 frames pass, 250001 pass the first
    // test and fail the second.
    if (samples > maximum / frame_bytes + 1 || samples * frame_bytes > maximum) {
        // The estimate is only for the log, capped at 2^40 bytes.
        const long estimate = samples > (ogg_int64_t(1) << 40) / frame_bytes
                                  ? long(ogg_int64_t(1) << 40)
                                  : long(samples * frame_bytes);
        warn(0x40,
             "Warning in xirr_ogg_decode_from_file_to_memory() - file is too large for "
             "constraint, estimated size %ld.",
             estimate);
        return ogg_decode_too_large;
    }
    const long expected = long(samples * frame_bytes);

    // The buffer is zero-filled to the declared length up front; ov_read is asked for
    // little-endian (0), 16-bit (2), signed (1) samples.
    result->data.assign(size_t(expected), 0);
    long total = 0;
    char piece[4096];
    while (total < expected) {
        int bitstream = 0;
        const long got = ov_read(&vf, piece, sizeof piece, 0, 2, 1, &bitstream);
        // Zero marks the end of the stream; a stream shorter than declared leaves total below
        // expected, which is logged and trimmed below.
        if (got == 0) break;
        if (got < 0) {
            log_channel("Warning in xirr_ogg_decode_from_file_to_memory() - error in ogg "
                        "bitstream.",
                        0x40);
            result->data.clear();
            result->data.shrink_to_fit();
            return ogg_decode_not_vorbis;
        }
        long keep = got;
        // Bytes beyond the declared length are dropped instead of written past the buffer.
        if (total + got > expected) {
            warn(0x80,
                 "Warning in xirr_ogg_decode_from_file_to_memory() - read data past end of "
                 "buffer?  Got %ld, expected %ld.",
                 total + got, expected);
            keep = expected - total;
        }
        std::memcpy(result->data.data() + total, piece, size_t(keep));
        total += keep;
    }
    if (total != expected)
        warn(0x80,
             "Warning in xirr_ogg_decode_from_file_to_memory() - done reading, total size %ld, "
             "expected %ld.",
             total, expected);
    // Trimmed to the bytes decoded, so data.size() and size agree.
    result->data.resize(size_t(total));
    result->size = total;
    return ogg_decode_ok;
}

} // namespace

int xirr_ogg_decode_from_file_to_memory(const char* path, long maximum, xirr_ogg_decoded* result) {
    // A maximum below 1024 is refused as too large before any file is opened.
    if (maximum < 1024) {
        log_channel("xirr_ogg_decode_from_file_to_memory() - max size smaller than 1024 bytes.",
                    0x2);
        return ogg_decode_too_large;
    }
    FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file) {
        char message[1200];
        std::snprintf(message, sizeof message,
                      "Warning in xirr_ogg_decode_from_file_to_memory() - unable to open file "
                      "'%s'.",
                      path ? path : "(null)");
        log_channel(message, 0x40);
        return ogg_decode_cannot_open;
    }
    // The file is closed whatever decode returned.
    const int code = decode(file, maximum, result);
    std::fclose(file);
    return code;
}
