#include "controls/host.h"

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QMessageBox>
#include <QPalette>
#include <QWidget>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qv {

int twipsToPixels(float twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

float pixelsToTwips(int pixels) { return static_cast<float>(pixels) * kTwipsPerPixel; }

double roundHalfEven(double x) {
    const double down = std::floor(x);
    const double fraction = x - down;
    if (fraction != 0.5) {
        return std::round(x);
    }
    return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

std::int32_t twipsToHimetric(float twips) {
    return static_cast<std::int32_t>(std::floor(static_cast<double>(twips) * 2540.0 / 1440.0 + 0.5));
}

QColor resolveColor(OleColor colour, const QWidget* w) {
    if (colour & 0x80000000u) {
        const QPalette palette = w ? w->palette() : QApplication::palette();
        switch (colour & 0xFFu) {
        case 0x05: return palette.color(QPalette::Base);                     // window background
        case 0x08: return palette.color(QPalette::Text);                     // window text
        case 0x0F: return palette.color(QPalette::Button);                   // button face
        case 0x10: return palette.color(QPalette::Dark);                     // button shadow
        case 0x11: return palette.color(QPalette::Disabled, QPalette::Text); // grey text
        case 0x12: return palette.color(QPalette::ButtonText);               // button text
        case 0x14: return palette.color(QPalette::Light);                    // button highlight
        default: return QColor(Qt::black);
        }
    }
    return QColor(static_cast<int>(colour & 0xFFu), static_cast<int>((colour >> 8) & 0xFFu),
                  static_cast<int>((colour >> 16) & 0xFFu));
}

QFont Font::toQFont() const {
    QFont f;
    // Windows font names that this machine may lack fall back to the sans-serif with Arial's
    // metrics. Qt tries the families in order, so no slow look-up in the font database is needed.
    f.setFamilies({Name, QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(Size);
    f.setWeight(static_cast<QFont::Weight>(std::clamp(Weight, 1, 1000)));
    f.setItalic(Italic);
    f.setUnderline(Underline);
    f.setStrikeOut(Strikethrough);
    return f;
}

const QPixmap& Picture::stretched(QSize size) const {
    if (!stretched_ || stretched_->size() != size)
        stretched_ = QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return *stretched_;
}

FontPtr makeFont(Font attributes) { return std::make_shared<const Font>(std::move(attributes)); }

FontPtr defaultFont() {
    static const FontPtr font = makeFont(Font{});
    return font;
}

namespace {

const char* const kAmbientProperty = "qv_ambient";

// Qt decodes what there is of a BMP whose pixels are cut short and leaves the rows that are missing
// as the memory happened to hold them. Such a file is damaged: every row of uncompressed pixels must
// be there whole, with its padding, since Qt reads rows whole.
bool bmpPixelsCutShort(const QString& path, QSize size) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return true;
    }
    const QByteArray h = file.read(34);
    if (h.size() < 34) {
        return true;
    }
    const auto u32 = [&h](int at) { return qFromLittleEndian<quint32>(h.constData() + at); };
    const quint32 compression = u32(30);
    if (u32(14) < 40 || (compression != 0 && compression != 3)) {
        return false; // an old core header or compressed pixels: their length is the decoder's affair
    }
    const qint64 bits = qFromLittleEndian<quint16>(h.constData() + 28);
    const qint64 stride = (qint64{size.width()} * bits + 31) / 32 * 4;
    return file.size() < qint64{u32(10)} + stride * size.height();
}

// Holds the ambient properties set on a widget; a child object so that it dies with the widget.
class AmbientHolder : public QObject {
public:
    AmbientHolder(QObject* owner, AmbientProperties a) : QObject(owner), ambient(std::move(a)) {
        setObjectName(QString::fromLatin1(kAmbientProperty));
    }
    AmbientProperties ambient;
};

MessageBoxHandler& messageBoxHandler() {
    static MessageBoxHandler handler;
    return handler;
}

} // namespace

PicturePtr LoadPicture(const QString& path) {
    QImageReader reader(path);
    if (!reader.canRead()) {
        throw HostError(HostError::Kind::FileError, "cannot read a picture from " + path.toStdString());
    }
    // Any size that Qt's reader accepts within its allocation limit will do; a header that claims
    // more than that is refused before any pixel is decoded.
    const QSize size = reader.size();
    if (!size.isValid()) {
        throw HostError(HostError::Kind::FileError, "picture size not acceptable in " + path.toStdString());
    }
    QImage image;
    if (reader.format() != "bmp" || !bmpPixelsCutShort(path, size)) {
        image = reader.read();
    }
    if (image.isNull()) {
        throw HostError(HostError::Kind::FileError, "damaged picture " + path.toStdString());
    }
    return std::make_shared<const Picture>(Picture{std::move(image)});
}

void setAmbient(QWidget& container, AmbientProperties ambient) {
    if (!ambient.Font) {
        ambient.Font = defaultFont();
    }
    auto* holder =
        container.findChild<AmbientHolder*>(QString::fromLatin1(kAmbientProperty), Qt::FindDirectChildrenOnly);
    if (holder) {
        holder->ambient = std::move(ambient);
    } else {
        new AmbientHolder(&container, std::move(ambient));
    }
}

AmbientProperties ambientFor(const QWidget& w) {
    for (const QWidget* p = &w; p; p = p->parentWidget()) {
        if (const auto* holder =
                p->findChild<const AmbientHolder*>(QString::fromLatin1(kAmbientProperty), Qt::FindDirectChildrenOnly)) {
            return holder->ambient;
        }
    }
    return AmbientProperties{defaultFont(), true};
}

void MsgBox(const QString& text, QWidget* owner) {
    if (const MessageBoxHandler& handler = messageBoxHandler()) {
        handler(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok, owner);
    box.exec();
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler) {
    return std::exchange(messageBoxHandler(), std::move(handler));
}

} // namespace qv
