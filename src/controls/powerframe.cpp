/*
 * Draws a captioned frame: a body picture box holds the caption label, and a strip picture box
 * with its own bold label sits along the top. setstyle is the painter. It stores the style, clears
 * the body's lines and draws border lines whose coordinates are fixed twips or offsets from the
 * control's width and the body's height. Resize, Show, Picture and DrawStyle all run it again. The
 * stored set is read into the constituents; loadInstance's resize then sizes the body and paints
 * the border.
 */
#include "controls/powerframe.h"

#include <algorithm>
#include <array>
#include <limits>

namespace qv {

namespace {

constexpr OleColor kGrey = 0x00808080;
constexpr OleColor kWhite = 0x00FFFFFF;
constexpr OleColor kBlack = 0x00000000;
constexpr OleColor kLightGrey = 0x00C0C0C0;
constexpr OleColor kBlue = 0x00FF0000;

// One coordinate of a border line: a fixed value, or the control's width W or the body's height H
// plus an offset.
struct Coord {
    enum class From { Fixed, W, H } from;
    float offset;
};

struct BorderLine {
    Coord x1, y1, x2, y2;
};

constexpr Coord fixed(float v) { return {Coord::From::Fixed, v}; }
constexpr Coord w(float v) { return {Coord::From::W, v}; }
constexpr Coord h(float v) { return {Coord::From::H, v}; }

// The eight lines of the etched border; the single-line styles draw lines 1, 3, 6 and 8 of them.
constexpr std::array<BorderLine, 8> kEtchedLines{{
    {fixed(0), fixed(100), fixed(0), h(-20)},    // left, outer
    {fixed(10), fixed(110), fixed(10), h(-20)},  // left, inner
    {fixed(0), fixed(100), w(-20), fixed(100)},  // top, outer
    {fixed(10), fixed(120), w(-20), fixed(120)}, // top, inner
    {w(-40), fixed(100), w(-40), h(-40)},        // right, inner
    {w(-30), fixed(110), w(-30), h(-20)},        // right, outer
    {fixed(0), h(-40), w(-30), h(-40)},          // bottom, inner
    {fixed(0), h(-30), w(-30), h(-30)},          // bottom, outer
}};
constexpr std::array<OleColor, 8> kEtchedColors{kGrey, kWhite, kGrey, kWhite, kGrey, kWhite, kGrey, kWhite};

// These are the indices of the four lines marked outer, so the single-line styles reuse the etched
// geometry. For style 2 (raised), row 1 of kSingleColors makes left and top white and right and
// bottom grey.
constexpr std::array<int, 4> kSingleLines{0, 2, 5, 7}; // left, top, right, bottom
// Colours of left, top, right and bottom for styles 1 to 4.
constexpr std::array<std::array<OleColor, 4>, 4> kSingleColors{{
    {kGrey, kGrey, kWhite, kWhite},                   // sunken
    {kWhite, kWhite, kGrey, kGrey},                   // raised
    {kBlack, kBlack, kBlack, kBlack},                 // black
    {kLightGrey, kLightGrey, kLightGrey, kLightGrey}, // lightgrey
}};

// Property names, used as stored-set keys and in PropertyChanged.
const QString kCaption = QStringLiteral("Caption");
const QString kFont = QStringLiteral("Font");
const QString kForeColor = QStringLiteral("ForeColor");
const QString kDrawStyle = QStringLiteral("DrawStyle");
const QString kSetstyle = QStringLiteral("setstyle");
const QString kBackColor = QStringLiteral("BackColor");
const QString kSpecialheight = QStringLiteral("Specialheight");
const QString kSCaption = QStringLiteral("SCaption");
const QString kSpecialWidth = QStringLiteral("SpecialWidth");
const QString kPicture = QStringLiteral("Picture");
const QString kEnabled = QStringLiteral("Enabled");

// Design-time captions of lbl and lbls, and the defaults of their stored keys.
const QString kDesignCaption = QStringLiteral("Powerframe");
const QString kDesignSCaption = QStringLiteral("Special label");

} // namespace

// Only pct and pcts are direct children and marked as constituents. The labels sit inside them, so
// the labels' twips are within their box. Any other child of the frame is a contained control. The
// body starts 480 twips down, below the strip.
Powerframe::Powerframe(QWidget* parent)
    : UserControl(parent), pct_(new PictureBox(this)), lbl_(new Label(pct_)), pcts_(new PictureBox(this)),
      lbls_(new Label(pcts_)) {
    setObjectName(QStringLiteral("Powerframe"));
    pct_->setObjectName(QStringLiteral("pct"));
    lbl_->setObjectName(QStringLiteral("lbl"));
    pcts_->setObjectName(QStringLiteral("pcts"));
    lbls_->setObjectName(QStringLiteral("lbls"));
    addConstituent(*pct_);
    addConstituent(*pcts_);

    setTwipsGeometry(*this, {0, 0, 4800, 3600});
    setTwipsGeometry(*pct_, {0, 480, 1455, 1575});
    setTwipsGeometry(*lbl_, {120, 0, 840, 195});
    lbl_->Caption(kDesignCaption);
    lbl_->AutoSize(true);
    setTwipsGeometry(*pcts_, {0, 0, 1215, 255});
    setTwipsGeometry(*lbls_, {0, 0, 1110, 195});
    lbls_->Caption(kDesignSCaption);
    lbls_->ForeColor(0x00C00000);
    // lbls gets a font of weight 700; the other fields keep qv::Font's defaults.
    qv::Font bold;
    bold.Weight = 700;
    lbls_->Font(makeFont(bold));
    lbls_->AutoSize(true);
    // Tab order runs body, caption, strip, strip label.
    setTabOrder(pct_, lbl_);
    setTabOrder(lbl_, pcts_);
    setTabOrder(pcts_, lbls_);
}

QString Powerframe::Caption() const { return lbl_->Caption(); }

void Powerframe::Caption(const QString& New_Caption) {
    lbl_->Caption(New_Caption);
    emit PropertyChanged(kCaption);
    // An empty caption hides the caption label, and a non-empty caption shows it.
    lbl_->Visible(!New_Caption.isEmpty());
}

FontPtr Powerframe::Font() const { return lbl_->Font(); }

void Powerframe::Font(FontPtr New_Font) {
    lbl_->Font(std::move(New_Font));
    emit PropertyChanged(kFont);
}

OleColor Powerframe::ForeColor() const { return lbl_->ForeColor(); }

void Powerframe::ForeColor(OleColor New_ForeColor) {
    lbl_->ForeColor(New_ForeColor);
    emit PropertyChanged(kForeColor);
}

std::int32_t Powerframe::hdc() const { return pct_->hdc(); }

std::int32_t Powerframe::DrawStyle() const { return pct_->DrawStyle(); }

void Powerframe::DrawStyle(std::int32_t New_DrawStyle) {
    // If the conversion or the body refuses the value, the exception leaves before PropertyChanged
    // and the repaint.
    pct_->DrawStyle(toInteger(New_DrawStyle));
    emit PropertyChanged(kDrawStyle);
    // Repainting through setstyle also reports setstyle and sets m_setstyle to m_laststyle.
    setstyle(m_laststyle);
}

std::int32_t Powerframe::setstyle() const { return m_setstyle; }

void Powerframe::setstyle(std::int32_t New_setstyle) {
    m_setstyle = New_setstyle;
    emit PropertyChanged(kSetstyle);
    // Clearing first makes each call redraw the border from scratch instead of adding to earlier
    // lines.
    pct_->Cls();
    // As unsigned, a negative style becomes huge, so one bound test covers both ends. For example,
    // -1 becomes 4294967295, fails style <= 4, and only clears the body.
    const auto style = static_cast<std::uint32_t>(New_setstyle);
    if (style <= 4) {
        // This recolours the caption text, and no other style sets it back; a later ForeColor read
        // returns this colour.
        if (style == lightgrey) {
            lbl_->ForeColor(kBlue);
        }
        // W and H are read anew for every coordinate, as the lines are drawn.
        const auto at = [this](Coord c) {
            switch (c.from) {
            case Coord::From::W: return Width() + c.offset;
            case Coord::From::H: return pct_->Height() + c.offset;
            case Coord::From::Fixed: break;
            }
            return c.offset;
        };
        // The named locals fix the order x1, y1, x2, y2 of the reads, which argument evaluation
        // would leave unspecified.
        const auto draw = [&](const BorderLine& l, OleColor colour) {
            const float x1 = at(l.x1);
            const float y1 = at(l.y1);
            const float x2 = at(l.x2);
            const float y2 = at(l.y2);
            pct_->Line(x1, y1, x2, y2, colour);
        };
        if (style == etched) {
            for (std::size_t i = 0; i < kEtchedLines.size(); ++i) {
                draw(kEtchedLines[i], kEtchedColors[i]);
            }
        } else {
            for (std::size_t i = 0; i < kSingleLines.size(); ++i) {
                // The row is style - 1 because style 0 is etched; entry i colours the side of
                // kSingleLines[i].
                draw(kEtchedLines[kSingleLines[i]], kSingleColors[style - 1][i]);
            }
        }
    }
    // Refresh runs for every style, so an out-of-range style still shows the cleared body. For the
    // clamp below, 70000 is kept as 32767.
    pct_->Refresh();
    // A style beyond 16 bits is kept at the nearest 16-bit value, which draws no border either, so that a
    // later DrawStyle write repaints the same (empty) border instead of raising or picking another style.
    m_laststyle = static_cast<std::int16_t>(std::clamp<std::int32_t>(
        New_setstyle, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

OleColor Powerframe::BackColor() const { return pct_->BackColor(); }

void Powerframe::BackColor(OleColor New_BackColor) {
    pct_->BackColor(New_BackColor);
    emit PropertyChanged(kBackColor);
}

std::int16_t Powerframe::Specialheight() const { return toInteger(pct_->Top()); }

void Powerframe::Specialheight(std::int16_t New_Specialheight) {
    // Only moves the body; its height follows the new top at the next UserControl_Resize.
    pct_->Top(static_cast<float>(New_Specialheight));
    emit PropertyChanged(kSpecialheight);
}

QString Powerframe::SCaption() const { return lbls_->Caption(); }

void Powerframe::SCaption(const QString& New_SCaption) {
    lbls_->Caption(New_SCaption);
    emit PropertyChanged(kSCaption);
    // The strip shows exactly when SCaption is not empty, overriding what UserControl_Show chose
    // from UserMode.
    pcts_->Visible(!New_SCaption.isEmpty());
}

float Powerframe::SpecialWidth() const { return pcts_->Left(); }

void Powerframe::SpecialWidth(float New_SpecialWidth) {
    // The strip's left position in twips.
    pcts_->Left(New_SpecialWidth);
    emit PropertyChanged(kSpecialWidth);
}

PicturePtr Powerframe::Picture() const { return pct_->Picture(); }

void Powerframe::Picture(PicturePtr New_Picture) {
    pct_->Picture(std::move(New_Picture));
    emit PropertyChanged(kPicture);
    // The repaint through setstyle also emits PropertyChanged for setstyle.
    setstyle(m_setstyle);
}

// If reading the frame's own state fails, false is both pushed and returned. The push happens on
// each read, so a write through Enabled(bool) reaches the contained controls only at the next
// read.
bool Powerframe::Enabled() {
    // This read never fails: a step that fails is left out and the read goes on.
    bool enabled = false;
    try {
        enabled = userEnabled();
    } catch (...) {
    }
    try {
        const ContainedControls controls = containedControls();
        const int count = controls.Count();
        for (int i = 0; i < count; ++i) {
            try {
                setEnabledOf(controls.Item(i), enabled);
            } catch (...) {
            }
        }
    } catch (...) {
    }
    return enabled;
}

void Powerframe::Enabled(bool New_Enabled) {
    setUserEnabled(New_Enabled);
    emit PropertyChanged(kEnabled);
}

void Powerframe::setEnabledProperty(bool value) { Enabled(value); }

// For example, Height 3600 with the body's top at 480 gives the body 3120 twips, and Height 300
// gives it 0. The body spans the full width, and the border is repainted because its lines use
// both values.
void Powerframe::UserControl_Resize() {
    const float top = pct_->Top();
    const float height = Height();
    // A control lower than the body's top leaves the body with no height rather than a negative one.
    pct_->Height(std::max(0.0f, height - top));
    pct_->Width(Width());
    setstyle(m_setstyle);
}

// Only stores the style; the border is drawn when loadInstance's resize calls setstyle.
void Powerframe::UserControl_InitProperties() { m_setstyle = etched; }

// Order matters: the body's top and m_setstyle are set before Picture, whose repaint then draws
// the stored style at that top. A failing conversion leaves the keys after it unread.
void Powerframe::UserControl_ReadProperties(const PropertyBag& PropBag) {
    lbl_->Caption(toText(PropBag.ReadProperty(kCaption, kDesignCaption)));
    lbl_->Font(toFont(PropBag.ReadProperty(kFont, Ambient().Font)));
    lbl_->ForeColor(toColor(PropBag.ReadProperty(kForeColor, colorValue(kButtonText))));
    // Written to the body directly, without the public write's report and repaint.
    pct_->DrawStyle(toInteger(PropBag.ReadProperty(kDrawStyle, std::int16_t{0})));
    m_setstyle = toLong(PropBag.ReadProperty(kSetstyle, std::int16_t{0}));
    pct_->BackColor(toColor(PropBag.ReadProperty(kBackColor, colorValue(kButtonFace))));
    pct_->Top(toSingle(PropBag.ReadProperty(kSpecialheight, std::int16_t{0})));
    lbls_->Caption(toText(PropBag.ReadProperty(kSCaption, kDesignSCaption)));
    pcts_->Left(toSingle(PropBag.ReadProperty(kSpecialWidth, std::int16_t{0})));
    Picture(toPicture(PropBag.ReadProperty(kPicture, PicturePtr{})));
    setUserEnabled(toBoolean(PropBag.ReadProperty(kEnabled, Empty)));
}

// Paints first, then sets visibility: the strip shows only outside user mode and only with a
// non-empty SCaption. The closing resize paints the border again at the body's current size.
void Powerframe::UserControl_Show() {
    setstyle(m_setstyle);
    pcts_->Visible(!Ambient().UserMode);
    lbl_->Visible(!Caption().isEmpty());
    if (SCaption().isEmpty()) {
        pcts_->Visible(false);
    }
    UserControl_Resize();
}

// Each value goes under the key its read uses, taken straight from the constituents, m_setstyle
// and the base.
void Powerframe::UserControl_WriteProperties(PropertyBag& PropBag) {
    PropBag.WriteProperty(kCaption, lbl_->Caption(), kDesignCaption);
    PropBag.WriteProperty(kFont, lbl_->Font(), Ambient().Font);
    PropBag.WriteProperty(kForeColor, colorValue(lbl_->ForeColor()), colorValue(kButtonText));
    PropBag.WriteProperty(kDrawStyle, pct_->DrawStyle(), std::int16_t{0});
    PropBag.WriteProperty(kSetstyle, m_setstyle, std::int16_t{0});
    PropBag.WriteProperty(kBackColor, colorValue(pct_->BackColor()), colorValue(kButtonFace));
    PropBag.WriteProperty(kSpecialheight, pct_->Top(), QString());
    PropBag.WriteProperty(kSCaption, lbls_->Caption(), kDesignSCaption);
    PropBag.WriteProperty(kSpecialWidth, pcts_->Left(), std::int16_t{0});
    PropBag.WriteProperty(kPicture, Picture(), PicturePtr{});
    PropBag.WriteProperty(kEnabled, userEnabled(), Empty);
}

} // namespace qv
