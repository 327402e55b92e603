// The design of the window: every control with its container, twips, text and tab index,
// as tables from which the window is built.
#include "window/frmmain.h"

#include "controls/hostcontrols.h"
#include "controls/pflabel.h"
#include "controls/powerframe.h"
#include "window/builtin_pictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace qv {
namespace {

// The kinds of control a design row can make. make_control turns frame into a Powerframe, caption
// into a pflabel, field into a QLineEdit, check into a QCheckBox, list into the backpack
// QComboBox, button into a QPushButton and files into a hidden QListWidget.
enum class Kind { frame, caption, field, check, list, button, files };

// One control of the design. `container` must name an earlier row, `at` is the place inside that
// container in twips, and `tabindex` only orders the tab chain that build sorts.
struct Row {
    Kind kind;
    const char* name;
    const char* container; // "" is the window's client area
    TwipsRect at;
    const char* text; // caption or design text
    int tabindex;
};

// Siblings in each container are listed front first. A container comes before what it holds.
constexpr Row design[] = {
    {Kind::frame, "pfsavegame", "", {120, 3840, 7695, 4095}, "Savegame - Nothing", 22},
    {Kind::files, "Files", "", {0, 240, 855, 480}, "", 21},
    {Kind::frame, "pfsaves", "", {120, 120, 7695, 3615}, "Savegames", 0},

    {Kind::frame, "pfisland", "pfsavegame", {4080, 240, 3495, 975}, "Island", 53},
    {Kind::frame, "pfchar", "pfsavegame", {120, 1200, 3855, 2775}, "Char", 34},
    {Kind::frame, "pfalg", "pfsavegame", {120, 240, 3855, 975}, "Main", 29},
    {Kind::button, "cmdloadback", "pfsavegame", {4560, 3600, 1455, 375}, "Load backup", 25},
    {Kind::check, "chkback", "pfsavegame", {6120, 3240, 1455, 255}, "Create backup", 24},
    {Kind::button, "cmdsave", "pfsavegame", {6120, 3600, 1455, 375}, "Save", 23},

    {Kind::caption, "lbl(0)", "pfalg", {120, 240, 870, 195}, "Time of day:", 30},
    {Kind::field, "txt(0)", "pfalg", {1080, 240, 2655, 285}, "", 31},
    {Kind::caption, "lbl(1)", "pfalg", {120, 600, 720, 195}, "Objective:", 32},
    {Kind::field, "txt(1)", "pfalg", {960, 600, 2775, 285}, "", 33},

    {Kind::field, "txt(2)", "pfchar", {840, 600, 2895, 285}, "0", 35},
    {Kind::caption, "lbl(2)", "pfchar", {120, 600, 540, 195}, "Energy:", 36},
    {Kind::field, "txt(3)", "pfchar", {1080, 240, 2655, 285}, "0", 37},
    {Kind::caption, "lbl(3)", "pfchar", {120, 240, 870, 195}, "Max energy:", 38},
    {Kind::field, "txt(4)", "pfchar", {1080, 960, 495, 285}, "000", 39},
    {Kind::caption, "lbl(4)", "pfchar", {120, 960, 600, 195}, "Position:", 40},
    {Kind::field, "txt(5)", "pfchar", {1920, 960, 495, 285}, "000", 41},
    {Kind::field, "txt(6)", "pfchar", {2760, 960, 495, 285}, "000", 42},
    {Kind::caption, "lbl(5)", "pfchar", {840, 960, 150, 195}, "X:", 43},
    {Kind::caption, "lbl(6)", "pfchar", {1680, 960, 150, 195}, "Y:", 44},
    {Kind::caption, "lbl(7)", "pfchar", {2520, 960, 150, 195}, "Z:", 45},
    {Kind::check, "chk", "pfchar", {120, 1560, 855, 255}, "Can fly", 46},
    {Kind::caption, "lbl(8)", "pfchar", {120, 1920, 1410, 195}, "Max artefacts(1-12):", 47},
    {Kind::field, "txt(7)", "pfchar", {1680, 1920, 2055, 285}, "", 48},
    {Kind::caption, "lbl(9)", "pfchar", {120, 2280, 780, 195}, "Backpack:", 49},
    {Kind::list, "cbo", "pfchar", {1080, 2280, 2655, 315}, "", 50},
    {Kind::field, "txt(8)", "pfchar", {960, 1320, 2775, 285}, "000", 51},
    {Kind::caption, "lbl(10)", "pfchar", {120, 1320, 675, 195}, "Direction:", 52},

    {Kind::caption, "lbl(11)", "pfisland", {120, 600, 675, 195}, "Direction:", 54},
    {Kind::field, "txt(9)", "pfisland", {840, 600, 2535, 285}, "000", 55},
    {Kind::caption, "lbl(14)", "pfisland", {2520, 240, 150, 195}, "Z:", 56},
    {Kind::caption, "lbl(15)", "pfisland", {1680, 240, 150, 195}, "Y:", 57},
    {Kind::caption, "lbl(16)", "pfisland", {840, 240, 150, 195}, "X:", 58},
    {Kind::field, "txt(11)", "pfisland", {2760, 240, 495, 285}, "000", 59},
    {Kind::field, "txt(12)", "pfisland", {1920, 240, 495, 285}, "000", 60},
    {Kind::caption, "lbl(17)", "pfisland", {120, 240, 600, 195}, "Position:", 61},
    {Kind::field, "txt(13)", "pfisland", {1080, 240, 495, 285}, "000", 62},
};

// gather_fields stores the index of the chosen item as backpack, so the order here fixes which
// number each name is saved as.
constexpr const char* backpack_items[] = {"Goliath", "John", "Susie"};
// Fore colour of every frame's stored set and of the Quicksave label.
constexpr OleColor blue = 0x00FF0000;

// The slot grid: seven cells a row, cell k showing slot k + 1; cell k has tab index k + 1 but
// the quicksave's, which has 26.
TwipsRect cell_at(int k) { return {120.0f + 1080 * (k % 7), 240.0f + 1080 * (k / 7), 975, 1095}; }
// The quicksave cell (k = 20) comes after the Save frame's controls (21 to 25) in the tab order
// instead of after cell 19.
int cell_tabindex(int k) { return k == 20 ? 26 : k + 1; }

// Linear search by name. An unknown name throws std::out_of_range, which design_set passes on.
const Row& row_named(const QString& name) {
    const auto it =
        std::find_if(std::begin(design), std::end(design), [&](const Row& r) { return name == QLatin1String(r.name); });
    if (it == std::end(design))
        throw std::out_of_range("no control " + name.toStdString());
    return *it;
}

QWidget* make_control(const Row& row, QWidget& parent) {
    const QString text = QString::fromUtf8(row.text);
    switch (row.kind) {
    case Kind::frame: {
        auto* frame = new Powerframe(&parent);
        const PropertyBag stored = design_set(QLatin1String(row.name));
        loadInstance(*frame, &stored, row.at);
        return frame;
    }
    case Kind::caption: {
        auto* label = new pflabel(&parent);
        const PropertyBag stored = design_set(QLatin1String(row.name));
        loadInstance(*label, &stored, row.at);
        return label;
    }
    case Kind::field: {
        auto* field = new QLineEdit(text, &parent);
        // QLineEdit cuts text to 32767 characters by default. The largest limit keeps a long value
        // whole, so gathering the fields back does not shorten it.
        field->setMaxLength(std::numeric_limits<int>::max());
        setTwipsGeometry(*field, row.at);
        return field;
    }
    case Kind::check: {
        auto* box = new QCheckBox(text, &parent);
        setTwipsGeometry(*box, row.at);
        return box;
    }
    case Kind::list: {
        auto* list = new QComboBox(&parent);
        for (const char* item : backpack_items)
            list->addItem(QString::fromUtf8(item));
        // addItem selects the first item of an empty box. Index -1 shows no choice instead,
        // matching SaveValues' backpack default of -1 until a slot is read.
        list->setCurrentIndex(-1);
        setTwipsGeometry(*list, row.at);
        return list;
    }
    case Kind::button: {
        auto* button = new QPushButton(text, &parent);
        button->setAutoDefault(false);
        setTwipsGeometry(*button, row.at);
        return button;
    }
    case Kind::files: {
        auto* files = new QListWidget(&parent);
        setTwipsGeometry(*files, row.at);
        // Made so that it has its name and tab index, but never shown.
        files->hide();
        return files;
    }
    }
    return nullptr;
}

// The control `name` of the design as the kind of widget the window uses it as. A table that
// makes it another kind is a fault of the design: the window is not built.
template <class T> T* control(const std::map<QString, QWidget*>& named, const QString& name) {
    // named.at throws std::out_of_range for a name the design lacks.
    T* typed = qobject_cast<T*>(named.at(name));
    if (!typed)
        throw std::logic_error("the control " + name.toStdString() + " is not a " + T::staticMetaObject.className());
    return typed;
}

} // namespace

