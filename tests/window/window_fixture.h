#pragma once
// A program folder and a game folder of their own for each window test, with the window's
// dialogs answered here: the folder chooser gives `folder_answer`, and every message and
// every prompt is recorded.
#include "controls/host.h"
#include "scratch_dir.h"
#include "window/folder_dialog.h"
#include "window/frmmain.h"

#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace qvtest {

inline QString qpath(const std::filesystem::path& p) { return QFile::decodeName(p.c_str()); }

// A script with every recognised command line, in the forms the writer produces, and lines
// the editor carries through.
inline const std::string slot_script = "; savegame\r\n"
                                       ".settimeofday 8.250000\r\n"
                                       ".addcookie \"__objective\" \"Reach the lighthouse\"\r\n"
                                       ".setweather \"clear\", 0.25\r\n"
                                       ".createandselvehiclewithname \"char_goliath\" \"goliath.mdl\"\r\n"
                                       ".setposition 1234.000000 -56.000000 7.000000\r\n"
                                       ".setdirection 0.000000 -0.707107 0.000000\r\n"
                                       ".setmaxenergy 100.000000\r\n"
                                       ".setenergy 87.000000\r\n"
                                       ".setmaxartefacts 6\r\n"
                                       ".setcanfly false\r\n"
                                       ".setattachslottarget 0 \"backpack_g\"\r\n"
                                       ".createandselvehiclewithname \"first_island\" \"isle.mdl\"\r\n"
                                       ".setposition 5000.000000 120.000000 -3000.000000\r\n"
                                       ".setdirection 0.000000 1.570796 0.000000\r\n"
                                       ".setcamera \"follow\"\r\n";

// Another savegame, for backups and second slots.
inline const std::string other_script = "; older\r\n"
                                        ".settimeofday 21.000000\r\n"
                                        ".addcookie \"__objective\" \"Talk to Susie\"\r\n"
                                        ".createandselvehiclewithname \"char_john\" \"john.mdl\"\r\n"
                                        ".setposition 1.000000 2.000000 3.000000\r\n"
                                        ".setenergy 12.000000\r\n"
                                        ".setattachslottarget 0 \"backpack_j\"\r\n";

class WindowTest : public testing::Test {
public:
    void SetUp() override {
        old_message_ = qv::setMessageBoxHandler([this](const QString& text) { messages.push_back(text); });
        old_folder_ = qv::setFolderDialogHandler([this](const QString& title) {
            prompts.push_back(title);
            return folder_answer;
        });
        std::filesystem::create_directories(program);
    }
    void TearDown() override {
        qv::setMessageBoxHandler(old_message_);
        qv::setFolderDialogHandler(old_folder_);
    }

    std::filesystem::path save_file(const std::string& name) const { return game / "Run" / "save" / name; }
    void put(const std::string& name, const std::string& bytes) const { write_file(save_file(name), bytes); }
    void put_picture(const std::string& name, QColor colour) const {
        std::filesystem::create_directories(save_file(name).parent_path());
        QImage image(40, 30, QImage::Format_RGB888);
        image.fill(colour);
        ASSERT_TRUE(image.save(qpath(save_file(name)), "BMP"));
    }
    std::string get(const std::string& name) const { return read_file(save_file(name)); }

    // Lets Path.dat name the game folder, unless it exists already.
    void name_game_in_path_dat() const {
        if (!std::filesystem::exists(program / "Path.dat"))
            write_file(program / "Path.dat", QFile::encodeName(qpath(game)).toStdString() + "\r\n");
    }

    // The window after its start-up. Unless this is to be a first run, Path.dat names the
    // game folder when it does not exist yet.
    std::unique_ptr<qv::frmmain> start(bool first_run = false) {
        if (!first_run)
            name_game_in_path_dat();
        auto window = std::make_unique<qv::frmmain>(qpath(program));
        loaded = window->Form_Load();
        return window;
    }

    template <class T = QWidget> static T& child(const qv::frmmain& window, const QString& name) {
        T* found = window.findChild<T*>(name);
        if (!found)
            throw std::runtime_error("no control " + name.toStdString());
        return *found;
    }

    ScratchDir dir;
    const std::filesystem::path program = dir / "program";
    const std::filesystem::path game = dir / "Quorvath";
    QString folder_answer;
    QStringList prompts;
    QStringList messages;
    bool loaded = false;

private:
    qv::MessageBoxHandler old_message_;
    qv::FolderDialogHandler old_folder_;
};

} // namespace qvtest
