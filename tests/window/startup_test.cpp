// The window as it opens, and how it learns the game folder.
#include "controls/pflabel.h"
#include "controls/powerframe.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

using qv::frmmain;
using qvtest::WindowTest;

// This is the prompt shown while lang is empty. LanguageCodeIsReadOnlyWhenAskedFor shows getlang
// switching it.
const QString english_prompt = QStringLiteral("Select the dir where u have installed Quorvath (Sample C:\\Quorvath)");

TEST_F(WindowTest, FirstShowHasTheDesignStates) {
    auto w = start();
    ASSERT_TRUE(loaded);
    w->show();
    EXPECT_EQ(w->windowTitle(), "Quorvath - Savegame editor 0.1");
    // The client area is a fixed 528 by 534 and the minimum size equals the maximum, so the window
    // cannot be resized, and of the title buttons only close is offered.
    EXPECT_EQ(child(*w, "client").size(), QSize(528, 534));
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w->windowIcon().isNull());
    // The frame's centre may lie at most one pixel, summed over x and y, from the centre of the
    // screen's available area, which allows for halving an odd size.
    const QPoint off_centre = w->frameGeometry().center() - w->screen()->availableGeometry().center();
    EXPECT_LE(off_centre.manhattanLength(), 1);

    EXPECT_EQ(child<qv::Powerframe>(*w, "pfsavegame").Caption(), "Savegame - Nothing");
    EXPECT_FALSE(child<QPushButton>(*w, "cmdsave").isEnabled());
    EXPECT_FALSE(child<QPushButton>(*w, "cmdloadback").isEnabled());
    EXPECT_TRUE(child<QCheckBox>(*w, "chkback").isChecked());
    EXPECT_EQ(child<QCheckBox>(*w, "chkback").text(), "Create backup");
    EXPECT_FALSE(child<QCheckBox>(*w, "chk").isChecked());
    EXPECT_EQ(child<QCheckBox>(*w, "chk").text(), "Can fly");
    auto& cbo = child<QComboBox>(*w, "cbo");
    // No vehicle is chosen until a slot is read: the index is -1 over three fixed items.
    EXPECT_EQ(cbo.currentIndex(), -1);
    EXPECT_EQ(cbo.count(), 3);
    EXPECT_EQ(cbo.itemText(0), "Goliath");
    EXPECT_EQ(cbo.itemText(2), "Susie");
    EXPECT_FALSE(cbo.isEditable());
    // Fields start as the design left them, empty or holding 0 or 000, and there is no txt(10) at
    // all.
    const std::pair<int, const char*> fields[] = {{0, ""},     {1, ""},     {2, "0"},   {3, "0"},   {4, "000"},
                                                  {5, "000"},  {6, "000"},  {7, ""},    {8, "000"}, {9, "000"},
                                                  {11, "000"}, {12, "000"}, {13, "000"}};
    for (const auto& [index, text] : fields)
        EXPECT_EQ(child<QLineEdit>(*w, QStringLiteral("txt(%1)").arg(index)).text(), text) << index;
    EXPECT_EQ(w->findChild<QLineEdit*>("txt(10)"), nullptr);
    EXPECT_EQ(child<qv::Label>(*w, "Label1").Caption(), "Quicksave ^");
    // Files exists as a child but is not shown.
    EXPECT_FALSE(child(*w, "Files").isVisible());
    EXPECT_EQ(w->curslot(), 0);

    QMenu* file = w->findChild<QAction*>("mnufile")->menu();
    ASSERT_NE(file, nullptr);
    const auto items = file->actions();
    // There are four entries: the language item is shown but disabled, and a separator stands
    // before Close.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), "Select Quorvath path");
    EXPECT_EQ(items[1]->text(), QString::fromUtf8("Sprache wählen"));
    EXPECT_FALSE(items[1]->isEnabled());
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3]->text(), "Close");
}

