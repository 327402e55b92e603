#pragma once

#include "controls/host.h"
#include "controls/propertybag.h"
#include "script/savescript.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <filesystem>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace qv {

class Image;
class Powerframe;

// The editor's only window: the grid of the 21 slot pictures, the fields of one savegame, the
// buttons "Save" and "Load backup", and the menu "File". Its settings files lie in the program
// folder it is given. Every control carries its design name as its object name ("txt(0)",
// "imgsave(20)", "pfsavegame", "cmdsave", the menu's actions "mnupath", ...).
class frmmain : public QWidget {
    Q_OBJECT
public:
    explicit frmmain(QString programdir, QWidget* parent = nullptr);
    ~frmmain() override;

    // Start-up, before the window is shown: reads the game folder from Path.dat and loads the
    // slot pictures. When Path.dat cannot be read it runs the first-run flow instead (ask for
    // the folder, store it, ask the user to start again) and answers false: the program ends
    // without showing the window.
    bool Form_Load();

    // The handlers of the window's events.
    void imgsave_MouseUp(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X, float Y);
    void cmdsave_Click();
    void cmdloadback_Click();
    void mnupath_Click();
    void mnusellang_Click();
    void mnuend_Click();

    void Loadsavegamepics();
    void ShowPathDialog(const QString& Titel);
    // Sets `lang` from Language.dat ("Eng" when it cannot be read). Nothing calls it.
    void getlang();

    const QString& gamepath() const { return gamepath_; }
    const QString& pickedpath() const { return pickedpath_; }
    const QString& lang() const { return lang_; }
    std::int16_t curslot() const { return curslot_; }

signals:
    // The window was unloaded, by "Close" or its close box: the program ends.
    void ended();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    QString folder_prompt() const;
    // Takes the fields into `values_`.
    void gather_fields();
    void show_fields();
    // Reads `file` into the line store and shows its values; false when it could not be read,
    // which changes neither the store nor the fields.
    bool read_into_fields(const std::filesystem::path& file);
    // Writes gamepath to Path.dat; tells the user when that fails.
    bool store_gamepath();
    // The window the dialogs belong to, when it is shown.
    QWidget* dialog_owner();

    QString programdir_;
    QString gamepath_;
    QString pickedpath_;
    QString lang_;
    std::int16_t curslot_ = 0;
    SaveValues values_;
    SaveScript script_;
    bool centred_ = false;

    Powerframe* pfsavegame_ = nullptr;
    std::array<Image*, 21> imgsave_{};
    std::array<QLineEdit*, 14> txt_{}; // no txt(10)
    QCheckBox* chk_ = nullptr;
    QComboBox* cbo_ = nullptr;
    QCheckBox* chkback_ = nullptr;
    QPushButton* cmdsave_ = nullptr;
    QPushButton* cmdloadback_ = nullptr;
};

// The stored property set of the window's Powerframe or pflabel instance `name` ("pfchar",
// "lbl(14)"), as the window's design keeps it, with the host's extent keys.
PropertyBag design_set(const QString& name);

} // namespace qv
