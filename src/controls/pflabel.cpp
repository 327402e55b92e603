/*
 * Wraps one auto-sizing Label as a user control. Each public property reads or writes the label or
 * the UserControl base, then emits PropertyChanged. The label's click and mouse signals are
 * forwarded as the control's own. Caption writes and the host's resize copy the label's fitted
 * size onto the control, so the control's size follows its caption.
 */
#include "controls/pflabel.h"

namespace qv {

namespace {

// Property names, used both as stored-set keys and as the names reported by PropertyChanged.
const QString kBackColor = QStringLiteral("BackColor");
const QString kForeColor = QStringLiteral("ForeColor");
const QString kEnabled = QStringLiteral("Enabled");
const QString kFont = QStringLiteral("Font");
const QString kBorderStyle = QStringLiteral("BorderStyle");
const QString kCaption = QStringLiteral("Caption");
const QString kPicture = QStringLiteral("Picture");

// Caption of a newly built label, and the default that both the stored-set read and write use for
// Caption.
const QString kDesignCaption = QStringLiteral("Label");

} // namespace

// The label is marked as a constituent, so it is never one of the ContainedControls. With AutoSize
// on, later caption and font writes refit the label.
pflabel::pflabel(QWidget* parent) : UserControl(parent), lbl_(new Label(this)) {
    setObjectName(QStringLiteral("pflabel"));
    lbl_->setObjectName(QStringLiteral("lbl"));
    addConstituent(*lbl_);
    setTwipsGeometry(*lbl_, {0, 0, 390, 195});
    lbl_->Caption(kDesignCaption);
    lbl_->AutoSize(true);

    // The label's events are the control's own: a direct signal-to-signal connection passes the
    // very same arguments, so a handler that changes one is seen by the label's other handlers.
    connect(lbl_, &Label::Click, this, &pflabel::Click);
    connect(lbl_, &Label::DblClick, this, &pflabel::DblClick);
    connect(lbl_, &Label::MouseDown, this, &pflabel::MouseDown);
    connect(lbl_, &Label::MouseMove, this, &pflabel::MouseMove);
    connect(lbl_, &Label::MouseUp, this, &pflabel::MouseUp);
}

OleColor pflabel::BackColor() const { return lbl_->BackColor(); }

void pflabel::BackColor(OleColor New_BackColor) {
    lbl_->BackColor(New_BackColor);
    emit PropertyChanged(kBackColor);
}

OleColor pflabel::ForeColor() const { return lbl_->ForeColor(); }

void pflabel::ForeColor(OleColor New_ForeColor) {
    lbl_->ForeColor(New_ForeColor);
    emit PropertyChanged(kForeColor);
}

bool pflabel::Enabled() const { return lbl_->Enabled(); }

void pflabel::Enabled(bool New_Enabled) {
    lbl_->Enabled(New_Enabled);
    emit PropertyChanged(kEnabled);
}

// A container setting Enabled by name goes through the public write, so the label changes and
// PropertyChanged reports it.
void pflabel::setEnabledProperty(bool value) { Enabled(value); }

FontPtr pflabel::Font() const { return lbl_->Font(); }

void pflabel::Font(FontPtr New_Font) {
    lbl_->Font(std::move(New_Font));
    emit PropertyChanged(kFont);
}

std::int16_t pflabel::BorderStyle() const { return userBorderStyle(); }

void pflabel::BorderStyle(std::int16_t New_BorderStyle) {
    setUserBorderStyle(New_BorderStyle);
    emit PropertyChanged(kBorderStyle);
}

QString pflabel::Caption() const { return lbl_->Caption(); }

// Resizing after the report gives the control the label's new fitted size; a Font write does no
// such resize.
void pflabel::Caption(const QString& New_Caption) {
    lbl_->Caption(New_Caption);
    emit PropertyChanged(kCaption);
    UserControl_Resize();
}

PicturePtr pflabel::Picture() const { return userPicture(); }

void pflabel::Picture(PicturePtr New_Picture) {
    setUserPicture(std::move(New_Picture));
    emit PropertyChanged(kPicture);
}

// A Height write that changes the size reenters this handler, which sets both sides, so the outer
// Width write then finds nothing to change.
void pflabel::UserControl_Resize() {
    Height(lbl_->Height());
    Width(lbl_->Width());
}

// Each key's default matches the one WriteProperties passes. The label's setters are called
// directly, so only the Picture step emits PropertyChanged. The caption gets no resize here;
// loadInstance runs UserControl_Resize after placing the control.
void pflabel::UserControl_ReadProperties(const PropertyBag& PropBag) {
    lbl_->BackColor(toColor(PropBag.ReadProperty(kBackColor, colorValue(kButtonFace))));
    lbl_->ForeColor(toColor(PropBag.ReadProperty(kForeColor, colorValue(kButtonText))));
    lbl_->Enabled(toBoolean(PropBag.ReadProperty(kEnabled, Empty)));
    lbl_->Font(toFont(PropBag.ReadProperty(kFont, Ambient().Font)));
    setUserBorderStyle(toInteger(PropBag.ReadProperty(kBorderStyle, std::int16_t{0})));
    lbl_->Caption(toText(PropBag.ReadProperty(kCaption, kDesignCaption)));
    Picture(toPicture(PropBag.ReadProperty(kPicture, PicturePtr{})));
}

// Each key is written with the default its read uses, taking values from the label and the base.
void pflabel::UserControl_WriteProperties(PropertyBag& PropBag) {
    PropBag.WriteProperty(kBackColor, colorValue(lbl_->BackColor()), colorValue(kButtonFace));
    PropBag.WriteProperty(kForeColor, colorValue(lbl_->ForeColor()), colorValue(kButtonText));
    PropBag.WriteProperty(kEnabled, lbl_->Enabled(), Empty);
    PropBag.WriteProperty(kFont, lbl_->Font(), Ambient().Font);
    PropBag.WriteProperty(kBorderStyle, userBorderStyle(), std::int16_t{0});
    PropBag.WriteProperty(kCaption, lbl_->Caption(), kDesignCaption);
    PropBag.WriteProperty(kPicture, Picture(), PicturePtr{});
}

} // namespace qv
