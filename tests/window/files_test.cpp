// Text and file-name rules of the window: the Windows-1252 field codec, the settings
// files' first field, the line that stores the game folder, and the slot file names.
#include "scratch_dir.h"
#include "window/cp1252.h"
#include "window/fs_path.h"
#include "window/settings.h"
#include "window/slotfile.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Builds a string holding each byte value from 0 to 255 once and requires decode followed by
// encode to give the same bytes back.
TEST(Cp1252, EveryByteComesBackUnchanged) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(qv::to_cp1252(qv::from_cp1252(all)), all);
}

TEST(Cp1252, BytesShowAsTheirCharacters) {
    // 0x81 and 0x9D have no character in Windows-1252 and decode to the control code points of the
    // same value; this is what lets every byte survive the round trip above.
    const QString text = qv::from_cp1252("\x80\x81\x8A\x9D\x9F\xE4\xA0");
    EXPECT_EQ(text, QString::fromUtf16(u"\u20AC\u0081\u0160\u009D\u0178\u00E4\u00A0"));
}

TEST(Cp1252, CharactersWithoutAByteAreRefused) {
    // U+0080 is refused although byte 0x80 exists, because that byte stands for the euro sign;
    // U+20AD has no byte, and the emoji needs a surrogate pair.
    for (const QString& text : {QString::fromUtf16(u"x\u03A9"), QString::fromUtf16(u"\u0080"),
                                QString::fromUtf16(u"\u20AD"), QString::fromUtf8("\xF0\x9F\x98\x80")})
        EXPECT_FALSE(qv::to_cp1252(text).has_value()) << text.toStdString();
    EXPECT_EQ(qv::to_cp1252(QString::fromUtf16(u"\u20AC \u00FF")), std::string("\x80 \xFF"));
}

// An input and its expected output; PathDatLine reuses it with the path as text and the written
// line as field.
struct FieldCase {
    const char* text;
    const char* field;
};

TEST(FirstField, ReadsTheFirstFieldOfTheFirstLine) {
    // Leading blanks are skipped outside quotes, a comma, CR or LF ends an unquoted field, quotes
    // keep commas and blanks, a doubled quote stands for one, an unclosed quote runs to the line
    // end, and an empty first line gives an empty field.
    const FieldCase cases[] = {
        {"C:\\Games\\Quorvath\r\nD:\\Other\r\n", "C:\\Games\\Quorvath"},
        {"   C:\\Quorvath\r\n", "C:\\Quorvath"},
        {"C:\\Quorvath,D:\\x\r\n", "C:\\Quorvath"},
        {"\"C:\\Quor, vath\"\r\n", "C:\\Quor, vath"},
        {"  \" lead\",next\r\n", " lead"},
        {"\r\nC:\\Second\r\n", ""},
        {"C:\\Lone\rC:\\Second", "C:\\Lone"},
        {"C:\\\r\n", "C:\\"},
        {"/no/line/end", "/no/line/end"},
        {"\"/a\"\"b, c\"\r\n", "/a\"b, c"},
        {"\"unclosed, to the end\r\n", "unclosed, to the end"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qv::first_field(c.text), c.field) << c.text;
}

// A lone line end reads as an empty string, while an empty file, a missing path or a folder gives
// no value at all.
TEST(FirstField, AFileWithoutAFieldIsAFailure) {
    qvtest::ScratchDir dir;
    qvtest::write_file(dir / "empty", "");
    qvtest::write_file(dir / "blank-line", "\r\n");
    std::filesystem::create_directory(dir / "folder");
    const auto at = [&](const char* name) { return QFile::decodeName((dir / name).c_str()); };
    EXPECT_FALSE(qv::read_first_field(at("empty")));
    EXPECT_FALSE(qv::read_first_field(at("missing")));
    EXPECT_FALSE(qv::read_first_field(at("folder")));
    EXPECT_EQ(qv::read_first_field(at("blank-line")), std::string());
}

TEST(PathDatLine, QuotesWhatTheFirstFieldWouldCutShort) {
    // Quoting happens only where first_field would read the path back differently, that is for a
    // comma, a leading blank or a leading quote; an inner quote without a comma stays plain.
    const FieldCase cases[] = {
        {"C:\\Games\\Quorvath", "C:\\Games\\Quorvath\r\n"},
        {"", "\r\n"},
        {"D:\\", "D:\\\r\n"},
        {"C:\\Games, old\\Quorvath", "\"C:\\Games, old\\Quorvath\"\r\n"},
        {" C:\\lead", "\" C:\\lead\"\r\n"},
        {"/home/u/Quor vath", "/home/u/Quor vath\r\n"},
        {"\"q", "\"\"\"q\"\r\n"},
        {"/a\"b, c", "\"/a\"\"b, c\"\r\n"},
        {"/a\"b", "/a\"b\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qv::path_dat_line(c.text), c.field) << c.text;
        // Checks the round trip: each written line reads back as exactly the path it came from.
        EXPECT_EQ(qv::first_field(qv::path_dat_line(c.text)), c.text);
    }
}

TEST(Slotfile, NamesEachFileOfASlot) {
    struct Case {
        const char* gamepath;
        std::int16_t slot;
        const char* ext;
        const char* path;
    };
    // The folder, "/Run/save/" and the file name are joined with forward slashes whatever
    // separators gamepath uses, so "D:\\" keeps its backslash; quicksaveslot gives "Quicksave"
    // instead of "SlotN".
    const Case cases[] = {
        {"C:\\Quorvath", 1, ".n", "C:\\Quorvath/Run/save/Slot1.n"},
        {"/games/qv", 10, ".bak", "/games/qv/Run/save/Slot10.bak"},
        {"/games/qv", 20, ".bmp", "/games/qv/Run/save/Slot20.bmp"},
        {"/games/qv", qv::quicksaveslot, ".n", "/games/qv/Run/save/Quicksave.n"},
        {"", 3, ".n", "/Run/save/Slot3.n"},
        {"D:\\", qv::quicksaveslot, ".bak", "D:\\/Run/save/Quicksave.bak"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qv::slotfile(QString::fromUtf8(c.gamepath), c.slot, QString::fromUtf8(c.ext)),
                  QString::fromUtf8(c.path));
}

TEST(Slotfile, FileSystemPathNamesTheSameFileAsQt) {
    qvtest::ScratchDir dir;
    const QString name = QFile::decodeName(dir.path().c_str()) + QString::fromUtf16(u"/Spielst\u00E4nde \u20AC.n");
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The file name holds non-ASCII characters (ä, €), so this fails if fs_path converts them
    // differently from how QFile encoded the name.
    EXPECT_TRUE(std::filesystem::exists(qv::fs_path(name)));
}

} // namespace