TEST_F(WindowTest, ControlsStandAtTheirTwipsInTheirContainers) {
    auto w = start();
    // Positions are compared in twips, relative to each control's parent container.
    const auto at = [&](const char* name) { return qv::twipsGeometry(child(*w, name)); };
    const auto parent_of = [&](const char* name) { return child(*w, name).parentWidget()->objectName(); };
    EXPECT_EQ(parent_of("pfchar"), "pfsavegame");
    EXPECT_EQ(parent_of("txt(4)"), "pfchar");
    EXPECT_EQ(parent_of("picsave(20)"), "pfsaves");
    EXPECT_EQ(parent_of("Label1"), "picsave(20)");
    const auto cell = at("picsave(20)");
    EXPECT_EQ(std::make_pair(cell.Left, cell.Top), std::make_pair(6600.0f, 2400.0f));
    const auto second_row = at("picsave(7)");
    EXPECT_EQ(std::make_pair(second_row.Left, second_row.Top), std::make_pair(120.0f, 1320.0f));
    EXPECT_EQ(child(*w, "imgsave(3)").size(), QSize(64, 64));
    // txt(13) is checked in pixels, relative to pfchar.
    EXPECT_EQ(child(*w, "txt(13)").geometry(), QRect(72, 16, 33, 19));
    // The quicksave's caption lies in front of its image.
    const auto siblings = child(*w, "picsave(20)").children();
    // Qt draws later children above earlier ones, so Label1 coming after imgsave(20) puts the
    // caption in front of the picture.
    EXPECT_GT(siblings.indexOf(&child(*w, "Label1")), siblings.indexOf(&child(*w, "imgsave(20)")));
}

TEST_F(WindowTest, FramesAndLabelsAreRestoredFromTheirStoredSets) {
    auto w = start();
    auto& pfchar = child<qv::Powerframe>(*w, "pfchar");
    EXPECT_EQ(pfchar.Caption(), "Char");
    EXPECT_EQ(pfchar.ForeColor(), 0x00FF0000u);
    EXPECT_EQ(pfchar.setstyle(), qv::sunken);
    EXPECT_EQ(pfchar.SCaption(), "");
    EXPECT_EQ(pfchar.Specialheight(), 0);
    EXPECT_TRUE(qv::enabledOf(pfchar));
    auto& label = child<qv::pflabel>(*w, "lbl(8)");
    EXPECT_EQ(label.Caption(), "Max artefacts(1-12):");
    EXPECT_TRUE(label.Enabled());
    EXPECT_EQ(label.size(), label.lbl().size());

    const auto keys = [](const qv::PropertyBag& bag) {
        QStringList names;
        for (const auto& [name, value] : bag.entries())
            names << name;
        return names;
    };
    const qv::PropertyBag frame = qv::design_set("pfsaves");
    // keys() walks entries() in sequence, so this checks the stored order as well as the names.
    EXPECT_EQ(keys(frame), QStringList({"_ExtentX", "_ExtentY", "Caption", "Font", "ForeColor", "setstyle",
                                        "Specialheight", "SCaption", "Enabled"}));
    // The three extents follow one ratio, twips times 2540 / 1440, rounded: 7695 gives 13573.1,
    // 3615 gives 6376.5, and 150 gives 264.6, so 265.
    EXPECT_EQ(qv::toLong(frame.ReadProperty("_ExtentX", qv::Empty)), 13573); // 7695 twips
    EXPECT_EQ(qv::toLong(frame.ReadProperty("_ExtentY", qv::Empty)), 6376);  // 3615 twips
    const qv::PropertyBag caption = qv::design_set("lbl(14)");
    EXPECT_EQ(keys(caption), QStringList({"_ExtentX", "_ExtentY", "Enabled", "Font", "Caption"}));
    EXPECT_EQ(qv::toLong(caption.ReadProperty("_ExtentX", qv::Empty)), 265); // 150 twips
}

TEST_F(WindowTest, TabVisitsTheFieldsInTabIndexOrder) {
    auto w = start();
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // When the window first becomes active, focus lands on chkback.
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "chkback");
    child(*w, "txt(0)").setFocus();
    QStringList visited;
    // Starting from txt(0), sixteen Tabs visit each field once and come back to txt(0), so the
    // cycle wraps from chkback to txt(0).
    for (int i = 0; i < 16; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visited, QStringList({"txt(1)", "txt(2)", "txt(3)", "txt(4)", "txt(5)", "txt(6)", "chk", "txt(7)", "cbo",
                                    "txt(8)", "txt(9)", "txt(11)", "txt(12)", "txt(13)", "chkback", "txt(0)"}));
    // Backtab from txt(0) goes back across the wrap to chkback.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "chkback");
}

