/*
 * Implements the host's controls on Qt widgets, with positions and sizes kept in twips. Control
 * reads and writes its geometry through twipsGeometry and setTwipsGeometry, and setSize calls the
 * virtual sizeChanged, which the subclasses use to repaint or, in UserControl, to run
 * UserControl_Resize. EventControl turns Qt mouse events into the runtime's MouseDown, MouseMove,
 * MouseUp, Click and DblClick signals, with coordinates in twips. PictureBox records line segments
 * and replays them on each paint, Label can size itself to its caption, and Image stretches its
 * picture. loadInstance sets the order in which a UserControl is built: properties, then geometry,
 * then one resize.
 */
#include "controls/hostcontrols.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QRectF>
#include <QShowEvent>
#include <QVariant>

#include <algorithm>
#include <atomic>

namespace qv {

namespace {

// The exact twips rectangle is stored on the widget because pixels lose fractions: 100 twips makes
// 7 pixels (6.67 rounded), and 7 pixels read back as 105 twips.
const char* const kTwipsProperty = "qv_twips";

// Left is 1, right 2 and middle 4, so left and right held together give 3.
std::int16_t buttonsOf(Qt::MouseButtons b) {
    return static_cast<std::int16_t>((b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) |
                                     (b & Qt::MiddleButton ? 4 : 0));
}

// Shift is 1, Ctrl 2 and Alt 4, combined the same way as the buttons.
std::int16_t shiftOf(Qt::KeyboardModifiers m) {
    return static_cast<std::int16_t>((m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
                                     (m & Qt::AltModifier ? 4 : 0));
}

// The arguments of a mouse event as the forms runtime passes them.
struct MouseArgs {
    std::int16_t Button;
    std::int16_t Shift;
    float X;
    float Y;
};

// The caller picks the buttons to pass. Converting x = 10.5 pixels gives 157.5 twips.
MouseArgs mouseArgs(const QMouseEvent& e, Qt::MouseButtons buttons) {
    return {buttonsOf(buttons), shiftOf(e.modifiers()), static_cast<float>(e.position().x()) * kTwipsPerPixel,
            static_cast<float>(e.position().y()) * kTwipsPerPixel};
}

// Maps DrawStyle 0 to 6, the range that PictureBox::DrawStyle accepts, to a Qt pen style.
Qt::PenStyle penStyleOf(std::int16_t drawStyle) {
    switch (drawStyle) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine; // 0 solid, 6 inside solid (a one-pixel line has no inside)
    }
}

} // namespace

// ---- Geometry ----------------------------------------------------------------------------------

void setTwipsGeometry(QWidget& w, const TwipsRect& r) {
    // The twips are kept as given, but a negative width or height becomes 0 in pixels.
    w.setProperty(kTwipsProperty, QRectF(r.Left, r.Top, r.Width, r.Height));
    w.setGeometry(twipsToPixels(r.Left), twipsToPixels(r.Top), std::max(0, twipsToPixels(r.Width)),
                  std::max(0, twipsToPixels(r.Height)));
}

TwipsRect twipsGeometry(const QWidget& w) {
    const QVariant kept = w.property(kTwipsProperty);
    // A widget never placed through setTwipsGeometry has no kept rectangle, so its twips are
    // derived from its pixel geometry times 15.
    if (kept.isValid()) {
        const QRectF r = kept.toRectF();
        return {static_cast<float>(r.x()), static_cast<float>(r.y()), static_cast<float>(r.width()),
                static_cast<float>(r.height())};
    }
    const QRect g = w.geometry();
    return {pixelsToTwips(g.x()), pixelsToTwips(g.y()), pixelsToTwips(g.width()), pixelsToTwips(g.height())};
}

// Reads the widget's own Enabled setting, not whether a disabled ancestor makes it disabled.
bool enabledOf(const QWidget& w) { return !w.testAttribute(Qt::WA_ForceDisabled); }

void setEnabledOf(QWidget& w, bool value) {
    // A UserControl goes through setEnabledProperty, and the base version in this file raises
    // InvalidValue.
    if (auto* uc = qobject_cast<UserControl*>(&w)) {
        uc->setEnabledProperty(value);
    } else {
        w.setEnabled(value);
    }
}

// ---- Control -----------------------------------------------------------------------------------

Control::Control(QWidget* parent) : QWidget(parent) {}

float Control::Left() const { return twipsGeometry(*this).Left; }

// Moving keeps the size and does not call sizeChanged.
void Control::Left(float value) {
    TwipsRect r = twipsGeometry(*this);
    r.Left = value;
    setTwipsGeometry(*this, r);
}

float Control::Top() const { return twipsGeometry(*this).Top; }

void Control::Top(float value) {
    TwipsRect r = twipsGeometry(*this);
    r.Top = value;
    setTwipsGeometry(*this, r);
}

float Control::Width() const { return twipsGeometry(*this).Width; }

// Width and Height go through setSize, so a resize notifies the subclass.
void Control::Width(float value) { setSize(value, Height()); }

float Control::Height() const { return twipsGeometry(*this).Height; }

void Control::Height(float value) { setSize(Width(), value); }

bool Control::Visible() const { return !isHidden(); }

void Control::Visible(bool value) { setVisible(value); }

void Control::sizeChanged() {}

void Control::setSize(float width, float height) {
    // A negative size is refused before anything changes.
    if (width < 0 || height < 0) {
        throw HostError(HostError::Kind::InvalidValue, "invalid property value: negative size");
    }
    TwipsRect r = twipsGeometry(*this);
    // An unchanged size returns early, so sizeChanged, and with it UserControl_Resize, fires only
    // on a real change.
    if (r.Width == width && r.Height == height) {
        return;
    }
    r.Width = width;
    r.Height = height;
    setTwipsGeometry(*this, r);
    sizeChanged();
}

// ---- EventControl ------------------------------------------------------------------------------

EventControl::EventControl(QWidget* parent) : Control(parent) { setMouseTracking(true); }

bool EventControl::Enabled() const { return enabledOf(*this); }

void EventControl::Enabled(bool value) { setEnabled(value); }

void EventControl::mousePressEvent(QMouseEvent* e) {
    // A press reports only the button that went down.
    MouseArgs a = mouseArgs(*e, e->button());
    emit MouseDown(a.Button, a.Shift, a.X, a.Y);
}

void EventControl::mouseMoveEvent(QMouseEvent* e) {
    // A move reports every button that is held.
    MouseArgs a = mouseArgs(*e, e->buttons());
    emit MouseMove(a.Button, a.Shift, a.X, a.Y);
}

void EventControl::mouseReleaseEvent(QMouseEvent* e) {
    MouseArgs a = mouseArgs(*e, e->button());
    emit MouseUp(a.Button, a.Shift, a.X, a.Y);
    // Click needs a left release inside the control. After a double click, the next release gives
    // no Click, and the flag is cleared on every release.
    const bool click = e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && !doubleClicked_;
    doubleClicked_ = false;
    if (click) {
        emit Click();
    }
}

void EventControl::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        doubleClicked_ = true;
        emit DblClick();
    }
}

