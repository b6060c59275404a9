/*
 * Parses a journal held in memory. The constructor checks the header's magic, version and declared
 * size, and keeps the start time. Each next() call then checks one record at offset_ and moves
 * past it. The first failure is kept in stopped_ and returned by every later call, and offset_
 * stays at the bad record's start, so offset() tells where reading stopped. journal_read_file
 * loads a file for the reader, and journal_problem turns a stopping result into one message line.
 */
#include "journal/journal_reader.h"

#include <cstdio>
#include <cstring>

namespace {

// Little-endian: the highest byte is shifted in first, so {0x34, 0x12} with bytes 2 gives 0x1234.
uint64_t get_le(const unsigned char* p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

} // namespace

journal_reader::journal_reader(const char* bytes, size_t length)
    : bytes_(reinterpret_cast<const unsigned char*>(bytes)), length_(length) {
    using namespace journal_format;
    // Only as much magic as the file holds is compared, so a short file that starts like a journal
    // counts as torn, not foreign.
    const size_t known = std::min<size_t>(length, sizeof magic);
    if (std::memcmp(bytes_, magic, known) != 0) {
        header_result_ = journal_read_result::foreign;
    } else if (length < 12) {
        header_result_ = journal_read_result::torn;
    } else {
        const uint16_t file_version = static_cast<uint16_t>(get_le(bytes_ + 8, 2));
        const size_t size = get_le(bytes_ + 10, 2);
        if (file_version != version || size < header_size)
            header_result_ = journal_read_result::foreign;
        else if (length < size)
            header_result_ = journal_read_result::torn;
        else {
            start_ms_ = static_cast<int64_t>(get_le(bytes_ + 16, 8));
            // Records start at the header's own declared size, not at header_size.
            offset_ = size;
        }
    }
    if (header_result_ != journal_read_result::record) stopped_ = header_result_;
}

journal_read_result journal_reader::next(journal_record& out) {
    using namespace journal_format;
    if (stopped_ != journal_read_result::record) return stopped_;
    const size_t left = length_ - offset_;
    if (left == 0) return stopped_ = journal_read_result::end;
    if (left < static_cast<size_t>(record_head_size)) return stopped_ = journal_read_result::torn;
    const unsigned char* p = bytes_ + offset_;
    // A tail of zeros is a file the system had grown but not yet filled.
    bool zeros = true;
    // Every remaining byte is scanned, so only a tail that is zero to the very end counts as torn.
    for (size_t i = 0; i < left && zeros; ++i)
        zeros = p[i] == 0;
    if (zeros) return stopped_ = journal_read_result::torn;
    const uint32_t length = static_cast<uint32_t>(get_le(p, 4));
    if (length > record_payload_limit || !journal_record_type_known(p[4]))
        return stopped_ = journal_read_result::corrupt;
    // For a 10-byte payload, whole is record_head_size + 10 + record_tail_size; the checksum
    // covers only the head and payload.
    const size_t whole = size_t(record_head_size) + length + record_tail_size;
    if (left < whole) return stopped_ = journal_read_result::torn;
    const uint32_t stored = static_cast<uint32_t>(get_le(p + record_head_size + length, 4));
    if (journal_crc(p, record_head_size + length) != stored)
        // A checksum that fails on the last record is a tail whose bytes did
        // not all reach the disk; earlier, it is damage.
        return stopped_ =
                   (left == whole ? journal_read_result::torn : journal_read_result::corrupt);
    out.type = static_cast<journal_record_type>(p[4]);
    out.ms = static_cast<uint32_t>(get_le(p + 5, 4));
    out.payload = reinterpret_cast<const char*>(p + record_head_size);
    out.length = length;
    offset_ += whole;
    return journal_read_result::record;
}

bool journal_read_file(const std::string& path, std::string& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // out is cleared only after the open succeeds, so a failed open leaves it untouched.
    out.clear();
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        out.append(buffer, n);
    // ferror separates a read error from the normal end of file; out may hold part of the file
    // when this returns false.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

std::string journal_problem(const std::string& path, journal_read_result result, size_t offset) {
    const char* what = nullptr;
    switch (result) {
    case journal_read_result::record:
    case journal_read_result::end:
        return "";
    case journal_read_result::torn:
        what = "journal ends inside a record";
        break;
    case journal_read_result::corrupt:
        what = "damaged journal record";
        break;
    case journal_read_result::foreign:
        what = "not a Vexor session journal (version 1)";
        break;
    }
    return path + ": " + what + " at offset " + std::to_string(offset);
}