// Builds the set from the row of `name`: its width and height become _ExtentX and _ExtentY in
// HIMETRIC, and its text becomes the Caption. Frames also get the blue fore colour, the sunken
// style and an empty SCaption; captions get only Enabled and Font. Any other kind throws, as does
// an unknown name.
PropertyBag design_set(const QString& name) {
    const Row& row = row_named(name);
    const auto extent = [&](const char* key, float twips) {
        return PropertyBag::Entry{QLatin1String(key), twipsToHimetric(twips)};
    };
    const QString caption = QString::fromUtf8(row.text);
    const FontPtr font = makeFont(Font{});
    if (row.kind == Kind::frame)
        return PropertyBag{extent("_ExtentX", row.at.Width),
                           extent("_ExtentY", row.at.Height),
                           {QStringLiteral("Caption"), caption},
                           {QStringLiteral("Font"), font},
                           {QStringLiteral("ForeColor"), colorValue(blue)},
                           {QStringLiteral("setstyle"), std::int32_t{sunken}},
                           {QStringLiteral("Specialheight"), 0.0f},
                           {QStringLiteral("SCaption"), QString()},
                           {QStringLiteral("Enabled"), true}};
    if (row.kind == Kind::caption)
        return PropertyBag{extent("_ExtentX", row.at.Width),
                           extent("_ExtentY", row.at.Height),
                           {QStringLiteral("Enabled"), true},
                           {QStringLiteral("Font"), font},
                           {QStringLiteral("Caption"), caption}};
    throw std::out_of_range(name.toStdString() + " has no stored property set");
}

