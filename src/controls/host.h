#pragma once
// The services of a classic forms runtime that the frame and label controls and the window rely on,
// built on Qt: host errors, twips, 0x00BBGGRR colours, font and picture objects, loading a picture,
// the ambient properties of a container, and the OK-only message box.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

class QWidget;

namespace qv {

// Every error that the host raises. A member that meets one ends at that step and the error goes to
// its caller, as plain C++ exception flow.
class HostError : public std::runtime_error {
public:
    enum class Kind {
        Overflow,     // a number that does not fit its target
        InvalidValue, // a value that a target does not take (also: a property the object does not have)
        TypeMismatch, // a value that does not convert (text where a number is expected, wrong object kind)
        FileError,    // a file that is missing or cannot be read
    };
    HostError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// ---- Units -------------------------------------------------------------------------------------

// 15 twips to a device-independent pixel (1440 twips an inch at 96 dots per inch).
inline constexpr float kTwipsPerPixel = 15.0f;

// A twips position or size mapped to whole pixels, to the nearest.
int twipsToPixels(float twips);
float pixelsToTwips(int pixels);
// To the nearest whole number, a value exactly halfway going to the even one (10.5 gives 10, 11.5 gives 12).
double roundHalfEven(double x);
// A twips measure in HIMETRIC (1/100 mm), to the nearest whole number with a half going up: 540 gives 953.
std::int32_t twipsToHimetric(float twips);

// ---- Colours -----------------------------------------------------------------------------------

// 0x00BBGGRR; with the top bit set, the low byte names a system colour.
using OleColor = std::uint32_t;
inline constexpr OleColor kButtonFace = 0x8000000F;
inline constexpr OleColor kButtonText = 0x80000012;

// The colour to paint with: system colours come from the palette of `w` (the application's when null).
QColor resolveColor(OleColor colour, const QWidget* w = nullptr);

// ---- Font and picture objects ------------------------------------------------------------------

// A font object of the host. Controls share font objects by reference (FontPtr); two objects with the
// same attributes are still two objects, which is what a stored property set compares.
struct Font {
    QString Name = QStringLiteral("MS Sans Serif");
    float Size = 8.25f; // points
    int Weight = 400;   // 400 regular, 700 bold
    std::int16_t Charset = 0;
    bool Italic = false;
    bool Underline = false;
    bool Strikethrough = false;

    // The Qt font to draw with. A family that the machine lacks falls back to the nearest sans-serif
    // (Liberation Sans, which has Arial's metrics).
    QFont toQFont() const;
};
using FontPtr = std::shared_ptr<const Font>;
FontPtr makeFont(Font attributes);

// A picture object of the host; null (a FontPtr or PicturePtr without object) is "no picture".
struct Picture {
    explicit Picture(QImage img = {}) : image(std::move(img)) {}

    QImage image;

    // The image stretched to `size`, smoothly. The last size asked for is kept, so the images that
    // share one picture (the slot grid's placeholder) scale it once, not at every paint.
    const QPixmap& stretched(QSize size) const;

private:
    mutable std::optional<QPixmap> stretched_; // made only on a paint: a pixmap needs the GUI running
};
using PicturePtr = std::shared_ptr<const Picture>;

// Reads a picture from a file: BMP and every other format Qt reads, of any size within Qt's allocation
// limit. A missing, unreadable or damaged file, or one whose header claims more than that limit or more
// pixels than the file holds, raises HostError(FileError) before the pixels are decoded; nothing is
// returned then. The file is opened as it is, without a look at what it is: a named pipe would keep
// the reader waiting for a writer, so the caller looks first (the window, with the file unit's probe).
PicturePtr LoadPicture(const QString& path);

// ---- Ambient properties ------------------------------------------------------------------------

// What a container tells the controls inside it: its font, and whether the program runs (UserMode true)
// or the designer (false).
struct AmbientProperties {
    FontPtr Font;
    bool UserMode = true;
};

// The host's default font object, "MS Sans Serif" 8.25 pt regular: one object for the whole program.
FontPtr defaultFont();

// Sets the ambient properties that `container` and every widget inside it see (the nearest one wins).
// No font stands for defaultFont().
void setAmbient(QWidget& container, AmbientProperties ambient);
// The ambient properties that `w` sees: from itself or its nearest ancestor with a setting, else the
// host's default (defaultFont(), UserMode true).
AmbientProperties ambientFor(const QWidget& w);

// ---- Message box -------------------------------------------------------------------------------

// Shows `text` in a modal box with an OK button only, no icon, and the application's display name as
// its title; returns when it is closed. The box belongs to `owner` and stands centred on it; without
// an owner it stands alone. Goes through the handler below when one is set.
void MsgBox(const QString& text, QWidget* owner = nullptr);

// Replaces the message box (tests, so that none waits on a modal box). Returns the handler it replaced;
// an empty handler restores the real box.
using MessageBoxHandler = std::function<void(const QString& text)>;
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

} // namespace qv
