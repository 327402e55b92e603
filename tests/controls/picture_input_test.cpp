// Slot pictures that are cut short or lie about themselves: loading one raises the host's file
// error, never crashes, never shows rows that are not in the file, and never reserves memory for
// the size a header merely claims.
#include "controls/host.h"
#include "scratch_dir.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

namespace {

// The most virtual memory this process has had mapped so far, in bytes (Linux).
long long peak_virtual_memory() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmPeak:", 0) == 0)
            return std::stoll(line.substr(7)) * 1024;
    return -1;
}

// A real 64 x 48 BMP of 24 bits, as Qt writes it.
QByteArray good_bmp() {
    QImage image(64, 48, QImage::Format_RGB888);
    image.fill(QColor(10, 200, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// Header fields of a BMP, each a little-endian 32-bit value at its offset.
constexpr int width_at = 18;
constexpr int height_at = 22;
constexpr int compression_at = 30;

// A header field of a BMP and the value to set it to.
struct Field {
    int at;
    qint32 value;
};

// The good BMP with these header fields set.
template <class... F> QByteArray patched(const F&... fields) {
    QByteArray b = good_bmp();
    for (const Field& f : {fields...})
        for (int i = 0; i < 4; ++i)
            b[f.at + i] = static_cast<char>((static_cast<quint32>(f.value) >> (8 * i)) & 0xFF);
    return b;
}

// A real 8 x 8 PNG whose header claims `width` x `height`, its checksum mended so that only the
// size lies.
QByteArray png_claiming(quint32 width, quint32 height) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray b;
    QBuffer buffer(&b);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The IHDR chunk: length at 8, type at 12, width at 16, height at 20, CRC over type and data at 29.
    for (int i = 0; i < 4; ++i) {
        b[16 + i] = static_cast<char>(width >> (24 - 8 * i));
        b[20 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    quint32 crc = 0xFFFFFFFF;
    for (int at = 12; at < 29; ++at) {
        crc ^= static_cast<quint8>(b[at]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    crc = ~crc;
    for (int i = 0; i < 4; ++i)
        b[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    return b;
}

struct PictureCase {
    const char* name;
    std::function<QByteArray()> bytes;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

const PictureCase picture_cases[] = {
    {"CutInTheHeader", [] { return good_bmp().left(30); }},
    {"CutAfterTheHeader", [] { return good_bmp().left(60); }},
    {"CutInThePixels", [] { return good_bmp().left(good_bmp().size() / 2); }},
    {"CutByOneByte", [] { return good_bmp().chopped(1); }},
    {"EnormousWidthAndHeight", [] { return patched(Field(width_at, 100000), Field(height_at, 100000)); }},
    {"WidthOverTheSideLimit", [] { return patched(Field(width_at, 16385)); }},
    {"HeightOverTheSideLimit", [] { return patched(Field(height_at, 16385)); }},
    {"TooManyPixelsWithinTheSideLimit", [] { return patched(Field(width_at, 16384), Field(height_at, 16384)); }},
    {"EnormousTopDownHeight", [] { return patched(Field(height_at, -100000)); }},
    {"ZeroWidth", [] { return patched(Field(width_at, 0)); }},
    {"UnknownCompression", [] { return patched(Field(compression_at, 77)); }},
    {"PixelsOnly", [] { return good_bmp().mid(54); }},
    {"PngClaimingAnEnormousSize", [] { return png_claiming(100000, 100000); }},
};

class PictureInputs : public testing::TestWithParam<PictureCase> {};

TEST_P(PictureInputs, FileErrorAndNoHugeAllocation) {
    qvtest::ScratchDir dir;
    const std::filesystem::path file = dir / "Slot1.bmp";
    const QByteArray bytes = GetParam().bytes();
    qvtest::write_file(file, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));

    const long long peak_before = peak_virtual_memory();
    std::optional<qv::HostError::Kind> error;
    try {
        (void)qv::LoadPicture(QString::fromStdString(file.string()));
    } catch (const qv::HostError& e) {
        error = e.kind();
    }
    EXPECT_EQ(error, qv::HostError::Kind::FileError);
    // 256 MB is far below what any of the claimed sizes would take, and far above a 64 x 48 picture.
    EXPECT_LT(peak_virtual_memory() - peak_before, 256LL << 20);
}

INSTANTIATE_TEST_SUITE_P(Picture, PictureInputs, testing::ValuesIn(picture_cases),
                         [](const testing::TestParamInfo<PictureCase>& i) { return i.param.name; });

// BMPs of every depth Qt writes, with and without row padding: whole they load at their size, one
// byte short they are damaged.
struct WholeCase {
    const char* name;
    QSize size;
    QImage::Format format;
};

void PrintTo(const WholeCase& c, std::ostream* os) { *os << c.name; }

class WholePictures : public testing::TestWithParam<WholeCase> {};

TEST_P(WholePictures, LoadWholeAndAreRefusedOneByteShort) {
    const WholeCase& c = GetParam();
    QImage image(c.size, c.format);
    if (image.depth() <= 8) // an indexed picture needs its colour table
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    image.fill(1);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "BMP"));

    qvtest::ScratchDir dir;
    const std::filesystem::path file = dir / "Slot1.bmp";
    const QString path = QString::fromStdString(file.string());
    qvtest::write_file(file, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    const qv::PicturePtr picture = qv::LoadPicture(path);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->image.size(), c.size);

    std::filesystem::resize_file(file, static_cast<std::uintmax_t>(bytes.size() - 1));
    EXPECT_THROW((void)qv::LoadPicture(path), qv::HostError);
}

INSTANTIATE_TEST_SUITE_P(Picture, WholePictures,
                         testing::Values(WholeCase{"Rgb24", {64, 48}, QImage::Format_RGB888},
                                         WholeCase{"Rgb24Padded", {63, 5}, QImage::Format_RGB888},
                                         WholeCase{"Argb32", {7, 3}, QImage::Format_ARGB32},
                                         WholeCase{"Indexed8", {13, 4}, QImage::Format_Indexed8},
                                         WholeCase{"Mono", {17, 9}, QImage::Format_Mono}),
                         [](const testing::TestParamInfo<WholeCase>& i) { return i.param.name; });

// No limit of our own: a valid picture wider than 16384 pixels and of more than 4096 x 4096 in
// all loads, as long as Qt's reader takes it.
TEST(Picture, ALargeValidPictureLoads) {
    QImage image(20000, 1000, QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    image.fill(1);
    qvtest::ScratchDir dir;
    const QString path = QString::fromStdString((dir / "Slot1.bmp").string());
    ASSERT_TRUE(image.save(path, "BMP"));
    const qv::PicturePtr picture = qv::LoadPicture(path);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->image.size(), QSize(20000, 1000));
}

} // namespace