void frmmain::build() {
    setObjectName(QStringLiteral("frmmain"));
    setWindowTitle(QStringLiteral("Quorvath - Savegame editor 0.1"));
    setWindowIcon(window_icon());
    // A fixed dialog frame with a close box and no minimise or maximise box; a tool window
    // gets no taskbar button.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // The one default font goes to the window and, as an ambient property, to the hosted controls;
    // the same pointer is reused for Label1.
    const FontPtr font = defaultFont();
    setFont(font->toQFont());
    setAmbient(*this, AmbientProperties{font, true});

    auto* menubar = new QMenuBar(this);
    QMenu* mnufile = menubar->addMenu(QStringLiteral("File"));
    mnufile->menuAction()->setObjectName(QStringLiteral("mnufile"));
    // Each action carries its design name as its object name and calls a handler that takes no
    // arguments; the checked flag of triggered is dropped.
    const auto item = [&](const char* name, const QString& text, void (frmmain::*handler)()) {
        QAction* action = mnufile->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    item("mnupath", QStringLiteral("Select Quorvath path"), &frmmain::mnupath_Click);
    // Kept in the menu but disabled; its handler does nothing.
    item("mnusellang", QString::fromUtf8("Sprache wählen"), &frmmain::mnusellang_Click)->setEnabled(false);
    mnufile->addSeparator()->setObjectName(QStringLiteral("mnut1"));
    item("mnuend", QStringLiteral("Close"), &frmmain::mnuend_Click);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    // The client area has the design's fixed extent in twips. With SetFixedSize the window is
    // exactly the menu bar plus this area and cannot be resized.
    client->setFixedSize(twipsToPixels(7920), twipsToPixels(8010));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->setMenuBar(menubar);
    box->addWidget(client);
    box->setSizeConstraint(QLayout::SetFixedSize);

    // The empty name stands for the client area, which the rows with container "" look up.
    std::map<QString, QWidget*> named{{QString(), client}};
    std::vector<std::pair<int, QWidget*>> tab_order;
    for (const Row& row : design) {
        // named.at throws if the container row has not been made yet, which is why a container
        // must come before its contents in design.
        QWidget* w = make_control(row, *named.at(QLatin1String(row.container)));
        w->setObjectName(QLatin1String(row.name));
        named[w->objectName()] = w;
        tab_order.emplace_back(row.tabindex, w);
    }

    // All 21 images share one placeholder picture until Loadsavegamepics replaces a slot's
    // picture.
    const auto placeholder = std::make_shared<const Picture>(Picture{placeholder_picture()});
    for (int k = 0; k < 21; ++k) {
        auto* cell = new PictureBox(named.at(QStringLiteral("pfsaves")));
        cell->setObjectName(QStringLiteral("picsave(%1)").arg(k));
        // For example, cell 20 lies in column 20 % 7 = 6 and row 20 / 7 = 2, at x 120 + 6480 =
        // 6600 and y 240 + 2160 = 2400 twips.
        setTwipsGeometry(*cell, cell_at(k));
        tab_order.emplace_back(cell_tabindex(k), cell);
        auto* image = new Image(cell);
        image->setObjectName(QStringLiteral("imgsave(%1)").arg(k));
        setTwipsGeometry(*image, {0, 0, 960, 960});
        image->Picture(placeholder);
        // k is captured by value, so each image reports its own cell as Index, and imgsave_MouseUp
        // takes Index + 1 as the slot.
        connect(image, &Image::MouseUp, this, [this, k](std::int16_t& Button, std::int16_t& Shift, float& X, float& Y) {
            imgsave_MouseUp(static_cast<std::int16_t>(k), Button, Shift, X, Y);
        });
        imgsave_[static_cast<std::size_t>(k)] = image;
        // Only the quicksave cell carries a caption, placed at 930 twips, just inside the bottom
        // of its 960-twip image.
        if (k == 20) {
            auto* label = new Label(cell);
            label->setObjectName(QStringLiteral("Label1"));
            label->Font(font);
            label->ForeColor(blue);
            label->Caption(QStringLiteral("Quicksave ^"));
            setTwipsGeometry(*label, {0, 930, 900, 195});
            tab_order.emplace_back(27, label);
        }
    }
    // Raising the rows from last to first leaves the first-listed sibling on top, as the
    // front-first order of design asks.
    for (auto row = std::rbegin(design); row != std::rend(design); ++row)
        named.at(QLatin1String(row->name))->raise();

    pfsavegame_ = control<Powerframe>(named, QStringLiteral("pfsavegame"));
    // Index 10 has no field in design, so txt_[10] stays null; without the skip, control would
    // throw.
    for (int i = 0; i < 14; ++i)
        if (i != 10)
            txt_[static_cast<std::size_t>(i)] = control<QLineEdit>(named, QStringLiteral("txt(%1)").arg(i));
    chk_ = control<QCheckBox>(named, QStringLiteral("chk"));
    cbo_ = control<QComboBox>(named, QStringLiteral("cbo"));
    chkback_ = control<QCheckBox>(named, QStringLiteral("chkback"));
    cmdsave_ = control<QPushButton>(named, QStringLiteral("cmdsave"));
    cmdloadback_ = control<QPushButton>(named, QStringLiteral("cmdloadback"));
    chkback_->setChecked(true);
    // Save and Load backup stay off until a slot pick finds that slot's script and backup.
    cmdsave_->setEnabled(false);
    cmdloadback_->setEnabled(false);
    connect(cmdsave_, &QPushButton::clicked, this, &frmmain::cmdsave_Click);
    connect(cmdloadback_, &QPushButton::clicked, this, &frmmain::cmdloadback_Click);

    // Tab visits what can take the focus in ascending tab index; the first of them that is
    // enabled has the focus when the window opens.
    std::sort(tab_order.begin(), tab_order.end());
    // The tab indices are all distinct, so the sort orders by index alone. Widgets whose focus
    // policy lacks TabFocus are left out of the chain.
    std::vector<QWidget*> chain;
    for (const auto& [index, w] : tab_order)
        if (w->focusPolicy() & Qt::TabFocus)
            chain.push_back(w);
    for (std::size_t i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    // isHidden rather than isVisible: the window is not shown yet, so nothing counts as visible,
    // while isHidden skips only widgets hidden on purpose, such as Files. Save and Load backup are
    // disabled at this point, so they are passed over.
    const auto first =
        std::find_if(chain.begin(), chain.end(), [](QWidget* w) { return w->isEnabled() && !w->isHidden(); });
    if (first != chain.end())
        (*first)->setFocus();
}

} // namespace qv
