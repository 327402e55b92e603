// Picking a slot, Save, Load backup and choosing another game folder, through the window. Reads
// are made to fail through the program's own stand-ins for system calls (failing_calls.h).
#include "controls/hostcontrols.h"
#include "controls/powerframe.h"
#include "failing_calls.h"
#include "window/slotfile.h"
#include "window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

using qv::frmmain;
using qvtest::WindowTest;

// Each helper looks its widget up by object name on every call, so the helpers keep working after
// w is replaced by a new start(). The slot index k is zero-based: pick(9) is Slot10 and pick(20)
// is the quicksave.
class SlotTest : public WindowTest {
public:
    QLineEdit& txt(int i) { return child<QLineEdit>(*w, QStringLiteral("txt(%1)").arg(i)); }
    QString caption() { return child<qv::Powerframe>(*w, "pfsavegame").Caption(); }
    bool save_enabled() { return child<QPushButton>(*w, "cmdsave").isEnabled(); }
    bool loadback_enabled() { return child<QPushButton>(*w, "cmdloadback").isEnabled(); }
    void pick(int k, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(&child(*w, QStringLiteral("imgsave(%1)").arg(k)), button);
    }
    // Clears the field first and then sends real key presses, so afterwards the field holds
    // exactly text, entered as a user would type it.
    void type(int i, const QString& text) {
        txt(i).clear();
        QTest::keyClicks(&txt(i), text);
    }
    void save() { child<QPushButton>(*w, "cmdsave").click(); }
    qv::PicturePtr picture(int k) { return child<qv::Image>(*w, QStringLiteral("imgsave(%1)").arg(k)).Picture(); }
    // Index 10 is left out because the window has no txt(10). The expected lists in the tests
    // below follow this order.
    QStringList field_texts() {
        QStringList texts;
        for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13})
            texts << txt(i).text();
        return texts;
    }

    std::unique_ptr<frmmain> w;
};

TEST_F(SlotTest, PickingASlotReadsItsScriptAndSetsTheButtons) {
    put("Slot10.n", qvtest::slot_script);
    put("Slot10.bak", qvtest::other_script);
    w = start();
    // A right click picks a slot just as a left click does: index 9 shows slot 10 in both the
    // caption and curslot.
    pick(9, Qt::RightButton);
    EXPECT_EQ(caption(), "Savegame - 10");
    EXPECT_EQ(w->curslot(), 10);
    // Line by line, Save writes these back as follows: 1 is the objective, 2 the energy, 3 the max
    // energy, 4 to 6 the position, 7 the max artefacts, 8 the direction, and 9, 11, 12 and 13 the
    // island's direction and position.
    EXPECT_EQ(field_texts(), QStringList({"8.250000", "Reach the lighthouse", "87", "100", "1234", "-56", "7", "6",
                                          "-0.707107", "1.570796", "-3000", "120", "5000"}));
    EXPECT_FALSE(child<QCheckBox>(*w, "chk").isChecked());
    EXPECT_EQ(child<QComboBox>(*w, "cbo").currentText(), "Goliath");
    EXPECT_TRUE(save_enabled());
    EXPECT_TRUE(loadback_enabled());
}

TEST_F(SlotTest, TheQuicksaveIsSlot21) {
    put("Quicksave.n", qvtest::other_script);
    w = start();
    // A middle click on index 20 reaches the quicksave. Its script is Quicksave.n, and with no
    // Quicksave.bak present, Load backup stays off.
    pick(20, Qt::MiddleButton);
    EXPECT_EQ(caption(), "Savegame - Quicksave");
    EXPECT_EQ(w->curslot(), qv::quicksaveslot);
    EXPECT_EQ(txt(1).text(), "Talk to Susie");
    EXPECT_TRUE(save_enabled());
    EXPECT_FALSE(loadback_enabled());
}

