// The program as it runs, with the real message box and the real folder chooser: after either
// closes, the program goes on with its window, and it ends only when the window is closed.
#include "window/editor.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using qv::frmmain;

class RealDialogs : public qvtest::WindowTest {
public:
    void SetUp() override {
        WindowTest::SetUp();
        qv::setMessageBoxHandler({});
        qv::setFolderDialogHandler({});
        name_game_in_path_dat();
    }

    // What a run saw of its dialog and its window.
    struct Run {
        int exit_code = -1;
        int dialogs = 0;
        QString text;                   // the message box's text
        bool owned_by_window = false;   // the dialog belonged to the window
        bool centred_on_window = false; // within a few pixels
        bool window_stayed = false;     // the window was still shown after the dialog closed
    };

    // Runs the program as main does. Once the window is shown, `act` does what a user does; the
    // dialog that it opens is answered by `answer`. Then the window is closed through "Close".
    Run run(const std::function<void(frmmain&)>& act, const std::function<void(QWidget& dialog)>& answer) {
        Run r;
        QObject context; // the timers below die with it, whether or not the program ran them
        frmmain* window = nullptr;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, &context, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || !dialog->isVisible())
                return;
            ++r.dialogs;
            if (auto* box = qobject_cast<QMessageBox*>(dialog))
                r.text = box->text();
            r.owned_by_window = window && dialog->parentWidget() == window;
            if (window) {
                const QPoint offset = dialog->frameGeometry().center() - window->frameGeometry().center();
                r.centred_on_window = offset.manhattanLength() <= 4;
            }
            answer(*dialog);
        });
        poll.start();
        QTimer::singleShot(0, &context, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* found = qobject_cast<frmmain*>(w); found && found->isVisible())
                    window = found;
            if (!window)
                return QCoreApplication::exit(99);
            act(*window);
            // What closing the dialog set going has run by the time this comes.
            QTimer::singleShot(100, &context, [&] {
                r.window_stayed = window->isVisible();
                window->findChild<QAction*>("mnuend")->trigger();
            });
        });
        r.exit_code = qv::run_editor(qvtest::qpath(program));
        return r;
    }

    static void press(QWidget& dialog, Qt::Key key) { QTest::keyClick(&dialog, key); }
};

TEST_F(RealDialogs, ARefusedSaveShowsItsMessageAndTheProgramGoesOn) {
    put("Slot7.n", qvtest::slot_script);
    const Run r = run(
        [](frmmain& w) {
            QTest::mouseClick(&child(w, "imgsave(6)"), Qt::LeftButton);
            child<QLineEdit>(w, "txt(1)").setText(QString::fromUtf16(u"\u03A9mega"));
            QTest::mouseClick(&child<QPushButton>(w, "cmdsave"), Qt::LeftButton);
        },
        [](QWidget& box) { press(box, Qt::Key_Return); });
    EXPECT_EQ(r.dialogs, 1);
    EXPECT_TRUE(r.text.startsWith("The savegame was not saved.")) << r.text.toStdString();
    EXPECT_TRUE(r.owned_by_window);
    EXPECT_TRUE(r.centred_on_window);
    EXPECT_TRUE(r.window_stayed);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(get("Slot7.n"), qvtest::slot_script);
}

TEST_F(RealDialogs, ChoosingAGameFolderKeepsTheProgramRunning) {
    const std::filesystem::path other = dir / "Other game";
    std::filesystem::create_directories(other / "Run" / "save");
    const Run r = run([](frmmain& w) { w.findChild<QAction*>("mnupath")->trigger(); },
                      [&](QWidget& dialog) {
                          auto* chooser = qobject_cast<QFileDialog*>(&dialog);
                          ASSERT_NE(chooser, nullptr);
                          chooser->setDirectory(qvtest::qpath(other));
                          press(dialog, Qt::Key_Return);
                      });
    EXPECT_EQ(r.dialogs, 1);
    EXPECT_TRUE(r.owned_by_window);
    EXPECT_TRUE(r.window_stayed);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(qvtest::read_file(program / "Path.dat"),
              QFile::encodeName(QDir::toNativeSeparators(qvtest::qpath(other))).toStdString() + "\r\n");
}

TEST_F(RealDialogs, CancellingTheFolderChooserKeepsTheProgramRunning) {
    const Run r = run([](frmmain& w) { w.findChild<QAction*>("mnupath")->trigger(); },
                      [](QWidget& dialog) { press(dialog, Qt::Key_Escape); });
    EXPECT_EQ(r.dialogs, 1);
    EXPECT_TRUE(r.owned_by_window);
    EXPECT_TRUE(r.window_stayed);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(qvtest::read_file(program / "Path.dat"), "\r\n");
    EXPECT_TRUE(r.centred_on_window);
}

} // namespace
