/*
 * Tests SaveScript: how open_save fills the store and SaveValues from a slot script, how lines are
 * split and kept, and how Save_save writes values back into the stored lines. Each fixture writes
 * a file into a scratch directory and reads it, then compares the fields, the stored lines or the
 * bytes on disk. The read decides from the line count whether to rewrite a short or LF-only file
 * with CR LF ends. The store keeps at most 10000 lines, and a script with more cannot be saved.
 * The helpers Instrt, Findprobvalue, Fileexist and isformated are checked on their own at the end.
 */
#include "script/savescript.h"

#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using qv::SaveScript;
using qv::SaveValues;

// The character line divides the script: in these cases, commands before it are main commands, and
// the field commands after it belong to the character until islandline.
const std::string charline = ".createandselvehiclewithname \"char_hero\"";
const std::string islandline = ".createandselvehiclewithname \"first_island\"";

// Lines joined with CR LF, the last one too.
std::string crlf_lines(std::initializer_list<std::string> lines) {
    std::string s;
    for (const auto& l : lines)
        s += l + "\r\n";
    return s;
}

// Every field as text, so a case can say which fields a read changed and that no other did.
std::map<std::string, std::string> fields(const SaveValues& v) {
    // canfly and backpack are turned to text so that one map comparison covers every field.
    return {{"timeofday", v.timeofday},
            {"objective", v.objective},
            {"energy", v.energy},
            {"maxenergy", v.maxenergy},
            {"charpos.x", v.charpos.x},
            {"charpos.y", v.charpos.y},
            {"charpos.z", v.charpos.z},
            {"maxartefacts", v.maxartefacts},
            {"chardir", v.chardir},
            {"canfly", v.canfly ? "true" : "false"},
            {"backpack", std::to_string(v.backpack)},
            {"islandpos.x", v.islandpos.x},
            {"islandpos.y", v.islandpos.y},
            {"islandpos.z", v.islandpos.z},
            {"islanddir", v.islanddir}};
}

// Values that no script line gives, so a test sees which fields a read touched.
SaveValues old_values() {
    // "old", true and 1 are values that no case's script gives, so any field a read leaves alone
    // still shows them.
    SaveValues v;
    for (std::string* s :
         {&v.timeofday, &v.objective, &v.energy, &v.maxenergy, &v.charpos.x, &v.charpos.y, &v.charpos.z,
          &v.maxartefacts, &v.chardir, &v.islandpos.x, &v.islandpos.y, &v.islandpos.z, &v.islanddir})
        *s = "old";
    v.canfly = true;
    v.backpack = 1;
    return v;
}

class ScriptTest : public ::testing::Test {
protected:
    qvtest::ScratchDir dir;
    std::filesystem::path file = dir / "Slot1.n";
    SaveScript script;

    // Writes `text` as the script, reads it into `v` and gives back `v`.
    SaveValues read(const std::string& text, SaveValues v = old_values()) {
        // Callers pass an earlier result as `v` to chain reads over the same values.
        qvtest::write_file(file, text);
        EXPECT_TRUE(script.open_save(file, v));
        return v;
    }

    std::vector<std::string> stored() const {
        std::vector<std::string> lines;
        // Lines are numbered from 1, and only up to maxstoredlines are asked for, since lines past
        // that count are counted but not stored.
        for (int i = 1; i <= std::min<int>(script.linecount(), qv::maxstoredlines); ++i)
            lines.push_back(script.line(i));
        return lines;
    }
};

// ---- Taking values ---------------------------------------------------------------------------

struct ReadCase {
    const char* name;
    std::vector<std::string> lines; // written with CR LF line ends
    std::map<std::string, std::string> changed;
};

// Cases print by name, so test listings stay readable.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadValues : public ScriptTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadValues, TakesExactlyTheseFields) {
    std::string text;
    for (const auto& l : GetParam().lines)
        text += l + "\r\n";
    // Every field not named in `changed` must keep its old value.
    auto expected = fields(old_values());
    for (const auto& [k, val] : GetParam().changed)
        expected[k] = val;
    EXPECT_EQ(fields(read(text)), expected);
}