TEST_F(SlotTest, ASlotWithoutScriptKeepsTheValuesOnShow) {
    put("Slot1.n", qvtest::slot_script);
    put("Slot2.bak", qvtest::other_script);
    w = start();
    pick(0);
    type(0, "noon");
    const QStringList shown = field_texts();
    // Slot3 has neither a script nor a backup. The caption follows the pick, but both buttons go
    // off and the fields keep slot 1's values along with the typed noon.
    pick(2); // nothing at all
    EXPECT_EQ(caption(), "Savegame - 3");
    EXPECT_FALSE(save_enabled());
    EXPECT_FALSE(loadback_enabled());
    // Slot2 has only a backup, so Load backup is offered while Save is not, since Save never
    // creates a missing script.
    pick(1); // only a backup
    EXPECT_EQ(caption(), "Savegame - 2");
    EXPECT_FALSE(save_enabled());
    EXPECT_TRUE(loadback_enabled());
    EXPECT_EQ(field_texts(), shown);
    // Loading the backup fills the fields; Save stays unavailable.
    child<QPushButton>(*w, "cmdloadback").click();
    EXPECT_EQ(txt(1).text(), "Talk to Susie");
    EXPECT_EQ(txt(0).text(), "21.000000");
    EXPECT_EQ(txt(7).text(), "6"); // the backup has no line for it
    EXPECT_FALSE(save_enabled());
}

TEST_F(SlotTest, PickingTheCurrentSlotAgainReadsItAgain) {
    put("Slot4.n", qvtest::other_script);
    w = start();
    pick(3);
    type(1, "Edited");
    type(3, "555");                                // the script has no max energy line
    txt(7).setText(QString::fromUtf16(u"\u03A9")); // nor one for max artefacts
    // The second pick of slot 4 reads Slot4.n again. Lines in the script replace the edits, so the
    // objective returns to its stored text, while fields the script has no line for keep what was
    // typed, even a character like Ω.
    pick(3);
    EXPECT_EQ(txt(1).text(), "Talk to Susie");
    EXPECT_EQ(txt(3).text(), "555");
    EXPECT_EQ(txt(7).text(), QString::fromUtf16(u"\u03A9"));
}

TEST_F(SlotTest, SaveWritesTheWrittenFormsAndKeepsTheOldScriptInTheBackup) {
    put("Slot3.n", qvtest::slot_script);
    w = start();
    pick(2);
    type(1, "Sail home");
    type(2, "50");
    type(13, "4000");
    type(8, "3.14");
    child<QCheckBox>(*w, "chk").setChecked(true);
    child<QComboBox>(*w, "cbo").setCurrentIndex(2);
    save();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    // Each kind of field shows in the written text. Energy typed as 50 comes out as 50.000000,
    // while the direction typed as 3.14 is written as typed. txt(13) gives the island's first
    // coordinate and a ticked chk gives setcanfly true. The vehicle line still names char_goliath
    // even though cbo was set to index 2.
    EXPECT_EQ(get("Slot3.n"), "; savegame\r\n"
                              ".settimeofday 8.250000\r\n"
                              ".addcookie \"__objective\" \"Sail home\"\r\n"
                              ".setweather \"clear\", 0.25\r\n"
                              ".createandselvehiclewithname \"char_goliath\" \"goliath.mdl\"\r\n"
                              ".setposition 1234.000000 -56.000000 7.000000\r\n"
                              ".setdirection 0.000000 3.14 0.000000\r\n"
                              ".setmaxenergy 100.000000\r\n"
                              ".setenergy 50.000000\r\n"
                              ".setmaxartefacts 6\r\n"
                              ".setcanfly true\r\n"
                              ".setattachslottarget 0 \"backpack_s\"\r\n"
                              ".createandselvehiclewithname \"first_island\" \"isle.mdl\"\r\n"
                              ".setposition 4000.000000 120.000000 -3000.000000\r\n"
                              ".setdirection 0.000000 1.570796 0.000000\r\n"
                              ".setcamera \"follow\"\r\n");
    // The backup holds the script as it stood before this save.
    EXPECT_EQ(get("Slot3.bak"), qvtest::slot_script);
    // A second save without edits leaves both equal to what the first one wrote.
    const std::string written = get("Slot3.n");
    // The backup box starts ticked, so each save also moves the current script into .bak. After
    // two saves with no edits in between, both files are equal.
    save();
    EXPECT_EQ(get("Slot3.n"), written);
    EXPECT_EQ(get("Slot3.bak"), written);
}

TEST_F(SlotTest, FieldsCarryEveryByteOfTheirValues) {
    // The script mixes high and control bytes with CR LF line ends. A save with no edits must
    // write it back byte for byte.
    const std::string script = ".settimeofday \x80\x81\x8D\x8F\x90\x9D\xE9\xFF \x01\n\t\r\n"
                               ".addcookie \"__objective\" \"caf\xE9 \x93quoted\x94\"\r\n"
                               ".third line\r\n";
    put("Slot1.n", script);
    w = start();
    pick(0);
    // The objective's bytes appear as Unicode text in the field, and the save has to turn them
    // back into the same bytes.
    EXPECT_EQ(txt(1).text(), QString::fromUtf16(u"caf\u00E9 \u201Cquoted\u201D"));
    save();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    EXPECT_EQ(get("Slot1.n"), script);
}

