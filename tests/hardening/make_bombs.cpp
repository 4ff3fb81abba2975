// Writes the decompression bombs into a folder, for measuring what opening each costs:
//   make_bombs FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bomb_files.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    for (std::uint32_t side : {60000u, 23170u}) {
        for (const auto& file : tavrel::test::MakeBombFiles(side)) {
            std::ofstream out(std::filesystem::path(argv[1]) / file.name, std::ios::binary);
            out.write(reinterpret_cast<const char*>(file.bytes.data()),
                      static_cast<std::streamsize>(file.bytes.size()));
            if (!out) return 1;
        }
    }
    return 0;
}
