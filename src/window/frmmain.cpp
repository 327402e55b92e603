#include "window/frmmain.h"

#include "controls/hostcontrols.h"
#include "controls/powerframe.h"
#include "script/save_slot.h"
#include "window/cp1252.h"
#include "window/folder_dialog.h"
#include "window/fs_path.h"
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
#include <utility>

namespace qv {
namespace {

// Which value of SaveValues each text box shows, and the name a message gives the field.
struct FieldLink {
    int txt;
    const char* name;
    TextField field;
};

const FieldLink field_links[] = {
    {0, "Time of day", TextField::timeofday},
    {1, "Objective", TextField::objective},
    {2, "Energy", TextField::energy},
    {3, "Max energy", TextField::maxenergy},
    {4, "Char position X", TextField::charpos_x},
    {5, "Char position Y", TextField::charpos_y},
    {6, "Char position Z", TextField::charpos_z},
    {7, "Max artefacts", TextField::maxartefacts},
    {8, "Char direction", TextField::chardir},
    {9, "Island direction", TextField::islanddir},
    {11, "Island position Z", TextField::islandpos_z},
    {12, "Island position Y", TextField::islandpos_y},
    {13, "Island position X", TextField::islandpos_x},
};

// Stands in SaveValues for a field whose text has no Windows-1252 form. No script line holds
// a CR, so a read that leaves this in place did not find the field's line, and the field
// keeps what the user typed.
const std::string unwritable = "\r";

const QString english_prompt = QStringLiteral("Select the dir where u have installed Quorvath (Sample C:\\Quorvath)");
const QString german_prompt =
    QString::fromUtf8("Wählen sie den Ordner in dem Sie Quorvath installiert haben (Beisp. C:\\Quorvath)");

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// A reason as the last sentence of a message: trimmed, with its full stop.
QString sentence(const std::string& reason) {
    QString text = QString::fromLocal8Bit(reason).trimmed();
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

QString save_message(const SaveOutcome& outcome, const QString& script, const QString& backup) {
    const QString not_saved = QStringLiteral("The savegame was not saved.\n\n%1\n\n%2");
    switch (outcome.failed) {
    case SaveStep::none: break;
    case SaveStep::nothing_read:
        return not_saved.arg(native(script), QStringLiteral("No savegame has been read into the editor, so there is "
                                                            "nothing to save. Nothing was changed."));
    case SaveStep::too_many_lines:
        return not_saved.arg(native(script), QStringLiteral("It has more than 10,000 lines and only the first 10,000 "
                                                            "were kept, so saving it would cut it short. Nothing "
                                                            "was changed."));
    case SaveStep::unwritable_field: {
        QString name;
        for (const FieldLink& link : field_links)
            if (outcome.field == link.field)
                name = QString::fromUtf8(link.name);
        return not_saved.arg(native(script), QStringLiteral("The field \"%1\" holds a character that a savegame "
                                                            "cannot hold. Nothing was changed.")
                                                 .arg(name));
    }
    case SaveStep::script_missing:
        return not_saved.arg(native(script), QStringLiteral("The savegame file is not there any more, and Save "
                                                            "does not create one. Nothing was changed."));
    case SaveStep::backup_copy:
        return QStringLiteral("The savegame was not saved: it could not be copied to its backup.\n\n%1\n%2\n\n%3")
            .arg(native(script), native(backup), sentence(outcome.reason));
    case SaveStep::script_write: {
        QString text = not_saved.arg(native(script), sentence(outcome.reason));
        if (outcome.backup == BackupState::not_put_back)
            text += QStringLiteral("\n\nThe backup now holds the savegame as it is on disk; its earlier content "
                                   "could not be put back.\n\n%1\n\n%2")
                        .arg(native(backup), sentence(outcome.backup_reason));
        return text;
    }
    }
    return {};
}

} // namespace

frmmain::frmmain(QString programdir, QWidget* parent) : QWidget(parent), programdir_(std::move(programdir)) { build(); }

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
        MsgBox(QStringLiteral("Thanks! Plz restart the program now!"), dialog_owner());
    return false;
}

bool frmmain::store_gamepath() {
    const FileResult stored = write_path_dat(programdir_, gamepath_);
    if (!stored)
        MsgBox(QStringLiteral("The game folder could not be stored.\n\n%1\n\n%2")
                   .arg(native(program_file(programdir_, "Path.dat")), sentence(stored.reason)),
               dialog_owner());
    return stored.ok;
}

QString frmmain::folder_prompt() const { return lang_ == QLatin1String("Ger") ? german_prompt : english_prompt; }

void frmmain::ShowPathDialog(const QString& Titel) { pickedpath_ = BrowseForFolder(Titel, dialog_owner()); }

QWidget* frmmain::dialog_owner() {
    // At the first run no window is shown: the dialogs then stand alone, centred on the screen.
    return isVisible() ? this : nullptr;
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
        const QString file = slotfile(gamepath_, slot, QStringLiteral(".bmp"));
        // A slot without a readable picture keeps the one it shows. The picture reader opens
        // what it is given as it is and would wait for ever on a pipe, so only a file that the
        // file unit's probe finds ordinary and readable is handed to it.
        if (!Fileexist(fs_path(file)))
            continue;
        try {
            imgsave_[static_cast<std::size_t>(slot - 1)]->Picture(LoadPicture(file));
        } catch (const HostError&) {
            // Damaged, or not a picture: kept as well.
        }
    }
}

