// The system configuration file from disk: arbitrary bytes as mirethorn.cfg in
// a configuration folder of its own, loaded and saved as at start and exit (no
// registry store is installed, so only the file counts). Nothing may crash, and
// saving is idempotent: what a load and a save leave in the folder loads and
// saves again to the very same files, byte for byte.
#include "config/vx_config.h"
#include "foundation/directories.h"
#include "foundation/log.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

fs::path base_folder;
fs::path config_folder;

void clear_folder() {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(config_folder, ignored))
        fs::remove_all(entry.path(), ignored);
}

// Every file under the configuration folder, by its path inside it.
std::map<std::string, std::string> snapshot() {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(config_folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[fs::relative(entry.path(), config_folder).string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

void load_and_save() {
    VxConfig config;
    config.load_system_config();
    config.save_system_config();
}

void remove_base_folder() {
    std::error_code ignored;
    fs::remove_all(base_folder, ignored);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    xirr_debug_level = 0; // a damaged file is reported line by line; keep the run quiet
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vexor-fuzz-XXXXXX";
    if (!mkdtemp(&pattern[0])) std::abort();
    base_folder = pattern;
    std::atexit(remove_base_folder);
    setenv("APPDATA", pattern.c_str(), 1);
    if (!xirr_client_set_up_config_directory("Mirethorn") || !xirr_client_config_directory())
        std::abort();
    config_folder = xirr_client_config_directory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    clear_folder();
    {
        std::ofstream out(config_folder / "mirethorn.cfg", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    load_and_save();
    const auto first = snapshot();
    if (!first.count("mirethorn.cfg")) std::abort();
    load_and_save();
    if (snapshot() != first) std::abort();
    return 0;
}
