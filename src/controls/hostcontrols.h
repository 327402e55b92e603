#pragma once
// The host's controls on Qt Widgets: twips geometry for any widget, the standard picture box, label and
// image, the UserControl base of the program's own controls, its ContainedControls, and loading an
// instance from its stored property set.
//
// Properties follow the forms runtime's names: a read is `X()`, a write is `X(value)`.

#include "controls/host.h"
#include "controls/propertybag.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace qv {

// ---- Twips geometry for any widget -------------------------------------------------------------

// Left and top within the container's inner area, width and height; twips, single floats.
struct TwipsRect {
    float Left = 0;
    float Top = 0;
    float Width = 0;
    float Height = 0;
};

// Keeps `r` with the widget (so 10.5 reads back 10.5) and gives the widget the nearest pixel geometry.
void setTwipsGeometry(QWidget& w, const TwipsRect& r);
// The twips kept with the widget; for a widget never placed in twips, its pixel geometry in twips.
TwipsRect twipsGeometry(const QWidget& w);

// A control's own enabled state, apart from a disabled container around it.
bool enabledOf(const QWidget& w);
// Sets `Enabled` of a control as a container does, whatever kind of control it is: a UserControl through
// its own `Enabled` property, any other widget directly. A control without an `Enabled` property raises
// HostError(InvalidValue).
void setEnabledOf(QWidget& w, bool value);

// ---- Standard controls -------------------------------------------------------------------------

// Base of the host's controls: twips position and size, visibility.
class Control : public QWidget {
    Q_OBJECT
public:
    explicit Control(QWidget* parent = nullptr);

    float Left() const;
    void Left(float value);
    float Top() const;
    void Top(float value);
    float Width() const;
    void Width(float value); // a negative size raises HostError(InvalidValue)
    float Height() const;
    void Height(float value);
    // Whether the control itself is set visible (it shows when its container does).
    bool Visible() const;
    void Visible(bool value);

protected:
    // Runs after a write of Width or Height that changed the size.
    virtual void sizeChanged();
    void setSize(float width, float height);
};

// A standard control that reports its mouse events: Button 1 left, 2 right, 4 middle; Shift 1 Shift,
// 2 Ctrl, 4 Alt; X and Y in twips within the control. The arguments are passed by reference: a handler
// connected directly may change them for the handlers after it. Click follows a left-button MouseUp
// over the control; DblClick follows the second press of a double click.
class EventControl : public Control {
    Q_OBJECT
public:
    explicit EventControl(QWidget* parent = nullptr);

    bool Enabled() const;
    void Enabled(bool value);

signals:
    void Click();
    void DblClick();
    void MouseDown(std::int16_t& Button, std::int16_t& Shift, float& X, float& Y);
    void MouseMove(std::int16_t& Button, std::int16_t& Shift, float& X, float& Y);
    void MouseUp(std::int16_t& Button, std::int16_t& Shift, float& X, float& Y);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    bool doubleClicked_ = false;
};

// One line drawn into a picture box: twips in the box's coordinates, its colour and the DrawStyle in
// force when it was drawn.
struct Segment {
    float x1, y1, x2, y2;
    OleColor color;
    std::int16_t drawStyle;
    bool operator==(const Segment&) const = default;
};

// A picture box without a border: background colour, a picture at its top-left corner, and the lines
// drawn into it, which it keeps until it is cleared and paints at pixel scale.
class PictureBox : public EventControl {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    OleColor BackColor() const { return backColor_; }
    void BackColor(OleColor value);
    PicturePtr Picture() const { return picture_; }
    void Picture(PicturePtr value);
    // Line pattern of the lines drawn next: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot,
    // 5 transparent, 6 inside solid. Any other value raises HostError(InvalidValue) and changes nothing.
    std::int16_t DrawStyle() const { return drawStyle_; }
    void DrawStyle(std::int16_t value);
    // An opaque handle of the drawing surface, fixed for the box's life and never 0.
    std::int32_t hdc() const { return hdc_; }

    // Erases every line drawn since the last clear; background and picture stay.
    void Cls();
    // Draws one straight segment in the current DrawStyle; it shows at the next Refresh.
    void Line(float x1, float y1, float x2, float y2, OleColor color);
    void Refresh();

