// Writes the splash logo bitmap; run by hand after changing the art, and check in the result:
//   lumen_make_logo lumen/logomain.bmp
#include <cstdio>
#include <fstream>

#include "lumen/logo/bmp_rle8.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.bmp\n", argv[0]);
        return 2;
    }
    const auto bytes = lumen::logo::writeRle8Bmp(lumen::logo::drawLogo());
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
