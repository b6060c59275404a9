// A character file from disk through the XML reader and the per-character load loop.
// Nothing may crash, the reader's stack stays bounded by the input, and a record
// whose texts are plain printable text survives a save and a reload unchanged.
#include "config/vx_config.h"
#include "foundation/log.h"
#include "foundation/xml.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool printable(const std::string& text) {
    for (unsigned char c : text)
        if (c < 32 || c > 126) return false;
    return true;
}

bool round_trip_applies(const xirr_char_config& r) {
    if (!printable(r.name) || !printable(r.font) || !printable(r.button_font)) return false;
    for (const auto& p : r.popup_window_list)
        if (!printable(p.name)) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    xirr_debug_level = 0; // the reader reports every flaw; keep the run quiet
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);

    // The declaration check sees the first line, as the system file's loader does.
    std::string first_line(bytes, strnlen(bytes, size));
    first_line = first_line.substr(0, first_line.find('\n'));
    xirr_xml_reader::check_xml_header_string(first_line.c_str());

    VxConfig config;
    xirr_xml_memory_reader reader(bytes, size);
    xirr_char_config* record = config.read_character_file(reader, "Hero");
    if (reader.open_tag_count() < 0 || static_cast<size_t>(reader.open_tag_count()) > size)
        std::abort();
    if (!record) return 0;
    if (record->name != "Hero") std::abort();

    if (round_trip_applies(*record)) {
        xirr_xml_string_writer writer;
        write_single_config(writer, *record);
        VxConfig again;
        xirr_xml_memory_reader back(writer.text().data(), writer.text().size());
        xirr_char_config* reloaded = again.read_character_file(back, "Hero");
        if (!reloaded || !(*reloaded == *record)) std::abort();
    }
    return 0;
}
