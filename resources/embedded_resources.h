#pragma once
#include <cstddef>

// One built-in file, embedded at build time from resources/.
struct embedded_resource {
    const char* name; // file name without folder, e.g. "logo.png"
    const unsigned char* data;
    size_t size;
};

// The resource of that file name, or nullptr.
const embedded_resource* find_embedded_resource(const char* name);
