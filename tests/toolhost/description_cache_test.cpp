// Discovery with a cache of the libraries' descriptions: the same findings as the runners
// give, without the runners once the cache knows the files.
#include "toolhost/description_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "temporary_folder.h"

#include "toolhost/discover_tools.h"
#include "toolhost/tool_runner.h"
#include "toolhost_fixtures.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;
using test::FixtureFile;

// A file that is missing or empty gives the empty text.
std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Zero stands for a file that cannot be examined. A test comparing two inodes therefore also
// checks for zero, or two missing files would pass as the same one.
ino_t inodeOf(const fs::path& file) {
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 ? status.st_ino : 0;
}

// Truncates a file that exists, so it keeps its inode; a test that wants a new file has to remove
// the old one first.
void writeFile(const fs::path& file, const std::string& content) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
}

// Everything discovery tells the program, in one text: the listed labels with their
// libraries' files, texts and exports, how many libraries are kept, what was skipped and why.
std::string findings(const std::vector<std::string>& labels, const ToolRegistry& registry) {
    std::ostringstream text;
    for (const std::string& label : labels) {
        const DescribedTool* tool = registry.Find(label);
        // The three flags print as digits side by side: a tool with settings and a margin but no
        // options ends in 101.
        text << label << " | " << tool->path().filename().string() << " | " << tool->name() << " | "
             << tool->version() << " | " << tool->author() << " | " << tool->optionsText() << " | "
             << tool->hasSettings() << tool->hasOptions() << tool->hasMargin() << '\n';
    }
    text << "kept " << registry.keptCount() << '\n';
    for (const SkippedToolFile& skipped : registry.skipped()) {
        text << "skipped " << skipped.file.filename().string() << ": " << skipped.reason << '\n';
    }
    return text.str();
}

// A program folder of copies of the fixtures, tools and not, and a cache folder beside it,
// both fresh; discovery through real runners that are counted as they start.
class CachedDiscoveryTest : public testing::Test {
protected:
    CachedDiscoveryTest() {
        fs::create_directory(tools());
        for (const char* stem : {"no_label", "recorder", "settings", "twin_a", "twin_b",
                                 "not_a_library", "unresolved"}) {
            fs::copy_file(FixtureFile(stem), tools() / FixtureFile(stem).filename());
        }
        // The seven files copied above make up kLibraries. This folder is named like a library but
        // must not add to the number of runners started.
        fs::create_directory(tools() / "folder.so");
    }

    [[nodiscard]] fs::path tools() const { return program_.path() / "tools"; }
    // The folder "tavrel" is not made by the fixture, so the first cached discovery has to make
    // it, and its mode can be tested.
    [[nodiscard]] fs::path cacheFile() const { return cacheFolder_.path() / "tavrel" / "tools"; }

    // Discovery as the program runs it, with `cache` (none: without); the findings.
    std::string discover(const DescriptionCache* cache) {
        // A new registry for each run, so that nothing found earlier can hide what this run
        // misses.
        ToolRegistry registry;
        const std::vector<std::string> labels =
            DiscoverTools(registry, program_.path(), sessions_, kDiscoveryTimeout, cache);
        return findings(labels, registry);
    }
    // Builds the cache object anew on each call, so what one run learned reaches the next through
    // the file.
    std::string discoverCached() {
        const DescriptionCache cache(cacheFile(), TAVREL_RUNNER_PROGRAM);
        return discover(&cache);
    }
    // How many runners discovery started since the last call.
    int runnersStarted() { return std::exchange(started_, 0); }

    test::TemporaryFolder program_, cacheFolder_;
    int started_ = 0;
    // Counts before handing the library to a real runner session, so a library that cannot be
    // described counts as well.
    const ToolSessions sessions_{[this](const fs::path& library) {
        ++started_;
        return RunnerSessions(TAVREL_RUNNER_PROGRAM)(library);
    }};
};

// Each library is loaded by a runner, but for unresolved.so, whose missing library may be
// installed any time; not_a_library.so stays no library for as long as it is the same file.
constexpr int kLibraries = 7;
constexpr int kDescribedAgainEachTime = 1;

