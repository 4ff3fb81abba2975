// Runs every reader over the public test suites beside the project (TAVREL_CORPUS_DIR):
// valid files of the formats and variants we take must open, broken or refused ones must
// give no picture, and nothing may crash. Each folder's INDEX.tsv says what the bytes
// really are. Skipped where the suites are absent, as on a fresh clone of the project.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "workspace/codecs/picture_codecs.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;

enum class Expect { Opens, Refused, Either };

struct IndexEntry {
    std::string path;       // inside the format folder
    std::string signature;  // what the bytes are: bmp, png, jpeg, j2k-codestream, ...
    std::string summary;    // the main header fields
};

// A path inside the folder matches when it starts with `folder` and its remainder starts
// with one of `names` (any remainder when `names` is empty).
struct Rule {
    std::string_view folder;
    std::vector<std::string_view> names;
    Expect expect;
};

fs::path corpusFolder(const std::string& format) {
    return fs::path(TAVREL_CORPUS_DIR) / format;
}

std::vector<IndexEntry> readIndex(const fs::path& folder) {
    std::vector<IndexEntry> entries;
    std::ifstream index(folder / "INDEX.tsv");
    std::string line;
    std::getline(index, line);
    while (std::getline(index, line)) {
        std::istringstream fields(line);
        IndexEntry e;
        std::string bytes;
        std::getline(fields, e.path, '\t');
        std::getline(fields, bytes, '\t');
        std::getline(fields, e.signature, '\t');
        std::getline(fields, e.summary, '\t');
        entries.push_back(e);
    }
    return entries;
}

Expect firstMatch(const std::vector<Rule>& rules, std::string_view path) {
    for (const Rule& rule : rules) {
        if (!path.starts_with(rule.folder)) continue;
        std::string_view rest = path.substr(rule.folder.size());
        if (rule.names.empty() || std::ranges::any_of(rule.names, [&](std::string_view n) {
                return rest.starts_with(n);
            })) {
            return rule.expect;
        }
    }
    return Expect::Either;
}

// The value of `key` (e.g. "comp=") in a header summary, up to the next space.
std::string field(std::string_view summary, std::string_view key) {
    std::size_t at = summary.find(key);
    if (at == std::string_view::npos || (at > 0 && summary[at - 1] != ' ')) return {};
    std::string_view rest = summary.substr(at + key.size());
    return std::string(rest.substr(0, rest.find(' ')));
}

// Whether every comma-separated item of `list` is one of `allowed`.
bool allOf(std::string_view list, std::initializer_list<std::string_view> allowed) {
    if (list.empty()) return false;
    while (!list.empty()) {
        std::string_view item = list.substr(0, list.find(','));
        if (std::ranges::find(allowed, item) == allowed.end()) return false;
        list.remove_prefix(std::min(list.size(), item.size() + 1));
    }
    return true;
}

// Decodes every file of the folder and checks it against `expect`.
void runFolder(const std::string& format, const std::function<Expect(const IndexEntry&)>& expect) {
    const fs::path folder = corpusFolder(format);
    if (!fs::exists(folder / "INDEX.tsv")) {
        GTEST_SKIP() << "no picture test suites at " << folder << " (set TAVREL_CORPUS_DIR)";
    }
    int opened = 0, refused = 0, firm = 0;
    for (const IndexEntry& e : readIndex(folder)) {
        SCOPED_TRACE(format + "/" + e.path + " (" + e.summary + ")");
        if (std::getenv("TAVREL_CORPUS_TRACE")) std::fprintf(stderr, "%s\n", e.path.c_str());
        LoadResult result = LoadPictureFile(folder / e.path);
        ASSERT_NE(result.failure == LoadFailure::CannotRead && !result.picture, true)
            << "unreadable";
        if (result.picture) {
            ++opened;
            EXPECT_TRUE(Picture::SizeAllowed(result.picture->width(), result.picture->height()));
        } else {
            ++refused;
        }
        switch (expect(e)) {
        case Expect::Opens:
            ++firm;
            EXPECT_TRUE(result.picture) << "a valid file was refused";
            break;
        case Expect::Refused:
            ++firm;
            EXPECT_FALSE(result.picture) << "a broken or refused file opened";
            break;
        case Expect::Either:
            break;
        }
    }
    testing::Test::RecordProperty("opened", opened);
    testing::Test::RecordProperty("refused", refused);
    EXPECT_GT(firm, 0);
}

// Files whose content is PNG (reference decodes kept beside other formats) must open.
bool isReferencePng(const IndexEntry& e) {
    return e.signature == "png";
}