TEST_F(SlotTest, LoadBackupThenSaveWritesTheBackupWithTheEdits) {
    put("Quicksave.n", qvtest::slot_script);
    put("Quicksave.bak", qvtest::other_script);
    w = start();
    // Load backup fills the fields from Quicksave.bak while the caption still names the quicksave.
    // The next save writes the backup's lines, with the edit, into Quicksave.n, and the old
    // Quicksave.n becomes the backup.
    pick(20);
    child<QPushButton>(*w, "cmdloadback").click();
    EXPECT_EQ(txt(1).text(), "Talk to Susie");
    EXPECT_EQ(caption(), "Savegame - Quicksave");
    type(2, "99");
    save();
    EXPECT_EQ(get("Quicksave.bak"), qvtest::slot_script);
    std::string expected = qvtest::other_script;
    // ".setenergy 12." and ".setenergy 99." are both 14 characters long, so the replace swaps only
    // the whole-number part and keeps the decimals that follow.
    expected.replace(expected.find(".setenergy 12."), 14, ".setenergy 99.");
    EXPECT_EQ(get("Quicksave.n"), expected);
}

TEST_F(SlotTest, SaveWithoutBackupWritesTheScriptOnly) {
    put("Slot5.n", qvtest::slot_script);
    put("Slot6.n", qvtest::slot_script);
    put("Slot6.bak", qvtest::other_script);
    w = start();
    // With chkback unticked, Slot5 gets no backup, and Slot6's existing backup is left exactly as
    // it was.
    child<QCheckBox>(*w, "chkback").setChecked(false);
    for (int k : {4, 5}) {
        pick(k);
        type(0, "6.000000");
        save();
    }
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_NE(get("Slot5.n").find(".settimeofday 6.000000\r\n"), std::string::npos);
    EXPECT_NE(get("Slot6.n").find(".settimeofday 6.000000\r\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(save_file("Slot5.bak")));
    EXPECT_EQ(get("Slot6.bak"), qvtest::other_script);
}

TEST_F(SlotTest, AFailedSaveShowsWhyAndChangesNoFile) {
    // Each case starts from a fresh game folder and a new window, then spoils something after the
    // edit. Every case expects the same outcome: one message naming Slot7.n and ending with a full
    // stop, both files as before, the fields and caption kept, and Save still on.
    struct Case {
        const char* what;
        bool backup;                          // the slot has a backup before the save
        std::function<void(SlotTest&)> spoil; // after the pick, before the save
        const char* said;                     // part of the message
    };
    const Case cases[] = {
        {"read-only script", true,
         [](SlotTest& t) { std::filesystem::permissions(t.save_file("Slot7.n"), std::filesystem::perms::owner_read); },
         "The savegame was not saved."},
        {"read-only script, no backup yet", false,
         [](SlotTest& t) { std::filesystem::permissions(t.save_file("Slot7.n"), std::filesystem::perms::owner_read); },
         "The savegame was not saved."},
        {"script removed after the pick", false, [](SlotTest& t) { std::filesystem::remove(t.save_file("Slot7.n")); },
         "The savegame file is not there any more, and Save does not create one."},
        {"script removed after the pick, backup unticked", true,
         [](SlotTest& t) {
             // Unticking the backup box does not change the result: the missing script is still
             // reported, whether or not a backup would have been made.
             child<QCheckBox>(*t.w, "chkback").setChecked(false);
             std::filesystem::remove(t.save_file("Slot7.n"));
         },
         "The savegame file is not there any more, and Save does not create one."},
        {"more than 10,000 lines", true,
         [](SlotTest& t) {
             // The long script is written after the first pick and then picked again, so the
             // editor holds it. The refusal comes only when Save is pressed.
             std::string lines = qvtest::slot_script;
             for (int i = 0; i < 10000; ++i)
                 lines += "; filler\r\n";
             t.put("Slot7.n", lines);
             t.pick(6);
         },
         "It has more than 10,000 lines"},
        {"a character Windows-1252 has not", true,
         [](SlotTest& t) { t.txt(1).setText(QString::fromUtf16(u"\u03A9mega")); },
         "The field \"Objective\" holds a character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears out whatever the last case left, including any backup, which must not exist in
        // cases where backup is false.
        std::filesystem::remove_all(game);
        put("Slot7.n", qvtest::slot_script);
        if (c.backup)
            put("Slot7.bak", qvtest::other_script);
        messages.clear();
        w = start();
        pick(6);
        type(2, "1");
        c.spoil(*this);
        // An empty script_before stands for a script that is gone; this works because slot_script
        // itself is not empty.
        const std::string script_before = std::filesystem::exists(save_file("Slot7.n")) ? get("Slot7.n") : "";
        const QStringList shown = field_texts();
        save();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(c.said)) << messages[0].toStdString();
        // The message carries the path with the platform's own separators, as
        // QDir::toNativeSeparators writes them.
        EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(qvtest::qpath(save_file("Slot7.n")))));
        EXPECT_TRUE(messages[0].endsWith('.')) << messages[0].toStdString();
        EXPECT_EQ(std::filesystem::exists(save_file("Slot7.n")), !script_before.empty());
        if (!script_before.empty()) {
            EXPECT_EQ(get("Slot7.n"), script_before);
        }
        EXPECT_EQ(std::filesystem::exists(save_file("Slot7.bak")), c.backup);
        if (c.backup) {
            EXPECT_EQ(get("Slot7.bak"), qvtest::other_script);
        }
        EXPECT_EQ(field_texts(), shown);
        EXPECT_TRUE(save_enabled());
        EXPECT_EQ(caption(), "Savegame - 7");
        std::error_code ec;
        // Gives the owner full rights again, so the next case does not start from a read-only
        // Slot7.n. The error_code form keeps this quiet when the file was removed.
        std::filesystem::permissions(save_file("Slot7.n"), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
}

// A script that the probe finds readable but whose read then fails (an I/O error, or the file
// replaced in between) was not read into the editor: Save is not offered for it, so the lines read
// before, or none, are never written over it. Reading stays silent.
TEST_F(SlotTest, ASlotWhoseReadFailsAfterTheProbeIsNotOfferedForSaving) {
    struct Case {
        const char* what;
        int read_first; // the slot read before, -1 for none
    };
    // With -1 nothing is read before the failing pick. With 2, Slot3 is read first, so Save is on
    // and Slot3's lines are in the fields when the failing read happens.
    for (const Case& c : {Case{"first pick", -1}, Case{"after another slot was read", 2}}) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(game);
        put("Slot3.n", qvtest::other_script);
        put("Slot8.n", qvtest::slot_script);
        messages.clear();
        w = start();
        child<QCheckBox>(*w, "chkback").setChecked(false);
        if (c.read_first >= 0) {
            pick(c.read_first);
            ASSERT_TRUE(save_enabled());
        }
        const QStringList shown = field_texts();
        {
            // While read_fails is in scope, the read call fails for Slot8.n. The braces end that
            // before the checks, so later reads work again.
            const qvtest::failing::Armed read_fails("read", "/Slot8.n");
            pick(7);
        }
        // The caption follows the pick even though the read failed. Save goes off, and the fields
        // keep what the previous read, or the start, put there.
        EXPECT_EQ(caption(), "Savegame - 8");
        EXPECT_FALSE(save_enabled());
        EXPECT_EQ(field_texts(), shown);
        save(); // a disabled button does nothing
        // Neither script was written, not even Slot3.n, whose lines were still in the fields.
        EXPECT_EQ(get("Slot8.n"), qvtest::slot_script);
        EXPECT_EQ(get("Slot3.n"), qvtest::other_script);
        EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();

        // Once the file reads again, a pick offers Save.
        pick(7);
        // Once reads work again, a pick loads Slot8's objective and turns Save back on.
        EXPECT_TRUE(save_enabled());
        EXPECT_EQ(txt(1).text(), "Reach the lighthouse");
    }
}

TEST_F(SlotTest, TheHandlerRefusesToSaveWhenNothingWasRead) {
    put("Slot8.n", qvtest::slot_script);
    w = start();
    {
        const qvtest::failing::Armed read_fails("read", "/Slot8.n");
        pick(7);
    }
    // Calling the handler directly gets past the disabled button, so this checks the handler's own
    // guard: one message, no write and no backup.
    w->cmdsave_Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("nothing to save")) << messages[0].toStdString();
    EXPECT_EQ(get("Slot8.n"), qvtest::slot_script);
    EXPECT_FALSE(std::filesystem::exists(save_file("Slot8.bak")));
}