const ReadCase read_cases[] = {
    {"TimeOfDay", {".settimeofday 12.5, noon", "x", "y"}, {{"timeofday", "12.5, noon"}}},
    {"EmptyTimeOfDay", {".settimeofday ", "x", "y"}, {{"timeofday", ""}}},
    {"Objective",
     {".addcookie \"__objective\" \"Find \"the\" key, now\"", "x", "y"},
     {{"objective", "Find \"the\" key, now"}}},
    {"ObjectiveOf27CharsIsEmpty", {".addcookie \"__objective\" \"\"", "x", "y"}, {{"objective", ""}}},
    {"ObjectiveShorterThan27IsKept", {".addcookie \"__objective\"", "x", "y"}, {}},
    {"IndentedCommandIsNoCommand", {" .settimeofday 5", "x", "y"}, {}},
    {"PrefixNeedsItsBlank", {charline, ".setenergy100.000000", ".settimeofday5"}, {}},
    {"CharPosition",
     {charline, ".setposition 1234.567890 -56.250000 7.000000", "y"},
     {{"charpos.x", "1234"}, {"charpos.y", "-56"}, {"charpos.z", "7"}}},
    {"CharPositionShortValues",
     {charline, ".setposition 5.0 -12.5 3.0", "y"},
     {{"charpos.x", "5"}, {"charpos.y", "-12"}, {"charpos.z", "3"}}},
    {"LaterPositionWinsPerComponent",
     {charline, ".setposition 1.5 2.5 3.5", ".setposition 9.0 8 .7"},
     {{"charpos.x", "9"}, {"charpos.y", "2"}, {"charpos.z", ""}}},
    {"CharDirection", {charline, ".setdirection 0.000000 -0.707107 0.000000", "y"}, {{"chardir", "-0.707107"}}},
    {"MaxEnergy", {charline, ".setmaxenergy 250.000000", "y"}, {{"maxenergy", "250"}}},
    {"Energy", {charline, ".setenergy 75.5", "y"}, {{"energy", "75"}}},
    {"EnergyWithoutDotIsEmpty", {charline, ".setenergy 100", "y"}, {{"energy", ""}}},
    {"EnergyBeginningWithDotIsEmpty", {charline, ".setenergy .5", "y"}, {{"energy", ""}}},
    {"MaxArtefacts", {charline, ".setmaxartefacts 12 ", "y"}, {{"maxartefacts", "12 "}}},
    {"CanFlyTrue", {charline, ".setcanfly false", ".setcanfly true"}, {{"canfly", "true"}}},
    {"CanFlyCapitalIsFalse", {charline, ".setcanfly True", "y"}, {{"canfly", "false"}}},
    {"CanFlyWithBlankIsFalse", {charline, ".setcanfly true ", "y"}, {{"canfly", "false"}}},
    {"BackpackGoliath", {charline, ".setattachslottarget 0 \"backpack_g\"", "y"}, {{"backpack", "0"}}},
    {"BackpackSusie", {charline, ".setattachslottarget 0 \"backpack_s\" more", "y"}, {{"backpack", "2"}}},
    {"BackpackUnknownLetterIsKept", {charline, ".setattachslottarget 0 \"backpack_x\"", "y"}, {}},
    {"BackpackWithoutLetterIsKept", {charline, ".setattachslottarget 0 \"backpack_", "y"}, {}},
    {"Island",
     {charline, islandline, ".setposition 10.5 20.5 30.5", ".setdirection 0.000000 3.141593 0.000000"},
     {{"islandpos.x", "10"}, {"islandpos.y", "20"}, {"islandpos.z", "30"}, {"islanddir", "3.141593"}}},
    {"SecondIslandDirectionIsNotRead",
     {charline, islandline, ".setdirection 0 1.5 0", ".setdirection 0 2.5 0", ".setposition 1.0 1.0 1.0"},
     {{"islanddir", "1.5"}}},
    {"LinesBeforeTheCharacterAreMain", {".setposition 1.0 2.0 3.0", ".setenergy 5.0", charline}, {}},
    {"MainCommandsEndWithTheCharacter", {charline, ".settimeofday 5", ".addcookie \"__objective\" \"o\""}, {}},
    {"IslandBeforeCharacterChangesNothing",
     {islandline, ".setposition 1.0 2.0 3.0", ".settimeofday 7"},
     {{"timeofday", "7"}}},
    {"CharacterCommandsEndWithTheIsland", {charline, islandline, ".setenergy 5.0", ".setcanfly false"}, {}},
};

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Rows, ReadValues, ::testing::ValuesIn(read_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptTest, ValuesOfAnEarlierScriptStayWhereTheNewOneLacksTheirLines) {
    SaveValues v = read(crlf_lines({charline, ".setattachslottarget 0 \"backpack_s\"", ".setenergy 9.0"}));
    // The second script has no backpack line, so the 2 from the first read stays, while energy
    // takes the new "4".
    v = read(crlf_lines({charline, ".setenergy 4.0", "x"}), v);
    EXPECT_EQ(v.backpack, 2);
    EXPECT_EQ(v.energy, "4");
}

