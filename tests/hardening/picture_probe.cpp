// Opens picture files the way the program does and says what came of each:
//   picture_probe FILE...
// Used to measure the time and peak memory of opening hostile files (/usr/bin/time -v).
#include <cstdio>

#include "workspace/codecs/picture_codecs.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        tavrel::LoadResult result = tavrel::LoadPictureFile(argv[i]);
        if (result.picture) {
            std::printf("%s: %d x %d\n", argv[i], result.picture->width(),
                        result.picture->height());
        } else {
            std::printf("%s: %s\n", argv[i], tavrel::LoadProblemText(result).c_str());
        }
    }
    return 0;
}
