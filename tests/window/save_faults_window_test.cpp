// "Save" in the real window when the disk is full, the game folder is read-only or the script has
// become a folder: a message says why, no file changes, and the fields keep what the user typed.
// The game folder lies on a small tmpfs of its own, which needs root.
#include "controls/hostcontrols.h"
#include "window_fixture.h"

#include <QLineEdit>
#include <QPushButton>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sys/mount.h>
#include <sys/statvfs.h>

namespace {

namespace fs = std::filesystem;

class WindowSaveFaults : public qvtest::WindowTest {
public:
    void SetUp() override {
        WindowTest::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a small tmpfs needs root";
        fs::create_directories(game);
        if (::mount("qvtest", game.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        mounted_ = true;
    }
    void TearDown() override {
        window.reset();
        if (mounted_)
            ::umount2(game.c_str(), MNT_DETACH);
        WindowTest::TearDown();
    }

    // Fills the game folder's disk so that `free_bytes` stay free (to the page).
    void leave_free(std::uintmax_t free_bytes) const {
        struct statvfs st {};
        ASSERT_EQ(::statvfs(game.c_str(), &st), 0);
        const std::uintmax_t now = static_cast<std::uintmax_t>(st.f_bavail) * st.f_frsize;
        ASSERT_GT(now, free_bytes);
        qvtest::write_file(game / "filler", std::string(now - free_bytes, 'f'));
    }

    QStringList field_texts() const {
        QStringList texts;
        for (const QLineEdit* edit : window->findChildren<QLineEdit*>())
            texts << edit->objectName() + "=" + edit->text();
        return texts;
    }

    std::unique_ptr<qv::frmmain> window;

private:
    bool mounted_ = false;
};

// A script of about 200 KB: the window's savegame with many lines the editor carries through.
std::string big_script() {
    std::string s = qvtest::slot_script;
    for (int i = 0; i < 4000; ++i)
        s += ".setstring \"line" + std::to_string(i) + "\" \"carried through unchanged\"\r\n";
    return s;
}

struct WindowFault {
    const char* name;
    std::function<void(WindowSaveFaults&)> spoil; // after the pick and the edit, before "Save"
    const char* reason;                           // the system's words in the message
};

void PrintTo(const WindowFault& f, std::ostream* os) { *os << f.name; }

class WindowFaults : public WindowSaveFaults, public testing::WithParamInterface<WindowFault> {};

TEST_P(WindowFaults, MessageWithTheReasonFilesUnchangedFieldsKept) {
    put("Slot3.n", big_script());
    put("Slot3.bak", qvtest::other_script);
    window = start();
    window->imgsave_MouseUp(2, 1, 0, 0, 0);
    child<QLineEdit>(*window, "txt(2)").setText("4711");
    child<QLineEdit>(*window, "txt(1)").setText("typed, not yet saved");
    GetParam().spoil(*this);
    const std::string script_before = fs::is_regular_file(save_file("Slot3.n")) ? get("Slot3.n") : "";
    const QStringList fields_before = field_texts();

    child<QPushButton>(*window, "cmdsave").click();

    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("Slot3.n")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(GetParam().reason)) << messages[0].toStdString();
    if (fs::is_regular_file(save_file("Slot3.n"))) {
        EXPECT_EQ(get("Slot3.n"), script_before);
    }
    EXPECT_EQ(get("Slot3.bak"), qvtest::other_script);
    EXPECT_EQ(field_texts(), fields_before);
    EXPECT_TRUE(child<QPushButton>(*window, "cmdsave").isEnabled());
    for (const fs::directory_entry& e : fs::directory_iterator(save_file("Slot3.n").parent_path()))
        EXPECT_EQ(e.path().filename().string().find(".qvtmp-"), std::string::npos) << e.path().filename();
}

const WindowFault window_faults[] = {
    {"DiskFullForTheBackup", [](WindowSaveFaults& t) { t.leave_free(fs::file_size(t.save_file("Slot3.n")) / 2); },
     "No space left on device"},
    {"DiskFullForTheScript",
     [](WindowSaveFaults& t) {
         const auto size = fs::file_size(t.save_file("Slot3.n"));
         t.leave_free(size + size / 2);
     },
     "No space left on device"},
    {"ReadOnlyGameFolder",
     [](WindowSaveFaults& t) {
         ASSERT_EQ(::mount(nullptr, t.game.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
             << std::strerror(errno);
     },
     "Read-only file system"},
    {"ScriptBecameAFolder",
     [](WindowSaveFaults& t) {
         fs::remove(t.save_file("Slot3.n"));
         fs::create_directory(t.save_file("Slot3.n"));
     },
     "Is a directory"},
};

INSTANTIATE_TEST_SUITE_P(Save, WindowFaults, testing::ValuesIn(window_faults),
                         [](const testing::TestParamInfo<WindowFault>& i) { return i.param.name; });

class WindowBadPictures : public qvtest::WindowTest {
public:
    std::unique_ptr<qv::frmmain> window;
};

TEST_F(WindowBadPictures, SlotsWithDamagedPicturesKeepThePlaceholderAndSayNothing) {
    // Real BMPs, then spoiled: cut in the header, one byte short, a header that claims 100,000 x
    // 100,000 pixels; and an empty file.
    for (const char* name : {"Slot1.bmp", "Slot2.bmp", "Slot3.bmp", "Slot4.bmp"})
        put_picture(name, Qt::red);
    fs::resize_file(save_file("Slot1.bmp"), 30);
    fs::resize_file(save_file("Slot2.bmp"), fs::file_size(save_file("Slot2.bmp")) - 1);
    {
        std::fstream f(save_file("Slot3.bmp"), std::ios::in | std::ios::out | std::ios::binary);
        const char enormous[8] = {'\xA0', '\x86', '\x01', '\0', '\xA0', '\x86', '\x01', '\0'};
        f.seekp(18);
        f.write(enormous, sizeof enormous);
    }
    fs::resize_file(save_file("Slot4.bmp"), 0);
    put_picture("Slot5.bmp", Qt::blue);

    window = start();
    const auto picture = [this](int k) {
        return child<qv::Image>(*window, QStringLiteral("imgsave(%1)").arg(k)).Picture();
    };
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(picture(k)->image.size(), QSize(128, 128)) << "slot " << k + 1;
    EXPECT_EQ(picture(4)->image.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_TRUE(messages.isEmpty());
}

} // namespace