TEST_F(ScriptTest, LineFeedOnlyScriptReadsAsTheSameScriptWithCrLf) {
    const std::vector<std::string> lines = {".settimeofday 9", charline,   ".setposition 1.0 2.0 3.0",
                                            ".setcanfly true", islandline, ".setdirection 0 0.5 0"};
    std::string lf, crlf;
    for (const auto& l : lines) {
        lf += l + "\n";
        crlf += l + "\r\n";
    }
    const SaveValues from_lf = read(lf);
    // Reading an LF-only script rewrites the file with CR LF, and the values then match those read
    // from the CR LF form.
    EXPECT_EQ(qvtest::read_file(file), crlf);
    EXPECT_EQ(fields(from_lf), fields(read(crlf)));
}

// ---- Lines and the store ---------------------------------------------------------------------

struct LineCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LineRules : public ScriptTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineRules, StoresTheLinesRaw) {
    read(GetParam().text);
    // Lines come back exactly as between the breaks, with no trimming.
    EXPECT_EQ(stored(), GetParam().lines);
    EXPECT_EQ(script.linecount(), static_cast<int>(GetParam().lines.size()));
}

// A CR ends a line whether or not an LF follows, and a lone LF stays inside its line. A final
// break adds no empty line, so "a\rb\rc\r" gives three lines. Bytes of any value are kept as they
// are.
const LineCase line_cases[] = {
    {"CrLf", "a\r\nb\r\nc", {"a", "b", "c"}},
    {"LoneCr", "a\rb\rc\r", {"a", "b", "c"}},
    {"EmptyLineBetween", "a\r\n\r\nb", {"a", "", "b"}},
    {"LoneLfIsACharacter", "a\nb\r\nc\r\nd", {"a\nb", "c", "d"}},
    {"NothingTrimmedOrSplit", " x, \"y\" \t\r\n\tz \r\n,", {" x, \"y\" \t", "\tz ", ","}},
    {"BytesKept", "\xe4\xf6\xfc\r\n\x80\x01\r\n\xff", {"\xe4\xf6\xfc", "\x80\x01", "\xff"}},
};

