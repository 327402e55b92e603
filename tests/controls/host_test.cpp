// The host layer: twips, colours, picture boxes, loading pictures, the message box seam, contained
// controls and instance life.
#include "controls/hostcontrols.h"
#include "scratch_dir.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QLineEdit>
#include <QPalette>
#include <gtest/gtest.h>

#include <string>

namespace {

using qv::HostError;

// The expectations fix 15 twips to a pixel, rounded to nearest: 120.5 gives 8, 10.5 gives 0.7 and
// so 1, 975 gives 65, and 1095 gives 73.
TEST(Twips, KeepsSingleFloatsAndMapsToPixels) {
    QWidget parent;
    QWidget child(&parent);
    qv::setTwipsGeometry(child, {120.5f, 10.5f, 975, 1095});
    const qv::TwipsRect r = qv::twipsGeometry(child);
    // The twips read back are the exact floats that were set; from 8 pixels alone 120.5 could not
    // be recovered, since 8 × 15 is 120.
    EXPECT_EQ(r.Left, 120.5f);
    EXPECT_EQ(r.Top, 10.5f);
    EXPECT_EQ(child.geometry(), QRect(8, 1, 65, 73));
    // 540 twips are 0.375 inch, or 952.5 hundredths of a millimetre, which is expected as 953;
    // 7695 twips give 13573.1, expected as 13573.
    EXPECT_EQ(qv::twipsToHimetric(540), 953);
    EXPECT_EQ(qv::twipsToHimetric(7695), 13573);
}

TEST(Colours, ResolveRgbAndSystemColours) {
    // The low byte of the value is red and the third byte blue, so 0x00FF0000 is pure blue.
    EXPECT_EQ(qv::resolveColor(0x00FF0000), QColor(0, 0, 255));
    EXPECT_EQ(qv::resolveColor(0x00C00000), QColor(0, 0, 0xC0));
    EXPECT_EQ(qv::resolveColor(0x00808080), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(qv::resolveColor(qv::kButtonFace), QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(qv::resolveColor(qv::kButtonText), QApplication::palette().color(QPalette::ButtonText));
}

TEST(PictureBox, RefusesDrawStylesOutsideZeroToSix) {
    qv::PictureBox box;
    // 6 is the top of the accepted range and is kept; the refused values that follow must leave it
    // in place, as the final check confirms.
    box.DrawStyle(6);
    for (const std::int16_t refused : {std::int16_t{7}, std::int16_t{-1}}) {
        try {
            box.DrawStyle(refused);
            FAIL() << refused;
        } catch (const HostError& e) {
            EXPECT_EQ(e.kind(), HostError::Kind::InvalidValue);
        }
    }
    EXPECT_EQ(box.DrawStyle(), 6);
}

// Which pixels of row 5 a horizontal line across a 40-pixel box sets, in a pattern.
QString rowPattern(std::int16_t drawStyle) {
    qv::PictureBox box;
    // At 15 twips a pixel, 600 × 150 twips is a 40 × 10 pixel box, and a line at 75 twips lies on
    // pixel row 5.
    qv::setTwipsGeometry(box, {0, 0, 600, 150});
    box.BackColor(0x00FFFFFF);
    box.DrawStyle(drawStyle);
    box.Line(0, 75, 600, 75, 0x00000000);
    box.Refresh();
    const QImage image = box.grab().toImage();
    QString row;
    for (int x = 0; x < 40; ++x) {
        // Only exactly black pixels count as set, so anti-aliased grey edges read as unset.
        row += image.pixelColor(x, 5) == Qt::black ? QLatin1Char('#') : QLatin1Char('.');
    }
    return row;
}

TEST(PictureBox, RendersKeptLinesInTheirPattern) {
    const QString solid = rowPattern(0);
    // Only the first 39 pixels have to be set; the 40th, where the line ends at the box's right
    // edge, is left unchecked.
    EXPECT_EQ(solid.left(39), QString(39, QLatin1Char('#')));
    // Style 6 is expected to draw like the solid style 0, and style 5 to draw nothing; styles 1 to
    // 4 must each mix set and unset pixels and differ from one another.
    EXPECT_EQ(rowPattern(6), solid);
    EXPECT_EQ(rowPattern(5), QString(40, QLatin1Char('.')));
    QStringList patterns;
    for (std::int16_t s = 1; s <= 4; ++s) {
        const QString p = rowPattern(s);
        EXPECT_TRUE(p.contains(QLatin1Char('#')) && p.contains(QLatin1Char('.'))) << s << p.toStdString();
        EXPECT_FALSE(patterns.contains(p)) << "pattern " << s << " is like another";
        patterns << p;
    }
}

TEST(PictureBox, ClearErasesLinesAndKeepsThePicture) {
    qv::PictureBox box;
    const auto picture = std::make_shared<const qv::Picture>();
    box.Picture(picture);
    box.Line(1, 2, 3, 4, 0x00FF);
    // Cls is expected to drop the kept line segments, keep the assigned picture and leave a
    // nonzero device-context handle.
    box.Cls();
    EXPECT_TRUE(box.segments().empty());
    EXPECT_EQ(box.Picture(), picture);
    EXPECT_NE(box.hdc(), 0);
}

TEST(Image, StretchesItsPictureToItsSize) {
    QImage source(2, 2, QImage::Format_RGB32);
    source.setPixelColor(0, 0, Qt::red);
    source.setPixelColor(1, 0, Qt::green);
    source.setPixelColor(0, 1, Qt::blue);
    source.setPixelColor(1, 1, Qt::yellow);
    qv::Image image;
    // 960 twips is 64 pixels, so the 2 × 2 source is stretched to 64 × 64; each corner, checked
    // one pixel in from the edges, keeps its source colour.
    qv::setTwipsGeometry(image, {0, 0, 960, 960});
    image.Picture(std::make_shared<const qv::Picture>(qv::Picture{source}));
    const QImage shown = image.grab().toImage();
    ASSERT_EQ(shown.size(), QSize(64, 64));
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(62, 1), QColor(Qt::green));
    EXPECT_EQ(shown.pixelColor(1, 62), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(62, 62), QColor(Qt::yellow));
}

class LoadPictureTest : public testing::Test {
protected:
    qvtest::ScratchDir dir;
    QString path(const char* name) const { return QString::fromStdString((dir / name).string()); }
    void write(const char* name, const QByteArray& bytes) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

// The 54-byte header of an uncompressed 24-bit BMP that claims width x height pixels.
QByteArray bmpHeader(qint32 width, qint32 height) {
    QByteArray h(54, '\0');
    // Writes v as little-endian bytes starting at the given offset, the byte order of BMP header
    // fields.
    const auto put = [&h](int at, quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            h[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    };
    h[0] = 'B';
    h[1] = 'M';
    // A file size of 54 and a pixel offset of 54 say nothing follows the header; 40 is the info
    // header's size, followed by width, height, one plane and 24 bits a pixel, with compression
    // left at 0.
    put(2, 54, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<quint32>(width), 4);
    put(22, static_cast<quint32>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    return h;
}

TEST_F(LoadPictureTest, ReadsABmp) {
    QImage image(128, 96, QImage::Format_RGB32);
    image.fill(QColor(81, 41, 31));
    ASSERT_TRUE(image.save(path("Slot1.bmp"), "BMP"));
    const qv::PicturePtr picture = qv::LoadPicture(path("Slot1.bmp"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->image.size(), QSize(128, 96));
    EXPECT_EQ(picture->image.pixelColor(5, 5), QColor(81, 41, 31));
}

TEST_F(LoadPictureTest, MissingDamagedOrHugeFilesRaiseAFileError) {
    write("text.bmp", "not a picture at all");
    write("short.bmp", bmpHeader(64, 64)); // no pixels behind the header
    // A claimed 100000 × 100000 picture with only 64 bytes behind its header must be refused as a
    // file error rather than loaded.
    write("huge.bmp", bmpHeader(100000, 100000) + QByteArray(64, '\0'));
    write("empty.bmp", QByteArray());
    for (const char* name : {"missing.bmp", "text.bmp", "short.bmp", "huge.bmp", "empty.bmp"}) {
        try {
            (void)qv::LoadPicture(path(name));
            ADD_FAILURE() << name << " loaded";
        } catch (const HostError& e) {
            EXPECT_EQ(e.kind(), HostError::Kind::FileError) << name;
        }
    }
}

TEST(MessageBox, GoesThroughTheReplacedHandler) {
    QStringList shown;
    const qv::MessageBoxHandler previous = qv::setMessageBoxHandler([&](const QString& t) { shown << t; });
    qv::MsgBox(QStringLiteral("Thanks! Plz restart the program now!"));
    // The previous handler is put back before any check, because the installed lambda refers to
    // the local list and must not outlive it.
    qv::setMessageBoxHandler(previous);
    EXPECT_EQ(shown, QStringList{QStringLiteral("Thanks! Plz restart the program now!")});
}

// A user control that records the host's calls.
class Recorder : public qv::UserControl {
public:
    using UserControl::UserControl;
    QStringList calls;
    void UserControl_InitProperties() override { calls << QStringLiteral("Init"); }
    void UserControl_ReadProperties(const qv::PropertyBag&) override { calls << QStringLiteral("Read"); }
    void UserControl_Resize() override { calls << QStringLiteral("Resize") + QString::number(Width()); }
    void UserControl_Show() override { calls << QStringLiteral("Show"); }
    void UserControl_WriteProperties(qv::PropertyBag&) override { calls << QStringLiteral("Write"); }
};

TEST(InstanceLife, LoadsRestoresOrInitialisesThenResizesThenShows) {
    QWidget window;
    Recorder restored(&window);
    Recorder created(&window);
    // 953 is the himetric value of 540 twips, so the stored extent matches the width the host
    // gives.
    const qv::PropertyBag stored{{QStringLiteral("_ExtentX"), std::int32_t{953}}};
    qv::loadInstance(restored, &stored, {0, 0, 540, 540});
    qv::loadInstance(created, nullptr, {0, 0, 300, 300});
    // The expected order is Read for a control given a bag, or Init for one given none, then
    // Resize at the given width, and Show last.
    window.show();
    EXPECT_EQ(restored.calls, QStringList({"Read", "Resize540", "Show"}));
    EXPECT_EQ(created.calls, QStringList({"Init", "Resize300", "Show"}));
}

TEST(InstanceLife, SizeWritesResizeOnlyWhenTheSizeChanges) {
    Recorder c;
    qv::loadInstance(c, nullptr, {0, 0, 300, 200});
    c.calls.clear();
    // Writing the size the control already has must not call Resize; a changed width calls it once
    // with the fractional value, and a negative height throws.
    c.Width(300);
    c.Height(200);
    EXPECT_TRUE(c.calls.isEmpty());
    c.Width(310.5f);
    EXPECT_EQ(c.calls, QStringList{"Resize310.5"});
    EXPECT_THROW(c.Height(-1), HostError);
}

TEST(ContainedControls, ListsPlacedControlsButNotConstituents) {
    Recorder container;
    auto* first = new QLineEdit(&container);
    auto* second = new Recorder(&container);
    // Both children placed in the container are listed in creation order; index 2 is past the end
    // and throws.
    const qv::ContainedControls controls = container.containedControls();
    ASSERT_EQ(controls.Count(), 2);
    EXPECT_EQ(&controls.Item(0), first);
    EXPECT_EQ(&controls.Item(1), second);
    EXPECT_THROW(controls.Item(2), HostError);
    // Only the line edit has an Enabled property, so setting it on the Recorder throws.
    EXPECT_THROW(qv::setEnabledOf(*second, false), HostError) << "it has no Enabled property";
    qv::setEnabledOf(*first, false);
    EXPECT_FALSE(qv::enabledOf(*first));
}

} // namespace
