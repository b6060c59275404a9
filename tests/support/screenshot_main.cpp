// vexor-screenshot NAME OUT.ppm: saves the client area of the first window
// named NAME on $DISPLAY as a binary PPM (for tests and the README picture).
#include "tests/support/x11.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vexor-screenshot WINDOW-NAME OUT.ppm\n");
        return 2;
    }
    x11_session x;
    unsigned long window = x.ok() ? x.find_window(argv[1], 5000) : 0;
    int width = 0, height = 0;
    std::vector<x11_rgb> pixels =
        window ? x.capture(window, &width, &height) : std::vector<x11_rgb>();
    if (pixels.empty()) {
        std::fprintf(stderr, "no window named '%s'\n", argv[1]);
        return 1;
    }
    FILE* out = std::fopen(argv[2], "wb");
    if (!out) return 1;
    std::fprintf(out, "P6\n%d %d\n255\n", width, height);
    for (const x11_rgb& p : pixels) {
        unsigned char rgb[3] = {static_cast<unsigned char>(p.r), static_cast<unsigned char>(p.g),
                                static_cast<unsigned char>(p.b)};
        std::fwrite(rgb, 1, 3, out);
    }
    std::fclose(out);
    return 0;
}