// ---- PictureBox --------------------------------------------------------------------------------

PictureBox::PictureBox(QWidget* parent) : EventControl(parent) {
    // Each PictureBox gets a distinct handle from one counter shared by all threads; the first box
    // gets 1.
    static std::atomic<std::int32_t> nextHandle{1};
    hdc_ = nextHandle++;
}

void PictureBox::BackColor(OleColor value) {
    backColor_ = value;
    update();
}

void PictureBox::Picture(PicturePtr value) {
    picture_ = std::move(value);
    update();
}

void PictureBox::DrawStyle(std::int16_t value) {
    if (value < 0 || value > 6) {
        throw HostError(HostError::Kind::InvalidValue, "invalid property value: DrawStyle");
    }
    // A new style applies only to lines drawn after it, because each segment stores the style in
    // force when it was made.
    drawStyle_ = value;
}

void PictureBox::Cls() { segments_.clear(); }

void PictureBox::Line(float x1, float y1, float x2, float y2, OleColor color) {
    // Coordinates stay in twips and are converted to pixels at paint time.
    segments_.push_back({x1, y1, x2, y2, color, drawStyle_});
}

void PictureBox::Refresh() { update(); }

void PictureBox::sizeChanged() { update(); }

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The background is painted first, then the picture at its natural size at the top left, then
    // the segments in the order they were recorded.
    p.fillRect(rect(), resolveColor(backColor_, this));
    if (picture_) {
        p.drawImage(0, 0, picture_->image);
    }
    for (const Segment& s : segments_) {
        QPen pen(resolveColor(s.color, this));
        pen.setWidth(1);
        pen.setStyle(penStyleOf(s.drawStyle));
        p.setPen(pen);
        p.drawLine(twipsToPixels(s.x1), twipsToPixels(s.y1), twipsToPixels(s.x2), twipsToPixels(s.y2));
    }
}

// ---- Label -------------------------------------------------------------------------------------

Label::Label(QWidget* parent) : EventControl(parent), font_(defaultFont()), qfont_(font_->toQFont()) {}

void Label::Caption(const QString& value) {
    caption_ = value;
    fitToCaption();
    update();
}

void Label::Font(FontPtr value) {
    // A null font is refused; there is always a font object to draw with.
    if (!value) {
        throw HostError(HostError::Kind::InvalidValue, "invalid use of no object: Font");
    }
    font_ = std::move(value);
    // The QFont is built once here so that paintEvent and fitToCaption do not rebuild it.
    qfont_ = font_->toQFont();
    fitToCaption();
    update();
}