TEST_F(CachedDiscoveryTest, AWarmCacheGivesTheRunnersFindingsWithoutThem) {
    const std::string withoutCache = discover(nullptr);
    ASSERT_EQ(runnersStarted(), kLibraries);
    // The comparisons below would also hold if each run found nothing, so one known tool must be
    // in the findings they are compared with.
    ASSERT_NE(withoutCache.find("Recorder | recorder.so | Recorder tool | 2.5"), std::string::npos);

    // There is no cache file yet: this run starts all seven runners and leaves the file behind,
    // and the next one starts a single runner, for unresolved.so.
    EXPECT_EQ(discoverCached(), withoutCache);
    EXPECT_EQ(runnersStarted(), kLibraries);
    const ino_t written = inodeOf(cacheFile());
    EXPECT_EQ(discoverCached(), withoutCache);
    EXPECT_EQ(runnersStarted(), kDescribedAgainEachTime);
    // Nothing new learned, nothing written.
    EXPECT_NE(written, 0u);
    EXPECT_EQ(inodeOf(cacheFile()), written);

    // Readable by its user only, in a folder of the user's only.
    struct stat file {
    }, folder{};
    ASSERT_EQ(::stat(cacheFile().c_str(), &file), 0);
    ASSERT_EQ(::stat(cacheFile().parent_path().c_str(), &folder), 0);
    // The mask leaves out the bits of st_mode that tell the file's type.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

TEST_F(CachedDiscoveryTest, DescribesAgainALibraryThatChanged) {
    const fs::path library = tools() / "recorder.so";
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"rewritten in place with another library",
         [&] { writeFile(library, contentOf(FixtureFile("settings"))); }},
        {"the same bytes with another modification time",
         [&] {
             // The first entry is the access time, left as it is; the second sets the modification
             // time to a fixed moment with a nanosecond part of 123.
             const timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000, 123}};
             ASSERT_EQ(::utimensat(AT_FDCWD, library.c_str(), times, 0), 0);
         }},
        {"replaced by another file of the same bytes",
         [&] {
             // The bytes must be read before the file is removed. Writing them back makes a new
             // file with the old content, so comparing content alone would miss the change.
             const std::string bytes = contentOf(library);
             fs::remove(library);
             writeFile(library, bytes);
         }},
    };
    // Fills the cache and clears the count, so that the loop starts from a warm cache.
    discoverCached();
    runnersStarted();
    for (const auto& [change, make] : changes) {
        make();
        // The expected findings are taken anew after each change, because another library's
        // content changes them; the runners this takes are then left out of the count.
        const std::string described = discover(nullptr);
        runnersStarted();
        EXPECT_EQ(discoverCached(), described) << change;
        // Two runners: one for unresolved.so and one for the changed library. Falling back to one
        // in the next run shows that the new description was saved.
        EXPECT_EQ(runnersStarted(), kDescribedAgainEachTime + 1) << change;
        EXPECT_EQ(discoverCached(), described) << change;
        EXPECT_EQ(runnersStarted(), kDescribedAgainEachTime) << change;
    }
}