void frmmain::imgsave_MouseUp(std::int16_t Index, std::int16_t /*Button*/, std::int16_t /*Shift*/, float /*X*/,
                              float /*Y*/) {
    pfsavegame_->Caption(Index == quicksaveslot - 1 ? QStringLiteral("Savegame - Quicksave")
                                                    : QStringLiteral("Savegame - %1").arg(Index + 1));
    curslot_ = static_cast<std::int16_t>(Index + 1);
    const std::filesystem::path script = fs_path(slotfile(gamepath_, curslot_, QStringLiteral(".n")));
    // Save writes the line store into this slot, so it is offered only when the store now holds
    // this slot's script: a read that fails after the probe leaves the previous slot's lines.
    cmdsave_->setEnabled(Fileexist(script) && read_into_fields(script));
    cmdloadback_->setEnabled(Fileexist(fs_path(slotfile(gamepath_, curslot_, QStringLiteral(".bak")))));
}

void frmmain::cmdloadback_Click() {
    // A backup that cannot be read leaves the store and the fields as the pick left them.
    read_into_fields(fs_path(slotfile(gamepath_, curslot_, QStringLiteral(".bak"))));
}

bool frmmain::read_into_fields(const std::filesystem::path& file) {
    gather_fields();
    // Reading is silent: a file that cannot be read is only the answer that nothing was read.
    if (!script_.open_save(file, values_))
        return false;
    show_fields();
    return true;
}

void frmmain::cmdsave_Click() {
    gather_fields();
    const QString script = slotfile(gamepath_, curslot_, QStringLiteral(".n"));
    const QString backup = slotfile(gamepath_, curslot_, QStringLiteral(".bak"));
    const SaveOutcome outcome = save_slot(script_, values_, fs_path(script), fs_path(backup), chkback_->isChecked());
    if (!outcome)
        MsgBox(save_message(outcome, script, backup), dialog_owner());
}

void frmmain::gather_fields() {
    for (const FieldLink& link : field_links) {
        const auto bytes = to_cp1252(txt_[static_cast<std::size_t>(link.txt)]->text());
        text_of(values_, link.field) = bytes ? *bytes : unwritable;
    }
    values_.canfly = chk_->isChecked();
    values_.backpack = static_cast<std::int16_t>(cbo_->currentIndex());
}

void frmmain::show_fields() {
    for (const FieldLink& link : field_links) {
        const std::string& value = text_of(values_, link.field);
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

void frmmain::mnuend_Click() { close(); }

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
