// Any bytes through the content recogniser and whichever reader it picks, as a file opened
// by the user would go.
#include "fuzz_target.h"
#include "picture_checks.h"
#include "workspace/codecs/picture_codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tavrel::fuzz::CheckDecoded(tavrel::DecodePicture({data, size}));
    return 0;
}