// Each case overwrites the cache with a spoilt text and expects the same three things: the right
// findings, all seven runners started, so not one entry of the spoilt file was used, and a file
// equal to the good one byte for byte. The last also means that each case leaves the cache good
// for the next.
TEST_F(CachedDiscoveryTest, AMalformedOrForeignCacheIsAMissAndIsReplaced) {
    const std::string described = discoverCached();
    runnersStarted();
    const std::string good = contentOf(cacheFile());
    const std::size_t secondLine = good.find('\n') + 1;
    const std::size_t thirdLine = good.find('\n', secondLine) + 1;
    // The search starts before the final line end, or it would find that one. In "a\nend\t6\n", 8
    // characters long, it starts at 6, finds the line end at 1 and gives 2, where "end" begins.
    const std::size_t lastLine = good.rfind('\n', good.size() - 2) + 1;
    const auto replaced = [&good](const std::string& what, const std::string& with) {
        std::string text = good;
        const std::size_t at = text.find(what);
        // If the text is not found, the good file stays as it is, and the case fails because one
        // runner starts instead of seven.
        if (at != std::string::npos) text.replace(at, what.size(), with);
        return text;
    };
    // The length takes in the line end, so the entry can be added again as a whole line.
    const std::string firstEntry =
        good.substr(thirdLine, good.find('\n', thirdLine) + 1 - thirdLine);
    // The first entry with its field `index` (0: its kind) replaced by `value`.
    const auto withField = [&](std::size_t index, const std::string& value) {
        // Index 2 moves the start past two tabs. The field ends at a tab or a line end, so the
        // last field of the entry can be replaced too.
        std::size_t start = thirdLine;
        for (std::size_t i = 0; i < index; ++i) start = good.find('\t', start) + 1;
        const std::size_t end = good.find_first_of("\t\n", start);
        return good.substr(0, start) + value + good.substr(end);
    };
    // Skips "end" and its tab; the number ends at the line end, so "end\t6\n" gives 6.
    const int entries = std::stoi(good.substr(lastLine + 4));
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"the last line missing", good.substr(0, lastLine)},
        {"cut in a line", good.substr(0, good.size() / 2)},
        {"no line end at the end", good.substr(0, good.size() - 1)},
        {"another format", replaced("\t1\n", "\t2\n")},
        {"another runner program", replaced("runner\t", "runner\t/elsewhere")},
        {"an unknown line", good.substr(0, thirdLine) + "later\tthing\n" + good.substr(thirdLine)},
        {"a library twice",
         good.substr(0, lastLine) + firstEntry + "end\t" + std::to_string(entries + 1) + "\n"},
        {"a wrong count", replaced("end\t", "end\t1")},
        {"a broken escape", replaced("Recorder tool", "Recorder%G0tool")},
        {"a raw control character", replaced("Recorder tool", "Recorder\rtool")},
        {"a field too many", replaced("Recorder tool", "Recorder\ttool")},
        {"a size out of range", withField(2, "99999999999999999999999")},
        {"a negative size", withField(2, "-1")},
        {"an unknown export", withField(7, "16")},
        {"an unknown kind", withField(0, "Tool")},
        {"a text far too long", replaced("Recorder tool", std::string(1 << 20, 'x'))},
        {"far too large", good + std::string(17 << 20, '\n')},
        {"binary", std::string("\x7F"
                               "ELF\0\0\n\xFF\n",
                               9)},
    };
    for (const auto& [what, content] : cases) {
        writeFile(cacheFile(), content);
        EXPECT_EQ(discoverCached(), described) << what;
        EXPECT_EQ(runnersStarted(), kLibraries) << what;
        EXPECT_EQ(contentOf(cacheFile()), good) << what;
    }
    // Not a file at all: opened without waiting for a writer, replaced all the same.
    fs::remove(cacheFile());
    // A plain open of a FIFO for reading waits until something opens it for writing, which would
    // hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(cacheFile().c_str(), 0600), 0);
    EXPECT_EQ(discoverCached(), described);
    EXPECT_EQ(runnersStarted(), kLibraries);
    // Has to stop the test on failure, since reading the content of a FIFO still in place would
    // block.
    ASSERT_TRUE(fs::is_regular_file(cacheFile()));
    EXPECT_EQ(contentOf(cacheFile()), good);
}

TEST_F(CachedDiscoveryTest, WithoutAPlaceForTheCacheDiscoversAllTheSame) {
    const std::string described = discover(nullptr);
    runnersStarted();
    // A file where the cache's folder would be, and a folder where its file would be.
    writeFile(cacheFolder_.path() / "file", "not a folder");
    const DescriptionCache underAFile(cacheFolder_.path() / "file" / "tavrel" / "tools",
                                      TAVREL_RUNNER_PROGRAM);
    // Makes the last part of the path a folder as well, so the cache file's own name is taken.
    fs::create_directories(cacheFile());
    const DescriptionCache aFolder(cacheFile(), TAVREL_RUNNER_PROGRAM);
    for (const DescriptionCache* cache : {&underAFile, &aFolder}) {
        // The second run would start fewer than seven runners if the first had managed to save
        // anything.
        for (int run = 0; run < 2; ++run) {
            EXPECT_EQ(discover(cache), described) << cache->file();
            EXPECT_EQ(runnersStarted(), kLibraries) << cache->file();
        }
    }
    // Nor without the runner program, whose identity keys the cache.
    const DescriptionCache noRunner(cacheFolder_.path() / "other", program_.path() / "nothing");
    // Only the cache is given the missing runner program; the sessions still use the real one, so
    // the findings are complete.
    EXPECT_EQ(discover(&noRunner), described);
    EXPECT_FALSE(fs::exists(noRunner.file()));
}