TEST(Corpus, Bmp) {
    const std::vector<Rule> rules = {
        {"bmpsuite/g/", {}, Expect::Opens},
        // Damage that leaves nothing sensible to show.
        {"bmpsuite/b/",
         {"badbitcount", "badheadersize", "badplanes", "badwidth", "reallybig", "rletopdown",
          "shortfile"},
         Expect::Refused},
        {"bmpsuite/x/", {}, Expect::Refused},
        {"image-rs/valid/", {}, Expect::Opens},
        {"image-rs/bad/", {"Bad_height", "Bad_width", "Bad_unusual"}, Expect::Refused},
        {"libjpeg-turbo/", {}, Expect::Opens},
        {"openjpeg-data/", {"issue203", "Rome"}, Expect::Opens},
        {"pillow/", {"hopper", "rgb32bf"}, Expect::Opens},
        {"pillow/", {"l2rgb_read"}, Expect::Refused},
        {"not-BM-signature/", {}, Expect::Refused},
    };
    runFolder("bmp", [&](const IndexEntry& e) {
        return isReferencePng(e) ? Expect::Opens : firstMatch(rules, e.path);
    });
}

TEST(Corpus, Png) {
    const std::vector<Rule> rules = {
        {"pngsuite/", {"x"}, Expect::Refused},  // PngSuite's corrupt files
        {"pngsuite/", {}, Expect::Opens},
        {"pillow/", {"broken", "truncated"}, Expect::Refused},
        {"pillow/", {}, Expect::Opens},
        {"image-rs/", {}, Expect::Opens},
        {"libjpeg-turbo/", {}, Expect::Opens},
        {"misnamed/", {}, Expect::Opens},
    };
    runFolder("png", [&](const IndexEntry& e) { return firstMatch(rules, e.path); });
}

TEST(Corpus, Jpeg) {
    const std::vector<Rule> rules = {
        {"jpeg-decoder/reftest/lossless/",
         {},
         Expect::Either},  // lossless JPEG: beyond an 8-bit libjpeg
        {"jpeg-decoder/reftest/", {}, Expect::Opens},
        {"jpeg-decoder/crashtest/",
         {"empty", "invalid-dimensions", "missing-sof", "missing-sos", "null_height"},
         Expect::Refused},
        {"libjpeg-turbo/", {"monkey12"}, Expect::Either},  // 12-bit samples
        {"libjpeg-turbo/", {}, Expect::Opens},
        {"libjxl-flower/", {}, Expect::Opens},
        {"pillow/", {"truncated_jpeg", "ultrahdr"}, Expect::Refused},  // both cut short
        {"pillow/", {}, Expect::Opens},
        {"image-rs/regression/", {}, Expect::Either},
        {"image-rs/", {}, Expect::Opens},
    };
    runFolder("jpeg", [&](const IndexEntry& e) {
        return isReferencePng(e) ? Expect::Opens : firstMatch(rules, e.path);
    });
}

TEST(Corpus, Jpeg2000) {
    // Bare codestreams of 3 or 4 components open unless they are known to be damaged.
    const std::vector<Rule> damaged = {
        {"nonregression/",
         {"broken", "issue775", "issue1438", "issue1472", "issue226", "27ac", "oss-fuzz"},
         Expect::Refused},
        {"pillow/", {"zero_height", "crash-", "unknown_mode"}, Expect::Refused},
    };
    runFolder("j2k", [&](const IndexEntry& e) {
        if (e.signature != "j2k-codestream")
            return isReferencePng(e) ? Expect::Opens : Expect::Refused;
        // High-Throughput codestreams: decoded if the library can.
        if (e.path.starts_with("htj2k/")) return Expect::Either;
        if (firstMatch(damaged, e.path) == Expect::Refused) return Expect::Refused;
        // Declares 97 tiles in 328 bytes: most tiles are missing, which a reader may forgive.
        if (e.path == "nonregression/issue726.j2k") return Expect::Either;
        std::string count = field(e.summary, "C=");
        if (count.empty()) return Expect::Either;
        return count == "3" || count == "4" ? Expect::Opens : Expect::Refused;
    });
}

TEST(Corpus, Tiff) {
    const std::initializer_list<std::string_view> hostileNames = {
        "crash",      "oom",  "overflow", "segfault", "seek_too",
        "wrong_bits", "loop", "broken",   "trunc",    "bug"};
    runFolder("tiff", [&](const IndexEntry& e) {
        if (isReferencePng(e)) return Expect::Opens;
        std::string compression = field(e.summary, "comp=");
        if (compression.empty()) return Expect::Either;
        if (compression == "ojpeg" || compression == "deflate(32946)") return Expect::Refused;
        bool suspicious = std::ranges::any_of(
            hostileNames, [&](std::string_view n) { return e.path.find(n) != std::string::npos; });
        if (e.path.starts_with("image-tiff-fuzz/") || suspicious) return Expect::Either;
        // The plain cases libtiff's RGBA reader is sure to take.
        std::string depths = field(e.summary, "bps=");
        std::string photometric = field(e.summary, "photo=");
        bool grey =
            photometric == "minisblack" || photometric == "miniswhite" || photometric == "palette";
        bool plainDepth = allOf(depths, {"8"}) || (grey && allOf(depths, {"1", "2", "4", "8"}));
        bool plainCompression = compression == "none" || compression == "packbits" ||
                                compression == "lzw" || compression == "adobe-deflate" ||
                                compression == "g3" || compression == "g4";
        return plainDepth && plainCompression && (grey || photometric == "rgb") ? Expect::Opens
                                                                                : Expect::Either;
    });
}