TEST_F(SlotTest, ABackupThatCannotBeReadLeavesTheStoreAndFieldsAsThePickLeftThem) {
    put("Slot8.n", qvtest::slot_script);
    put("Slot8.bak", qvtest::other_script);
    w = start();
    pick(7);
    type(2, "42");
    const QStringList shown = field_texts();
    {
        const qvtest::failing::Armed read_fails("read", "/Slot8.bak");
        // A failed backup read leaves the fields and both buttons as the pick and the edit left
        // them.
        child<QPushButton>(*w, "cmdloadback").click();
    }
    EXPECT_EQ(field_texts(), shown);
    EXPECT_TRUE(save_enabled());
    EXPECT_TRUE(loadback_enabled());
    // Save writes the script that the pick read, with the edit, not the backup.
    save();
    std::string expected = qvtest::slot_script;
    expected.replace(expected.find(".setenergy 87."), 14, ".setenergy 42.");
    EXPECT_EQ(get("Slot8.n"), expected);
    // The backup receives the script the pick read, unchanged, while Slot8.n gets that script with
    // the edit applied.
    EXPECT_EQ(get("Slot8.bak"), qvtest::slot_script);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

TEST_F(SlotTest, PicturesComeFromTheSlotsPictureFiles) {
    put_picture("Slot1.bmp", Qt::red);
    put_picture("Quicksave.bmp", Qt::blue);
    // A Slot2.bmp that is not a picture and a missing Slot3.bmp both keep the placeholder. Slots 1
    // and 2 by index return pictures that compare equal.
    put("Slot2.bmp", "not a picture");
    w = start();
    EXPECT_EQ(picture(0)->image.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(picture(20)->image.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(picture(1)->image.size(), QSize(128, 128)); // the placeholder stays
    EXPECT_EQ(picture(1), picture(2));
    // Every picture is stretched over the image.
    const QImage shown = child(*w, "imgsave(0)").grab().toImage();
    EXPECT_EQ(shown.pixelColor(63, 63), QColor(Qt::red));
}

TEST_F(SlotTest, AnotherGameFolderKeepsCaptionValuesAndButtons) {
    put("Slot1.n", qvtest::slot_script);
    put("Slot1.bak", qvtest::other_script);
    put_picture("Slot1.bmp", Qt::red);
    put_picture("Slot2.bmp", Qt::green);
    w = start();
    pick(0);
    type(1, "typed");
    const QStringList shown = field_texts();

    // The other folder holds only Run/save/Slot1.bmp. After the switch, slot 1 shows blue while
    // slot 2 keeps the green it already had.
    const std::filesystem::path other = dir / "Other game";
    std::filesystem::create_directories(other / "Run" / "save");
    QImage blue(8, 8, QImage::Format_RGB888);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(qvtest::qpath(other / "Run" / "save" / "Slot1.bmp"), "BMP"));
    folder_answer = qvtest::qpath(other);
    // The folder dialog answers with folder_answer.
    w->findChild<QAction*>("mnupath")->trigger();

    EXPECT_EQ(w->gamepath(), folder_answer);
    // Path.dat receives the folder in the encoding QFile::encodeName gives, followed by CR LF.
    EXPECT_EQ(qvtest::read_file(program / "Path.dat"), QFile::encodeName(folder_answer).toStdString() + "\r\n");
    EXPECT_EQ(caption(), "Savegame - 1");
    EXPECT_EQ(field_texts(), shown);
    EXPECT_TRUE(save_enabled());
    EXPECT_TRUE(loadback_enabled());
    EXPECT_EQ(picture(0)->image.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(picture(1)->image.pixelColor(0, 0), QColor(Qt::green));
    EXPECT_TRUE(messages.isEmpty());

    // Cancelled: the folder becomes empty, the pictures stay.
    folder_answer.clear();
    // An empty answer stands for a cancelled dialog. The folder and Path.dat are emptied, but the
    // pictures already shown are not cleared.
    w->mnupath_Click();
    EXPECT_EQ(w->gamepath(), "");
    EXPECT_EQ(qvtest::read_file(program / "Path.dat"), "\r\n");
    EXPECT_EQ(picture(0)->image.pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(SlotTest, APathDatThatCannotBeWrittenIsReported) {
    w = start();
    // A read-only Path.dat produces a message, yet gamepath still takes the chosen folder.
    std::filesystem::permissions(program / "Path.dat", std::filesystem::perms::owner_read);
    folder_answer = qvtest::qpath(game);
    w->mnupath_Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("The game folder could not be stored."));
    EXPECT_EQ(w->gamepath(), folder_answer);
}

} // namespace