TEST(DescriptionCacheTest, KeepsEveryTextAsTheRunnerGaveItAndCleansWhatCameOtherwise) {
    test::TemporaryFolder folder;
    const fs::path file = folder.path() / "tools";
    const DescriptionCache cache(file, TAVREL_RUNNER_PROGRAM);
    // The path holds a tab, a line end and a percent sign, which the cache file uses for its own
    // structure. It comes back equal only if they are escaped when written and restored when read.
    const FileIdentity library{"/tools/odd\tname\n%.so", 12, -3, 4, 5, 6};
    const ToolDescription tool{.label = "Lab%el",
                               .name = "Na me\u00E9",
                               .version = "",
                               .author = "\u20AC",
                               .options = "radius\tnumber\t0\t20\t5\n%x\r\n",
                               .isTool = true,
                               .hasSettings = false,
                               .hasOptions = true,
                               .hasMargin = true};
    // The second entry has no description but a reason, which must come back as whyNot.
    cache.Write({{library, tool, {}}, {FileIdentity{"/b.so", 1, 2, 3, 4, 5}, {}, "not a library"}});

    const std::vector<CachedDescription> read = cache.Read();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].library, library);
    ASSERT_TRUE(read[0].description);
    const ToolDescription& back = *read[0].description;
    EXPECT_EQ(std::tie(back.label, back.name, back.version, back.author, back.options),
              std::tie(tool.label, tool.name, tool.version, tool.author, tool.options));
    EXPECT_EQ(std::tie(back.isTool, back.hasSettings, back.hasOptions, back.hasMargin),
              std::tie(tool.isTool, tool.hasSettings, tool.hasOptions, tool.hasMargin));
    EXPECT_FALSE(read[1].description);
    EXPECT_EQ(read[1].whyNot, "not a library");

    // Written by someone else: control characters in the texts (a terminal's escape
    // sequences) are dropped as a runner drops them; the options stay as a tool wrote them.
    std::string text = contentOf(file);
    // The percent sign of the label is stored as %25, which makes the 8 characters replaced here.
    // The new text decodes to an escape character, "]0;title", a bell and "Lab"; without the two
    // control characters "]0;titleLab" is left.
    text.replace(text.find("Lab%25el"), 8, "%1B]0;title%07Lab");
    text.replace(text.find("not a library"), 13, "not%0Aa%1B[2Jlibrary");
    writeFile(file, text);
    const std::vector<CachedDescription> forged = cache.Read();
    ASSERT_EQ(forged.size(), 2u);
    ASSERT_TRUE(forged[0].description);
    EXPECT_EQ(forged[0].description->label, "]0;titleLab");
    EXPECT_EQ(forged[0].description->options, tool.options);
    EXPECT_EQ(forged[1].whyNot, "nota[2Jlibrary");
}

TEST(DescriptionCacheTest, LivesInTheUsersCacheFolder) {
    // Copies the value, because a pointer from getenv may not outlast a later setenv, and keeps an
    // unset variable apart from an empty one.
    const auto variable = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
    const std::optional<std::string> xdg = variable("XDG_CACHE_HOME"), home = variable("HOME");
    // A null value unsets the variable, while "" sets it to the empty text; the checks below need
    // both.
    const auto fileWith = [](const char* xdgValue, const char* homeValue) -> fs::path {
        for (const auto& [name, value] :
             {std::pair{"XDG_CACHE_HOME", xdgValue}, std::pair{"HOME", homeValue}}) {
            if (value != nullptr) {
                ::setenv(name, value, 1);
            } else {
                ::unsetenv(name);
            }
        }
        const std::optional<DescriptionCache> cache =
            DescriptionCache::InUserCacheFolder(TAVREL_RUNNER_PROGRAM);
        return cache ? cache->file() : fs::path("(none)");
    };
    EXPECT_EQ(fileWith("/x/cache", "/home/u"), "/x/cache/tavrel/tool-descriptions");
    // A relative folder in the variable is no folder.
    EXPECT_EQ(fileWith("x/cache", "/home/u"), "/home/u/.cache/tavrel/tool-descriptions");
    EXPECT_EQ(fileWith(nullptr, "/home/u"), "/home/u/.cache/tavrel/tool-descriptions");
    // An empty variable counts as no folder, just like an unset one.
    EXPECT_EQ(fileWith("", ""), "(none)");
    EXPECT_EQ(fileWith(nullptr, nullptr), "(none)");
    // The environment belongs to the whole process, so later tests would see the changed values.
    // The checks above are EXPECTs, which carry on after a failure, so they do not keep this from
    // being reached.
    for (const auto& [name, value] : {std::pair{"XDG_CACHE_HOME", xdg}, std::pair{"HOME", home}}) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
}

}  // namespace
}  // namespace tavrel