TEST(Corpus, Tga) {
    const std::vector<Rule> rules = {
        {"image-rs-regression/", {}, Expect::Refused},  // fuzzed headers
        {"pillow/", {"p_8", "cross_scan_line_truncated"}, Expect::Refused},
    };
    runFolder("tga", [&](const IndexEntry& e) {
        if (isReferencePng(e)) return Expect::Opens;
        Expect known = firstMatch(rules, e.path);
        return known == Expect::Either && e.path.ends_with(".tga") ? Expect::Opens : known;
    });
}

TEST(Corpus, Photos) {
    runFolder("photos", [](const IndexEntry&) { return Expect::Opens; });
}

// The same photo stored in each of the other seven orientations, each saved anew as JPEG:
// opened, every one must look like the upright original, within JPEG's losses.
TEST(Corpus, JpegOrientationsOpenUpright) {
    const fs::path folder = corpusFolder("jpeg") / "pillow";
    if (!fs::exists(folder / "hopper.jpg"))
        GTEST_SKIP() << "no picture test suites at " << TAVREL_CORPUS_DIR;
    const LoadResult original = LoadPictureFile(folder / "hopper.jpg");
    ASSERT_TRUE(original);
    for (int orientation = 2; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const std::string name = "hopper_orientation_" + std::to_string(orientation) + ".jpg";
        const LoadResult opened = LoadPictureFile(folder / name);
        ASSERT_TRUE(opened);
        ASSERT_EQ(opened->width(), original->width());
        ASSERT_EQ(opened->height(), original->height());
        std::uint64_t difference = 0;
        auto a = opened->bytes();
        auto b = original->bytes();
        for (std::size_t i = 0; i < a.size(); ++i) difference += std::abs(a[i] - b[i]);
        // Upright it differs by about 3 on average, turned wrongly by about 55.
        EXPECT_LT(difference / a.size(), 12u);
    }
}

// Decodes made by other programs: our colours and row order must match them exactly.
void expectSameColours(const fs::path& file, const fs::path& reference) {
    SCOPED_TRACE(file.string() + " against " + reference.string());
    LoadResult ours = LoadPictureFile(file);
    LoadResult theirs = LoadPictureFile(reference);
    ASSERT_TRUE(ours.picture);
    ASSERT_TRUE(theirs.picture);
    ASSERT_EQ(ours.picture->width(), theirs.picture->width());
    ASSERT_EQ(ours.picture->height(), theirs.picture->height());
    auto a = ours.picture->bytes();
    auto b = theirs.picture->bytes();
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.size(); i += 4) {
        bool same = a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2];
        // Where the reference is fully transparent, its colour bytes mean nothing.
        if (!same && b[i + 3] != 0) ++differing;
    }
    EXPECT_EQ(differing, 0u);
}

TEST(Corpus, BmpAndTgaMatchReferenceDecodes) {
    const fs::path bmp = corpusFolder("bmp") / "bmpsuite";
    const fs::path tga = corpusFolder("tga");
    if (!fs::exists(bmp) || !fs::exists(tga))
        GTEST_SKIP() << "no picture test suites at " << TAVREL_CORPUS_DIR;
    const std::pair<const char*, const char*> bmpPairs[] = {
        {"pal1", "pal1"},
        {"pal1bg", "pal1bg"},
        {"pal4", "pal4"},
        {"pal4gs", "pal4gs"},
        {"pal4rle", "pal4"},
        {"pal8", "pal8"},
        {"pal8-0", "pal8"},
        {"pal8gs", "pal8gs"},
        {"pal8os2", "pal8"},
        {"pal8rle", "pal8"},
        {"pal8topdown", "pal8"},
        {"pal8v4", "pal8"},
        {"pal8v5", "pal8"},
        {"pal8w124", "pal8w124"},
        {"pal8w125", "pal8w125"},
        {"pal8w126", "pal8w126"},
        {"rgb16", "rgb16"},
        {"rgb16-565", "rgb16-565"},
        {"rgb16-565pal", "rgb16-565"},
        {"rgb16bfdef", "rgb16"},
        {"rgb24", "rgb24"},
        {"rgb24pal", "rgb24"},
        {"rgb32", "rgb24"},
        {"rgb32bf", "rgb24"},
        {"rgb32bfdef", "rgb24"},
    };
    for (auto [file, reference] : bmpPairs) {
        expectSameColours(bmp / "g" / (std::string(file) + ".bmp"),
                          bmp / "html" / (std::string(reference) + ".png"));
    }
    for (const auto& entry : fs::directory_iterator(tga / "truevision" / "reference-png")) {
        std::string name = entry.path().filename().string();
        expectSameColours(tga / "truevision" / name.substr(0, name.size() - 4), entry.path());
    }
    for (const char* kind : {"l", "la", "p", "rgb", "rgba"}) {
        for (const char* variant : {"bl_raw", "bl_rle", "tl_raw", "tl_rle"}) {
            std::string stem = std::string("200x32_") + kind;
            expectSameColours(tga / "pillow-common" / (stem + "_" + variant + ".tga"),
                              tga / "pillow-common" / (stem + ".png"));
        }
    }
}

}  // namespace
}  // namespace tavrel