TEST_F(WindowTest, PathDatGivesTheGameFolderByItsFirstField) {
    // Only the first field of the first line counts. Leading spaces are dropped, an unquoted comma
    // ends the field, quotes keep a comma in, later lines are ignored, and a drive path ending in
    // a backslash is kept as it is.
    const std::pair<std::string, QString> cases[] = {
        {"\r\n", ""},
        {"   /games/Quorvath\r\n", "/games/Quorvath"},
        {"/games/Quor,vath\r\n", "/games/Quor"},
        {"\"/games/Quor, vath\"\r\n/ignored\r\n", "/games/Quor, vath"},
        {"D:\\\r\n", "D:\\"},
    };
    for (const auto& [content, folder] : cases) {
        qvtest::write_file(program / "Path.dat", content);
        auto w = start();
        EXPECT_TRUE(loaded) << content;
        EXPECT_EQ(w->gamepath(), folder);
        EXPECT_TRUE(prompts.isEmpty());
        EXPECT_TRUE(messages.isEmpty());
    }
}

TEST_F(WindowTest, FirstRunAsksForTheFolderStoresItAndEnds) {
    struct Case {
        const char* path_dat; // nullptr: no Path.dat
        const char* answer;
        const char* stored;
    };
    // With no Path.dat, or an empty one, the window asks for the folder. Answers with a comma or a
    // leading space are stored in quotes, so the next start reads them back whole, and a cancel
    // stores an empty line.
    const Case cases[] = {
        {nullptr, "/games/Quorvath", "/games/Quorvath\r\n"},
        {"", "/games/Quorvath", "/games/Quorvath\r\n"},
        {nullptr, "", "\r\n"}, // cancelled
        {nullptr, "/games/Quor, vath", "\"/games/Quor, vath\"\r\n"},
        {nullptr, " /lead", "\" /lead\"\r\n"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(program / "Path.dat");
        if (c.path_dat)
            qvtest::write_file(program / "Path.dat", c.path_dat);
        prompts.clear();
        messages.clear();
        folder_answer = QString::fromUtf8(c.answer);
        auto w = start(true);
        // The first run only stores the folder: loaded stays false and the window is never shown.
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(prompts, QStringList{english_prompt});
        EXPECT_EQ(messages, QStringList{"Thanks! Plz restart the program now!"});
        EXPECT_EQ(qvtest::read_file(program / "Path.dat"), c.stored);
        EXPECT_EQ(w->gamepath(), folder_answer);
        // The next start reads the folder back whole.
        prompts.clear();
        auto next = start();
        EXPECT_TRUE(loaded);
        EXPECT_EQ(next->gamepath(), folder_answer);
        EXPECT_TRUE(prompts.isEmpty());
    }
}

TEST_F(WindowTest, FirstRunReportsAPathDatThatCannotBeWritten) {
    // A folder named Path.dat makes the write fail, and the message names that path with native
    // separators.
    std::filesystem::create_directory(program / "Path.dat"); // a folder where the file should be
    folder_answer = "/games/Quorvath";
    auto w = start(true);
    EXPECT_FALSE(loaded);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("The game folder could not be stored.")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(qvtest::qpath(program / "Path.dat"))));
}

TEST_F(WindowTest, LanguageCodeIsReadOnlyWhenAskedFor) {
    qvtest::write_file(program / "Language.dat", "Ger\r\n");
    auto w = start();
    // Language.dat is not read at start, so lang stays empty and the prompt is English until
    // getlang runs.
    EXPECT_EQ(w->lang(), "");
    folder_answer = qvtest::qpath(game);
    w->mnupath_Click();
    EXPECT_EQ(prompts, QStringList{english_prompt});
    w->getlang();
    EXPECT_EQ(w->lang(), "Ger");
    w->mnupath_Click();
    EXPECT_EQ(prompts.last(),
              QString::fromUtf8("Wählen sie den Ordner in dem Sie Quorvath installiert haben (Beisp. C:\\Quorvath)"));
    std::filesystem::remove(program / "Language.dat");
    // Without Language.dat, getlang gives Eng.
    w->getlang();
    EXPECT_EQ(w->lang(), "Eng");
}

TEST_F(WindowTest, CloseEndsTheProgram) {
    auto w = start();
    w->show();
    bool ended = false;
    QObject::connect(w.get(), &frmmain::ended, [&] { ended = true; });
    // The Close menu action hides the window and emits ended.
    w->findChild<QAction*>("mnuend")->trigger();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(w->isVisible());
}

} // namespace
