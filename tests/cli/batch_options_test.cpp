/*
 * Checks how ParseBatchArguments turns command-line words into either a filled-in options value or
 * a refusal with one exact error text. The tests pass word lists without the program name and look
 * only at the returned ParsedArguments; the picture names need not exist on disk. Cases that must
 * parse assert that options is set before reading through it, and show the error text if it is
 * not. Cases that must fail compare the whole message, so rewording a message in the parser means
 * changing the tables here too.
 */
#include "cli/batch_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrel {
namespace {

// Takes the words by value so that a test can write them as a braced list right in the call.
ParsedArguments parse(std::vector<std::string> arguments) {
    return ParseBatchArguments(arguments);
}

TEST(BatchOptionsTest, TakesOptionsAndInputsInAnyOrder) {
    // Options and inputs are mixed on purpose, and --tool comes once with '=' and once with a
    // separate value. Tools and inputs must each keep their own order: Edge then Original, a.png
    // then b.tif.
    ParsedArguments parsed = parse(
        {"-o", "out", "a.png", "--tool=Edge", "--format", "JPG", "b.tif", "--tool", "Original"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->tools, (std::vector<std::string>{"Edge", "Original"}));
    EXPECT_EQ(parsed.options->inputs, (std::vector<std::string>{"a.png", "b.tif"}));
    EXPECT_EQ(parsed.options->output, "out");
    // The word given was JPG, so format names are read whatever their letter case, and jpg is
    // accepted beside jpeg.
    EXPECT_EQ(parsed.options->format, PictureFormat::Jpeg);
}

TEST(BatchOptionsTest, ReadsEveryValueSpelling) {
    struct Case {
        std::vector<std::string> arguments;
        std::string output;
        std::vector<std::string> inputs;
    };
    // One output value in each accepted spelling: separate, attached to the short name, and after
    // '='. In '-o=out.png' the '=' is dropped rather than kept as part of the name. In the last
    // row '--' ends the options, so '-dash.png' and even '--tool' become inputs instead of an
    // unknown option and an option without a value.
    const Case cases[] = {
        {{"in.png", "-o", "out.png"}, "out.png", {"in.png"}},
        {{"in.png", "-oout.png"}, "out.png", {"in.png"}},
        {{"in.png", "-o=out.png"}, "out.png", {"in.png"}},
        {{"in.png", "--output", "out.png"}, "out.png", {"in.png"}},
        {{"--output=out.png", "in.png"}, "out.png", {"in.png"}},
        {{"-o", "out", "--", "-dash.png", "--tool"}, "out", {"-dash.png", "--tool"}},
    };
    for (const Case& c : cases) {
        ParsedArguments parsed = ParseBatchArguments(c.arguments);
        ASSERT_TRUE(parsed.options) << parsed.error;
        EXPECT_EQ(parsed.options->output, c.output);
        EXPECT_EQ(parsed.options->inputs, c.inputs);
    }
}

TEST(BatchOptionsTest, ExplainsWhatIsWrong) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    // Each row has one fault. A missing value is reported under the name as typed ('-j needs a
    // value'), while a bad number is reported under the long name: '-j-2' gives '--jobs ... not
    // '-2''. '0090' is refused although it would count as 90, and '-nr' shows that short flags
    // cannot be joined into one word.
    const Case cases[] = {
        {{"in.png"}, "no output: give -o FILE or -o FOLDER"},
        {{"-o", "out.png"}, "no input file"},
        {{"in.png", "-o", "x", "--format", "gif"}, "unknown format 'gif' (bmp, png or jpeg)"},
        {{"in.png", "-o", "x", "--fromat=png"}, "unknown option '--fromat=png'"},
        {{"in.png", "-o", "x", "--tool"}, "--tool needs a value"},
        {{"in.png", "-o", "x", "-o", "y"}, "-o given twice"},
        {{"in.png", "-o", "x", "--jobs", "0"}, "--jobs needs a whole number from 1, not '0'"},
        {{"in.png", "-o", "x", "-j-2"}, "--jobs needs a whole number from 1, not '-2'"},
        {{"in.png", "-o", "x", "--jobs=two"}, "--jobs needs a whole number from 1, not 'two'"},
        {{"in.png", "-o", "x", "--timeout", "0"},
         "--timeout needs a whole number of seconds from 1, not '0'"},
        {{"in.png", "-o", "x", "--timeout=1.5"},
         "--timeout needs a whole number of seconds from 1, not '1.5'"},
        {{"in.png", "-o", "x", "-j"}, "-j needs a value"},
        {{"in.png", "-o", "x", "--quality", "0"},
         "--quality needs a whole number from 1 to 100, not '0'"},
        {{"in.png", "-o", "x", "--quality=101"},
         "--quality needs a whole number from 1 to 100, not '101'"},
        {{"in.png", "-o", "x", "--quality", "0090"},
         "--quality needs a whole number from 1 to 100, not '0090'"},
        {{"in.png", "-o", "x", "--quality=high"},
         "--quality needs a whole number from 1 to 100, not 'high'"},
        {{"in.png", "-o", "x", "--quality"}, "--quality needs a value"},
        {{"in.png", "-o", "x", "--suffix="}, "--suffix needs a text"},
        {{"in.png", "-o", "x", "--suffix", "../up"},
         "--suffix '../up' holds a '/'; it is part of a file name"},
        {{"in.png", "-o", "x", "--suffix=a/b"},
         "--suffix 'a/b' holds a '/'; it is part of a file name"},
        {{"in.png", "-o", "x", "-nr"}, "unknown option '-nr'"},
    };
    for (const Case& c : cases) {
        ParsedArguments parsed = ParseBatchArguments(c.arguments);
        EXPECT_FALSE(parsed.options);
        EXPECT_EQ(parsed.error, c.error);
    }
}

TEST(BatchOptionsTest, GivesEachSetToTheToolBeforeIt) {
    // A --set belongs to the nearest --tool before it, and an input in between does not break
    // that. The value is split at the first '=' only, so 'threshold=1=2' gives the name threshold
    // and the value '1=2'.
    ParsedArguments parsed =
        parse({"--tool", "Blur", "--set", "radius=3.5", "in.png", "--tool=Edge", "--tool",
               "Sharpen", "--set=amount=250", "--set", "threshold=1=2", "-o", "out.png"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->tools, (std::vector<std::string>{"Blur", "Edge", "Sharpen"}));
    using Settings = std::vector<OptionSetting>;
    // toolSettings runs parallel to tools, one list per tool by position. Edge has no --set but
    // still needs its empty list, or Sharpen's settings would move to Edge's place.
    EXPECT_EQ(parsed.options->toolSettings,
              (std::vector<Settings>{
                  {{"radius", "3.5"}}, {}, {{"amount", "250"}, {"threshold", "1=2"}}}));
    EXPECT_EQ(parsed.options->inputs, (std::vector<std::string>{"in.png"}));

    const std::pair<std::vector<std::string>, std::string> wrong[] = {
        {{"--set", "radius=3", "--tool", "Blur"}, "--set radius=3 comes before any --tool"},
        {{"--tool", "Blur", "--set", "radius"}, "--set needs NAME=VALUE, not 'radius'"},
        {{"--tool", "Blur", "--set", "=3"}, "--set needs NAME=VALUE, not '=3'"},
        {{"--tool", "Blur", "--set", "radius="}, "--set needs NAME=VALUE, not 'radius='"},
        {{"--tool", "Blur", "--set"}, "--set needs a value"},
    };
    for (const auto& [arguments, error] : wrong) {
        // A complete, valid command line goes in front, so that the --set fault is the only thing
        // left to report.
        std::vector<std::string> full{"in.png", "-o", "out.png"};
        full.insert(full.end(), arguments.begin(), arguments.end());
        ParsedArguments refused = parse(full);
        EXPECT_FALSE(refused.options);
        EXPECT_EQ(refused.error, error);
    }
}

TEST(BatchOptionsTest, ReadsTheJobCount) {
    // Zero can only come from leaving the option out, since '--jobs 0' and '--timeout 0' are
    // refused as errors. That keeps it free to mean the default.
    EXPECT_EQ(parse({"in.png", "-o", "x"}).options->jobs, 0) << "0: one job per core";
    EXPECT_EQ(parse({"in.png", "-o", "x", "--jobs", "3"}).options->jobs, 3);
    EXPECT_EQ(parse({"in.png", "-o", "x", "--jobs=12"}).options->jobs, 12);
    EXPECT_EQ(parse({"-j2", "in.png", "-o", "x"}).options->jobs, 2);
    EXPECT_EQ(parse({"in.png", "-o", "x"}).options->timeoutSeconds, 0) << "0: no limit";
    EXPECT_EQ(parse({"in.png", "-o", "x", "--timeout", "30"}).options->timeoutSeconds, 30);
}

TEST(BatchOptionsTest, ReadsQualitySuffixNoClobberAndRecursive) {
    // The values in force when none of these options is given. Options are copied out of the
    // temporary result, so they outlive it.
    const BatchOptions plain = *parse({"in", "-o", "x"}).options;
    EXPECT_EQ(plain.quality, 90);
    EXPECT_EQ(plain.suffix, "");
    EXPECT_FALSE(plain.noClobber);
    EXPECT_FALSE(plain.recursive);

    // Quality 1 here and 100 below are the two ends of the accepted range; 0 and 101 are refused
    // above.
    const BatchOptions shortNames =
        *parse({"-n", "in", "-r", "--quality", "1", "--suffix", "small", "-o", "x"}).options;
    EXPECT_EQ(shortNames.quality, 1);
    EXPECT_EQ(shortNames.suffix, "small");
    EXPECT_TRUE(shortNames.noClobber);
    EXPECT_TRUE(shortNames.recursive);

    const BatchOptions longNames =
        *parse({"--recursive", "--no-clobber", "--quality=100", "--suffix=web 2x", "in", "-o", "x"})
             .options;
    EXPECT_EQ(longNames.quality, 100);
    // The suffix comes back as given, with its space and without any joining dash.
    EXPECT_EQ(longNames.suffix, "web 2x");
    EXPECT_TRUE(longNames.noClobber);
    EXPECT_TRUE(longNames.recursive);
    EXPECT_EQ(longNames.inputs, std::vector<std::string>{"in"});
}

TEST(BatchOptionsTest, NeedsNoFilesToListToolsOrHelp) {
    // Neither an input nor -o is given, which would otherwise be an error; asking for the list or
    // the help lifts both demands.
    ParsedArguments list = parse({"--list-tools"});
    ASSERT_TRUE(list.options);
    EXPECT_TRUE(list.options->listTools);
    ParsedArguments help = parse({"-h"});
    ASSERT_TRUE(help.options);
    EXPECT_TRUE(help.options->help);
}

}  // namespace
}  // namespace tavrel
