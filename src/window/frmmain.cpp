#include "window/frmmain.h"

#include "controls/hostcontrols.h"
#include "controls/powerframe.h"
#include "window/cp1252.h"
#include "window/folder_dialog.h"
#include "window/settings.h"
#include "window/slotfile.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include <string>
#include <system_error>
#include <utility>

namespace qv {
namespace {

// Which value of SaveValues each text box shows, and the name a message gives the field.
struct FieldLink {
    int txt;
    const char* name;
    std::string& (*value)(SaveValues&);
};

const FieldLink field_links[] = {
    {0, "Time of day", [](SaveValues& v) -> std::string& { return v.timeofday; }},
    {1, "Objective", [](SaveValues& v) -> std::string& { return v.objective; }},
    {2, "Energy", [](SaveValues& v) -> std::string& { return v.energy; }},
    {3, "Max energy", [](SaveValues& v) -> std::string& { return v.maxenergy; }},
    {4, "Char position X", [](SaveValues& v) -> std::string& { return v.charpos.x; }},
    {5, "Char position Y", [](SaveValues& v) -> std::string& { return v.charpos.y; }},
    {6, "Char position Z", [](SaveValues& v) -> std::string& { return v.charpos.z; }},
    {7, "Max artefacts", [](SaveValues& v) -> std::string& { return v.maxartefacts; }},
    {8, "Char direction", [](SaveValues& v) -> std::string& { return v.chardir; }},
    {9, "Island direction", [](SaveValues& v) -> std::string& { return v.islanddir; }},
    {11, "Island position Z", [](SaveValues& v) -> std::string& { return v.islandpos.z; }},
    {12, "Island position Y", [](SaveValues& v) -> std::string& { return v.islandpos.y; }},
    {13, "Island position X", [](SaveValues& v) -> std::string& { return v.islandpos.x; }},
};

// Stands in SaveValues for a field whose text has no Windows-1252 form. No script line holds
// a CR, so a read that leaves this in place did not find the field's line, and the field
// keeps what the user typed.
const std::string unwritable = "\r";

const QString english_prompt = QStringLiteral("Select the dir where u have installed Quorvath (Sample C:\\Quorvath)");
const QString german_prompt =
    QString::fromUtf8("Wählen sie den Ordner in dem Sie Quorvath installiert haben (Beisp. C:\\Quorvath)");

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// Reasons come from the system in its own 8-bit encoding.
QString reason_text(const FileResult& result) { return QString::fromLocal8Bit(result.reason); }

// What a backup held before a save, so that a save that fails after the copy can put it back.
struct BackupBefore {
    bool existed = false;
    std::optional<std::string> bytes; // nothing when it could not be read
};

BackupBefore keep(const std::filesystem::path& backup) {
    BackupBefore before;
    std::error_code ec;
    before.existed = std::filesystem::exists(backup, ec);
    std::string bytes;
    if (before.existed && read_whole_file(backup, bytes))
        before.bytes = std::move(bytes);
    return before;
}

FileResult put_back(const std::filesystem::path& backup, const BackupBefore& before) {
    if (before.bytes)
        return replace_file(backup, *before.bytes);
    if (before.existed)
        return FileResult::failure("It could not be read before the save.");
    std::error_code ec;
    std::filesystem::remove(backup, ec);
    return ec ? FileResult::failure(ec.message()) : FileResult::success();
}

} // namespace

frmmain::frmmain(QString programdir, QWidget* parent) : QWidget(parent), programdir_(std::move(programdir)) {
    build();
}

frmmain::~frmmain() = default;

bool frmmain::Form_Load() {
    if (const auto folder = read_path_dat(programdir_)) {
        gamepath_ = *folder;
        Loadsavegamepics();
        return true;
    }
    ShowPathDialog(folder_prompt());
    gamepath_ = pickedpath_;
    if (store_gamepath())
        MsgBox(QStringLiteral("Thanks! Plz restart the program now!"));
    return false;
}

bool frmmain::store_gamepath() {
    const FileResult stored = write_path_dat(programdir_, gamepath_);
    if (!stored)
        MsgBox(QStringLiteral("The game folder could not be stored.\n\n%1\n\n%2")
                   .arg(reason_text(stored), native(program_file(programdir_, "Path.dat"))));
    return stored.ok;
}

QString frmmain::folder_prompt() const {
    return lang_ == QLatin1String("Ger") ? german_prompt : english_prompt;
}

void frmmain::ShowPathDialog(const QString& Titel) {
    pickedpath_ = BrowseForFolder(Titel);
}

void frmmain::mnupath_Click() {
    ShowPathDialog(folder_prompt());
    gamepath_ = pickedpath_;
    store_gamepath();
    Loadsavegamepics();
}

void frmmain::getlang() {
    const auto code = read_first_field(program_file(programdir_, "Language.dat"));
    lang_ = code ? QString::fromLocal8Bit(QByteArray::fromStdString(*code)) : QStringLiteral("Eng");
}

void frmmain::Loadsavegamepics() {
    for (std::int16_t slot = 1; slot <= quicksaveslot; ++slot) {
        try {
            imgsave_[static_cast<std::size_t>(slot - 1)]->Picture(LoadPicture(slotfile(gamepath_, slot, QStringLiteral(".bmp"))));
        } catch (const HostError&) {
            // A slot without a readable picture keeps the one it shows.
        }
    }
}

void frmmain::imgsave_MouseUp(std::int16_t Index, std::int16_t /*Button*/, std::int16_t /*Shift*/, float /*X*/,
                              float /*Y*/) {
    pfsavegame_->Caption(Index == quicksaveslot - 1 ? QStringLiteral("Savegame - Quicksave")
                                                    : QStringLiteral("Savegame - %1").arg(Index + 1));
    curslot_ = static_cast<std::int16_t>(Index + 1);
    const QString script = slotfile(gamepath_, curslot_, QStringLiteral(".n"));
    const bool readable = Fileexist(fs_path(script));
    if (readable)
        read_into_fields(script);
    cmdsave_->setEnabled(readable);
    cmdloadback_->setEnabled(Fileexist(fs_path(slotfile(gamepath_, curslot_, QStringLiteral(".bak")))));
}

void frmmain::cmdloadback_Click() {
    read_into_fields(slotfile(gamepath_, curslot_, QStringLiteral(".bak")));
}

void frmmain::read_into_fields(const QString& file) {
    gather_fields();
    script_.open_save(fs_path(file), values_);
    show_fields();
}

void frmmain::cmdsave_Click() {
    const QString script = slotfile(gamepath_, curslot_, QStringLiteral(".n"));
    const QString backup = slotfile(gamepath_, curslot_, QStringLiteral(".bak"));
    const auto refuse = [&](const QString& why) {
        MsgBox(QStringLiteral("The savegame was not saved.\n\n%1\n\n%2").arg(why, native(script)));
    };
    if (const auto field = gather_fields()) {
        refuse(QStringLiteral("The field \"%1\" holds a character that a savegame cannot hold.").arg(*field));
        return;
    }
    const bool with_backup = chkback_->isChecked();
    const BackupBefore before = with_backup ? keep(fs_path(backup)) : BackupBefore{};
    if (with_backup) {
        if (const FileResult copied = copy_file_over(fs_path(script), fs_path(backup)); !copied) {
            MsgBox(QStringLiteral("The savegame was not saved: it could not be copied to its backup.\n\n%1\n\n%2\n%3")
                       .arg(reason_text(copied), native(script), native(backup)));
            return;
        }
    }
    const FileResult written = script_.Save_save(fs_path(script), values_);
    if (written)
        return;
    QString why = reason_text(written);
    if (with_backup) {
        if (const FileResult restored = put_back(fs_path(backup), before); !restored)
            why += QStringLiteral("\n\nThe backup now holds the savegame as it is on disk; its earlier content "
                                  "could not be put back: %1\n%2")
                       .arg(reason_text(restored), native(backup));
    }
    refuse(why);
}

std::optional<QString> frmmain::gather_fields() {
    std::optional<QString> first_unwritable;
    for (const FieldLink& link : field_links) {
        const auto bytes = to_cp1252(txt_[static_cast<std::size_t>(link.txt)]->text());
        link.value(values_) = bytes ? *bytes : unwritable;
        if (!bytes && !first_unwritable)
            first_unwritable = QString::fromUtf8(link.name);
    }
    values_.canfly = chk_->isChecked();
    values_.backpack = static_cast<std::int16_t>(cbo_->currentIndex());
    return first_unwritable;
}

void frmmain::show_fields() {
    for (const FieldLink& link : field_links) {
        const std::string& value = link.value(values_);
        QLineEdit* field = txt_[static_cast<std::size_t>(link.txt)];
        const QString text = from_cp1252(value);
        if (value != unwritable && field->text() != text)
            field->setText(text);
    }
    chk_->setChecked(values_.canfly);
    cbo_->setCurrentIndex(values_.backpack);
}

void frmmain::mnusellang_Click() {
    // The item is never available; there is no language choice.
}

void frmmain::mnuend_Click() {
    close();
}

void frmmain::showEvent(QShowEvent* event) {
    if (!centred_ && !event->spontaneous()) {
        centred_ = true;
        if (const QScreen* s = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(s->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QWidget::showEvent(event);
}

void frmmain::closeEvent(QCloseEvent* event) {
    event->accept();
    emit ended();
}

} // namespace qv