INSTANTIATE_TEST_SUITE_P(Text, LineRules, ::testing::ValuesIn(line_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RewriteCase {
    const char* name;
    std::string before;
    std::string after;
    std::vector<std::string> lines;
};

void PrintTo(const RewriteCase& c, std::ostream* os) { *os << c.name; }

class Rewrite : public ScriptTest, public ::testing::WithParamInterface<RewriteCase> {};

TEST_P(Rewrite, FileOnDiskAndLinesRead) {
    read(GetParam().before);
    // Checks the file as the read left it on disk, along with the lines it stored.
    EXPECT_EQ(qvtest::read_file(file), GetParam().after);
    EXPECT_EQ(stored(), GetParam().lines);
}

// Files below three lines, or with only LF breaks, are rewritten with CR LF: an empty file becomes
// one CR LF and one empty line. The three-line case keeps its bytes on disk and its "b\nx" line.
const RewriteCase rewrite_cases[] = {
    {"EmptyFileBecomesOneEmptyLine", "", "\r\n", {""}},
    {"TwoCrLfLinesGetTheirLastLineEnd", "a\r\nb", "a\r\nb\r\n", {"a", "b"}},
    {"TrailingBreakAddsNoEmptyLine", "a\r\nb\r\n", "a\r\nb\r\n", {"a", "b"}},
    {"LoneLfLines", "a\nb\n\nc\n", "a\r\nb\r\n\r\nc\r\n", {"a", "b", "", "c"}},
    {"LoneCrLines", "a\rb", "a\r\nb\r\n", {"a", "b"}},
    {"OneLine", "only", "only\r\n", {"only"}},
    {"ThreeLinesAreNotRewritten", "a\r\nb\nx\rc", "a\r\nb\nx\rc", {"a", "b\nx", "c"}},
};

INSTANTIATE_TEST_SUITE_P(TwoLinesOrFewer, Rewrite, ::testing::ValuesIn(rewrite_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptTest, ReadOnlyFileThatCannotBeRewrittenIsReadAsItIs) {
    // LF-only text would be rewritten, but the read-only file blocks that.
    qvtest::write_file(file, "a\nb\nc\n");
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    SaveValues v;
    // The read still succeeds and stores the whole text, LFs included, as one line.
    EXPECT_TRUE(script.open_save(file, v));
    EXPECT_EQ(qvtest::read_file(file), "a\nb\nc\n");
    EXPECT_EQ(stored(), std::vector<std::string>{"a\nb\nc\n"});
}

TEST_F(ScriptTest, FileThatCannotBeOpenedChangesNothing) {
    read(crlf_lines({".settimeofday 3", "b", "c"}));
    // Both a missing file and a directory fail at the read stage.
    for (const auto& path : {dir / "missing.n", dir.path()}) {
        SCOPED_TRACE(path.string());
        SaveValues v = old_values();
        const qv::FileResult r = script.open_save(path, v);
        EXPECT_FALSE(r);
        EXPECT_EQ(r.stage, qv::FileStage::read);
        EXPECT_FALSE(r.reason.empty());
        // The values and the store from the earlier read are left as they were, and the missing
        // file is not created.
        EXPECT_EQ(fields(v), fields(old_values()));
        EXPECT_EQ(script.linecount(), 3);
        EXPECT_EQ(stored(), (std::vector<std::string>{".settimeofday 3", "b", "c"}));
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.n"));
}

std::string numbered_lines(int count) {
    std::string s;
    for (int i = 1; i <= count; ++i)
        s += "line " + std::to_string(i) + "\r\n";
    return s;
}

TEST_F(ScriptTest, StoreHoldsTenThousandLines) {
    read(numbered_lines(10000));
    EXPECT_EQ(script.linecount(), 10000);
    EXPECT_EQ(script.line(10000), "line 10000");
    // Empty values change nothing here, since no line is a field command, so the 10000 lines are
    // written back byte for byte.
    ASSERT_TRUE(script.Save_save(file, {}));
    EXPECT_EQ(qvtest::read_file(file), numbered_lines(10000));
}

TEST_F(ScriptTest, LineBeyondTenThousandIsExaminedNotStoredAndTheSaveIsRefused) {
    const std::string text = numbered_lines(10000) + ".settimeofday 23\r\n";
    const SaveValues v = read(text);
    EXPECT_EQ(script.linecount(), 10001);
    EXPECT_EQ(script.line(10000), "line 10000");
    EXPECT_EQ(v.timeofday, "23");

    const auto result = script.Save_save(file, v);
    EXPECT_FALSE(result);
    EXPECT_NE(result.reason, "");
    EXPECT_EQ(qvtest::read_file(file), text);
}

TEST_F(ScriptTest, LineCountStopsAt32767) {
    read(numbered_lines(40000));
    // The count stops at 32767, the largest int16 value, for 40000 lines, while the first 10000
    // lines are still stored.
    EXPECT_EQ(script.linecount(), 32767);
    EXPECT_EQ(script.line(10000), "line 10000");
}

// ---- Writing ---------------------------------------------------------------------------------

struct WriteCase {
    const char* name;
    std::vector<std::string> lines; // read with CR LF line ends, then written with `edit` applied
    void (*edit)(SaveValues&);
    std::vector<std::string> written;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class WriteLines : public ScriptTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteLines, WritesTheseLines) {
    std::string text;
    for (const auto& l : GetParam().lines)
        text += l + "\r\n";
    // Starting from empty values, the fields a script lacks are empty when written, not "old".
    SaveValues v = read(text, SaveValues{});
    GetParam().edit(v);
    ASSERT_TRUE(script.Save_save(file, v));
    std::string expected;
    for (const auto& l : GetParam().written)
        expected += l + "\r\n";
    EXPECT_EQ(qvtest::read_file(file), expected);
    // After a successful save, the store holds the written lines.
    EXPECT_EQ(stored(), GetParam().written);
}

void no_edit(SaveValues&) {}

// Numbers are written as their integer text plus ".000000". The direction keeps only its middle
// value as given and zeros the other two. The second island direction and main commands after the
// character line are written as read. A backpack line is replaced only when a backpack was chosen.
const WriteCase write_cases[] = {
    {"TimeOfDayAndObjective",
     {".settimeofday 8 and more", ".addcookie \"__objective\" \"old\" trailing", "z"},
     [](SaveValues& v) {
         v.timeofday = "20";
         v.objective = "new, \"quoted\"";
     },
     {".settimeofday 20", ".addcookie \"__objective\" \"new, \"quoted\"\"", "z"}},
    {"PositionFractionsBecomeZero",
     {charline, ".setposition 12.750000 -3.500000 100.000000", "z"},
     no_edit,
     {charline, ".setposition 12.000000 -3.000000 100.000000", "z"}},
    {"DirectionKeepsOnlyTheMiddle",
     {charline, ".setdirection 0.100000 1.570796 0.200000", "z"},
     no_edit,
     {charline, ".setdirection 0.000000 1.570796 0.000000", "z"}},
    {"EveryPositionLineOfTheCharacter",
     {charline, ".setposition 1.0 2.0 3.0", ".setposition 4.0 5.0 6.0"},
     [](SaveValues& v) {
         // "7", "" and "-9" become "7.000000", ".000000" and "-9.000000", on every position line
         // of the character.
         v.charpos = {"7", "", "-9"};
     },
     {charline, ".setposition 7.000000 .000000 -9.000000", ".setposition 7.000000 .000000 -9.000000"}},
    {"EnergiesAndArtefacts",
     {charline, ".setmaxenergy 300.5", ".setenergy 100", ".setmaxartefacts 3"},
     [](SaveValues& v) {
         // maxenergy gets ".000000" appended, while maxartefacts is written as given. The energy,
         // read as "" from "100", is written as ".000000".
         v.maxenergy = "400";
         v.maxartefacts = "12";
     },
     {charline, ".setmaxenergy 400.000000", ".setenergy .000000", ".setmaxartefacts 12"}},
    {"CanFlyFalseReplacesAnything", {charline, ".setcanfly maybe", "z"}, no_edit, {charline, ".setcanfly false", "z"}},
    {"CanFlyTrue",
     {charline, ".setcanfly false", "z"},
     [](SaveValues& v) { v.canfly = true; },
     {charline, ".setcanfly true", "z"}},
    {"NoBackpackChosenKeepsTheLine",
     {charline, ".setattachslottarget 0 \"backpack_x\" tail", "z"},
     no_edit,
     {charline, ".setattachslottarget 0 \"backpack_x\" tail", "z"}},
    {"BackpackChosen",
     {charline, ".setattachslottarget 0 \"backpack_g\" tail", ".setattachslottarget 0 \"backpack_x\""},
     [](SaveValues& v) { v.backpack = 2; },
     {charline, ".setattachslottarget 0 \"backpack_s\"", ".setattachslottarget 0 \"backpack_s\""}},
    {"Island",
     {charline, islandline, ".setposition 1.5 2.5 3.5", ".setdirection 9 0.25 9", ".setdirection 9 0.5 9"},
     [](SaveValues& v) { v.islanddir = "1.0"; },
     {charline, islandline, ".setposition 1.000000 2.000000 3.000000", ".setdirection 0.000000 1.0 0.000000",
      ".setdirection 9 0.5 9"}},
    {"MainCommandsAfterTheCharacterStayAsRead",
     {charline, ".settimeofday 5", "z"},
     [](SaveValues& v) { v.timeofday = "6"; },
     {charline, ".settimeofday 5", "z"}},
    {"WithoutCharacterOnlyMainCommands",
     {".setposition 1.5 2.5 3.5", ".setenergy 4.5", ".settimeofday 1"},
     [](SaveValues& v) { v.timeofday = "2"; },
     {".setposition 1.5 2.5 3.5", ".setenergy 4.5", ".settimeofday 2"}},
};

INSTANTIATE_TEST_SUITE_P(Rows, WriteLines, ::testing::ValuesIn(write_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptTest, ScriptInWrittenFormComesBackByteForByte) {
    // A script already in written form comes back unchanged from two saves in a row, including its
    // comment, its indented line and an island direction that is not read.
    const std::string text = crlf_lines({
        "; a comment, \"quoted\"",
        ".settimeofday 14.25",
        ".addcookie \"__objective\" \"Reach the tower\"",
        ".setposition 1.0 2.0 3.0",
        charline,
        ".setposition 12.000000 -3.000000 100.000000",
        ".setdirection 0.000000 -0.707107 0.000000",
        ".setmaxenergy 300.000000",
        ".setenergy 250.000000",
        ".setmaxartefacts 12",
        ".setcanfly true",
        ".setattachslottarget 0 \"backpack_j\"",
        islandline,
        ".setposition -5.000000 0.000000 77.000000",
        ".setdirection 0.000000 3.141593 0.000000",
        ".setdirection 1 2 3",
        "  indented\tline ",
    });
    const SaveValues v = read(text);
    ASSERT_TRUE(script.Save_save(file, v));
    EXPECT_EQ(qvtest::read_file(file), text);
    ASSERT_TRUE(script.Save_save(file, v));
    EXPECT_EQ(qvtest::read_file(file), text);
}

TEST_F(ScriptTest, EveryWrittenLineEndsWithCrLf) {
    read("a\rb\r\nc\nd\re");
    ASSERT_TRUE(script.Save_save(file, {}));
    // The text splits at CR into five lines, so it is not rewritten on read. The lone LF in "c\nd"
    // stays, and only the last line gains a CR LF.
    EXPECT_EQ(qvtest::read_file(file), "a\r\nb\r\nc\nd\r\ne\r\n");
}

TEST_F(ScriptTest, FailedSaveLeavesFileAndStoreAsTheyWere) {
    const std::string text = crlf_lines({".settimeofday 1", "b", "c"});
    SaveValues v = read(text);
    v.timeofday = "2";
    // The read-only file makes Save_save fail after the values were edited.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);

    const auto result = script.Save_save(file, v);
    EXPECT_FALSE(result);
    EXPECT_NE(result.reason, "");
    EXPECT_EQ(qvtest::read_file(file), text);
    // The store changes only when a write succeeds. The same holds for a target in a folder that
    // does not exist.
    EXPECT_EQ(script.line(1), ".settimeofday 1");

    EXPECT_FALSE(script.Save_save(dir / "no-such-folder" / "Slot1.n", v));
    EXPECT_EQ(script.line(1), ".settimeofday 1");
}

TEST_F(ScriptTest, AStoreThatNoReadFilledIsNotWritten) {
    const std::string text = crlf_lines({".settimeofday 1", "b", "c"});
    qvtest::write_file(file, text);
    // A SaveScript that no read has filled refuses to save, and the file keeps its bytes.
    EXPECT_FALSE(script.filled());
    const auto result = script.Save_save(file, old_values());
    EXPECT_FALSE(result);
    EXPECT_NE(result.reason, "");
    EXPECT_EQ(qvtest::read_file(file), text);

    // An empty file is still one empty line read.
    qvtest::write_file(file, "");
    SaveValues v;
    EXPECT_TRUE(script.open_save(file, v));
    EXPECT_TRUE(script.filled());
}

// ---- Small operations ------------------------------------------------------------------------

struct InstrtCase {
    const char* text;
    std::int16_t start;
    const char* find;
    std::int16_t result;
};

void PrintTo(const InstrtCase& c, std::ostream* os) { *os << '"' << c.text << "\" from " << c.start; }

class InstrtCases : public ::testing::TestWithParam<InstrtCase> {};

// Instrt gives the distance from `start`, counted from 1, to the match. In "abc def" from 1, the
// space is at 4, so the result is 3. A match right at `start` also gives 0, the same as no match,
// an empty `find`, a start past the end or a different case.
TEST_P(InstrtCases, Distance) {
    const auto& c = GetParam();
    EXPECT_EQ(qv::Instrt(c.text, c.start, c.find), c.result) << c.text << " from " << c.start;
}

INSTANTIATE_TEST_SUITE_P(Texts, InstrtCases,
                         ::testing::Values(InstrtCase{"abc def", 1, " ", 3}, InstrtCase{"abc def", 4, " ", 0},
                                           InstrtCase{"abc def", 5, " ", 0}, InstrtCase{"a.b.c", 3, ".", 1},
                                           InstrtCase{"abcabc", 2, "bc", 0}, InstrtCase{"abcabc", 3, "bc", 2},
                                           InstrtCase{"abc", 1, "", 0}, InstrtCase{"abc", 9, "c", 0},
                                           InstrtCase{"xAy", 1, "a", 0}, InstrtCase{"abcd", 1, "de", 0}));

TEST(Instrt, DistanceBeyond16BitsCountsAsNone) {
    const std::string distant = std::string(40000, 'x') + " ";
    // The space is at 40001. From 1 the distance of 40000 does not fit 16 bits and counts as none,
    // while from 32767 it is 40001 - 32767 = 7234.
    EXPECT_EQ(qv::Instrt(distant, 1, " "), 0);
    EXPECT_EQ(qv::Instrt(distant, 32767, " "), 7234);
}

TEST(Findprobvalue, TakesTheTextAfterTheLastKeyAndOneSeparator) {
    // The value is everything after the last "k=", here "22 ", up to the end of the text.
    EXPECT_EQ(qv::Findprobvalue("k=1 k=22 z", "k"), "22 ");
    EXPECT_EQ(qv::Findprobvalue("k=1 k=22", "k"), "");
    EXPECT_EQ(qv::Findprobvalue("a b", "k"), "");
}

TEST_F(ScriptTest, FileexistOpensFilesOnly) {
    qvtest::write_file(file, "");
    EXPECT_TRUE(qv::Fileexist(file));
    EXPECT_FALSE(qv::Fileexist(dir / "missing.n"));
    EXPECT_FALSE(qv::Fileexist(dir.path()));
    // Fileexist is true only for a file that opens, and probing a missing one does not create it.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.n"));
}

TEST_F(ScriptTest, IsformatedCountsThreeLines) {
    const std::pair<std::string, bool> cases[] = {
        {"", false}, {"a\r\nb\r\n", false}, {"a\nb\nc\nd\n", false}, {"a\r\nb\r\nc", true}, {"a\rb\r\r", true}};
    for (const auto& [text, three] : cases) {
        qvtest::write_file(file, text);
        // isformated is true when the text splits at CR into three lines, as in "a\rb\r\r" with
        // its empty third line. LF-only text counts no lines, and a missing file gives nullopt.
        EXPECT_EQ(qv::isformated(file), std::optional<bool>(three)) << text;
    }
    EXPECT_EQ(qv::isformated(dir / "missing.n"), std::nullopt);
}

} // namespace