void Label::ForeColor(OleColor value) {
    foreColor_ = value;
    update();
}

void Label::BackColor(OleColor value) {
    backColor_ = value;
    update();
}

void Label::AutoSize(bool value) {
    autoSize_ = value;
    fitToCaption();
}

void Label::sizeChanged() { update(); }

void Label::fitToCaption() {
    if (!autoSize_) {
        return;
    }
    // Does nothing unless AutoSize is set. The width is that of the widest line; the height is one
    // font height plus one line spacing for each further line. With three lines, height 13 and
    // spacing 15, that gives 43 pixels, or 645 twips.
    const QFontMetrics fm(qfont_, this);
    QString text = caption_;
    // CRLF is folded to one break, so "\r\n" counts as a single line end.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    int width = 0;
    for (const QString& line : lines) {
        width = std::max(width, fm.horizontalAdvance(line));
    }
    const int height = fm.height() + static_cast<int>(lines.size() - 1) * fm.lineSpacing();
    // Goes through setSize, so an unchanged size is skipped and a changed one repaints.
    setSize(pixelsToTwips(width), pixelsToTwips(height));
}

void Label::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), resolveColor(backColor_, this));
    p.setFont(qfont_);
    // A disabled label draws its text in the palette's disabled text colour, not its ForeColor.
    p.setPen(Enabled() ? resolveColor(foreColor_, this) : palette().color(QPalette::Disabled, QPalette::Text));
    QString text = caption_;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs, text);
}

// ---- Image -------------------------------------------------------------------------------------

Image::Image(QWidget* parent) : EventControl(parent) {}

void Image::Picture(PicturePtr value) {
    picture_ = std::move(value);
    update();
}

void Image::sizeChanged() { update(); }

void Image::paintEvent(QPaintEvent*) {
    // Without a picture nothing is painted, not even a background.
    if (!picture_) {
        return;
    }
    QPainter p(this);
    // Scaled for the screen's pixels, so a high-density screen still gets a sharp picture.
    p.drawPixmap(rect(), picture_->stretched(size() * devicePixelRatio()));
}

// ---- UserControl -------------------------------------------------------------------------------

QWidget& ContainedControls::Item(int index) const {
    // Valid indexes run from 0 to Count() - 1; anything else raises InvalidValue.
    if (index < 0 || index >= Count()) {
        throw HostError(HostError::Kind::InvalidValue, "ContainedControls: index out of range");
    }
    return *items_[index];
}

UserControl::UserControl(QWidget* parent) : Control(parent) {}

bool UserControl::userEnabled() const { return enabledOf(*this); }

void UserControl::setUserEnabled(bool value) { setEnabled(value); }

void UserControl::setUserBorderStyle(std::int16_t value) {
    if (value != 0 && value != 1) {
        throw HostError(HostError::Kind::InvalidValue, "invalid property value: BorderStyle");
    }
    borderStyle_ = value;
    update();
}

void UserControl::setUserPicture(PicturePtr value) {
    picture_ = std::move(value);
    update();
}

ContainedControls UserControl::containedControls() const {
    QList<QWidget*> items;
    for (QObject* child : children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // The contained controls are the direct child widgets that are neither windows nor
        // registered constituents.
        if (w && !w->isWindow() && !constituents_.contains(w)) {
            items.append(w);
        }
    }
    return ContainedControls(std::move(items));
}

void UserControl::setEnabledProperty(bool) {
    throw HostError(HostError::Kind::InvalidValue, "object does not support the property Enabled");
}

void UserControl::addConstituent(QWidget& w) { constituents_.append(&w); }

void UserControl::sizeChanged() { UserControl_Resize(); }

void UserControl::showEvent(QShowEvent* e) {
    // Only shows caused by the program count; the window system's own shows do not run
    // UserControl_Show.
    if (!e->spontaneous()) {
        UserControl_Show();
    }
}

void UserControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), resolveColor(kButtonFace, this));
    if (picture_) {
        p.drawImage(0, 0, picture_->image);
    }
    if (borderStyle_ == 1) {
        p.setPen(Qt::black);
        // The frame is one pixel wide. Shrinking the rectangle by one keeps its right and bottom
        // edges inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void loadInstance(UserControl& control, const PropertyBag* stored, const TwipsRect& where) {
    // Stored properties are read when there are any; otherwise the control initialises its
    // defaults.
    if (stored) {
        control.UserControl_ReadProperties(*stored);
    } else {
        control.UserControl_InitProperties();
    }
    setTwipsGeometry(control, where);
    // setTwipsGeometry does not call sizeChanged, so the resize is run here once, after the
    // properties and the geometry are in place.
    control.UserControl_Resize();
}

} // namespace qv