    // The lines drawn since the last clear, in order.
    const std::vector<Segment>& segments() const { return segments_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void sizeChanged() override;

private:
    OleColor backColor_ = kButtonFace;
    PicturePtr picture_;
    std::int16_t drawStyle_ = 0;
    std::int32_t hdc_;
    std::vector<Segment> segments_;
};

// A label: its caption in its font and text colour on an opaque background. With AutoSize on, its width
// and height fit its caption whenever the caption or the font changes, before the write returns.
class Label : public EventControl {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void Caption(const QString& value);
    FontPtr Font() const { return font_; }
    void Font(FontPtr value); // no font raises HostError(InvalidValue)
    OleColor ForeColor() const { return foreColor_; }
    void ForeColor(OleColor value);
    OleColor BackColor() const { return backColor_; }
    void BackColor(OleColor value);
    bool AutoSize() const { return autoSize_; }
    void AutoSize(bool value);

protected:
    void paintEvent(QPaintEvent* e) override;
    void sizeChanged() override;

private:
    void fitToCaption();

    QString caption_;
    FontPtr font_;
    QFont qfont_; // font_ as Qt draws it
    OleColor foreColor_ = kButtonText;
    OleColor backColor_ = kButtonFace;
    bool autoSize_ = false;
};

// An image that stretches its picture to its own size.
class Image : public EventControl {
    Q_OBJECT
public:
    explicit Image(QWidget* parent = nullptr);

    PicturePtr Picture() const { return picture_; }
    void Picture(PicturePtr value);

protected:
    void paintEvent(QPaintEvent* e) override;
    void sizeChanged() override;

private:
    PicturePtr picture_;
};

// ---- User controls -----------------------------------------------------------------------------

// The controls placed inside a container instance, 0-based, in the order they were placed.
class ContainedControls {
public:
    explicit ContainedControls(QList<QWidget*> items) : items_(std::move(items)) {}
    int Count() const { return static_cast<int>(items_.size()); }
    // An index outside 0 to Count - 1 raises HostError(InvalidValue).
    QWidget& Item(int index) const;

private:
    QList<QWidget*> items_;
};

// Base of the program's own controls. The host calls the handlers (instance life); the control reports
// each property it changes with PropertyChanged. Width and Height writes run UserControl_Resize exactly
// when the size changes. Every widget that a container instance holds apart from the control's own
// constituents is one of its ContainedControls.
class UserControl : public Control {
    Q_OBJECT
public:
    explicit UserControl(QWidget* parent = nullptr);

    // The control's own enabled state, border style (0 none, 1 fixed single; other values raise
    // HostError(InvalidValue)) and picture, drawn behind its constituents.
    bool userEnabled() const;
    void setUserEnabled(bool value);
    std::int16_t userBorderStyle() const { return borderStyle_; }
    void setUserBorderStyle(std::int16_t value);
    PicturePtr userPicture() const { return picture_; }
    void setUserPicture(PicturePtr value);

    ContainedControls containedControls() const;
    AmbientProperties Ambient() const { return ambientFor(*this); }

    // Instance life, called by the host (see loadInstance). By default they do nothing.
    virtual void UserControl_InitProperties() {}
    virtual void UserControl_ReadProperties(const PropertyBag& /*PropBag*/) {}
    virtual void UserControl_WriteProperties(PropertyBag& /*PropBag*/) {}
    virtual void UserControl_Resize() {}
    virtual void UserControl_Show() {}

    // The write of the control's public `Enabled` property, as a container reaches it by name. A control
    // without one raises HostError(InvalidValue), which is this default.
    virtual void setEnabledProperty(bool value);

signals:
    // A property changed, by its name; tests and a designer listen, the program does not.
    void PropertyChanged(const QString& name);

protected:
    // Marks a direct child as a part of the control itself, not a contained control.
    void addConstituent(QWidget& w);
    void sizeChanged() override;
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QList<const QWidget*> constituents_;
    std::int16_t borderStyle_ = 0;
    PicturePtr picture_;
};

// Loads an instance: with a stored set, UserControl_ReadProperties (an error there passes to the caller
// and the instance is not placed); without one, UserControl_InitProperties. Then places it at `where`
// inside its parent and runs UserControl_Resize. UserControl_Show runs when Qt shows the instance.
void loadInstance(UserControl& control, const PropertyBag* stored, const TwipsRect& where);

} // namespace qv
