// Slot pictures that are cut short or lie about themselves: loading one raises the host's file
// error or gives a picture of the size it really has, never crashes, and never reserves memory
// for the size a header merely claims.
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

// The good BMP with these header fields set.
QByteArray patched(std::initializer_list<std::pair<int, qint32>> fields) {
    QByteArray b = good_bmp();
    for (const auto& [at, value] : fields)
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<char>((static_cast<quint32>(value) >> (8 * i)) & 0xFF);
    return b;
}

struct PictureCase {
    const char* name;
    std::function<QByteArray()> bytes;
    bool may_load; // a picture of the real 64 x 48 may come back; otherwise a file error must
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

const PictureCase picture_cases[] = {
    {"CutInTheHeader", [] { return good_bmp().left(30); }, false},
    // Qt decodes the rows that are there of a BMP whose pixels are cut short.
    {"CutAfterTheHeader", [] { return good_bmp().left(60); }, true},
    {"CutInThePixels", [] { return good_bmp().left(good_bmp().size() / 2); }, true},
    {"CutByOneByte", [] { return good_bmp().chopped(1); }, true},
    {"EnormousWidthAndHeight", [] { return patched({{width_at, 100000}, {height_at, 100000}}); }, false},
    {"WidthOverTheSideLimit", [] { return patched({{width_at, 16385}}); }, false},
    {"HeightOverTheSideLimit", [] { return patched({{height_at, 16385}}); }, false},
    {"TooManyPixelsWithinTheSideLimit", [] { return patched({{width_at, 16384}, {height_at, 16384}}); }, false},
    {"EnormousTopDownHeight", [] { return patched({{height_at, -100000}}); }, false},
    {"ZeroWidth", [] { return patched({{width_at, 0}}); }, false},
    {"UnknownCompression", [] { return patched({{compression_at, 77}}); }, false},
    {"PixelsOnly", [] { return good_bmp().mid(54); }, false},
};

class PictureInputs : public testing::TestWithParam<PictureCase> {};

TEST_P(PictureInputs, FileErrorOrTheRealPictureAndNoHugeAllocation) {
    qvtest::ScratchDir dir;
    const std::filesystem::path file = dir / "Slot1.bmp";
    const QByteArray bytes = GetParam().bytes();
    qvtest::write_file(file, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));

    const long long peak_before = peak_virtual_memory();
    std::optional<qv::HostError::Kind> error;
    qv::PicturePtr picture;
    try {
        picture = qv::LoadPicture(QString::fromStdString(file.string()));
    } catch (const qv::HostError& e) {
        error = e.kind();
    }
    // 256 MB is far below what any of the claimed sizes would take, and far above a 64 x 48 picture.
    EXPECT_LT(peak_virtual_memory() - peak_before, 256LL << 20);

    if (error) {
        EXPECT_EQ(*error, qv::HostError::Kind::FileError);
    } else {
        EXPECT_TRUE(GetParam().may_load) << "a damaged picture loaded";
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->image.size(), QSize(64, 48));
    }
}

INSTANTIATE_TEST_SUITE_P(Picture, PictureInputs, testing::ValuesIn(picture_cases),
                         [](const testing::TestParamInfo<PictureCase>& i) { return i.param.name; });

TEST(PictureInputs, TheUncutPictureLoads) {
    qvtest::ScratchDir dir;
    const QByteArray bytes = good_bmp();
    qvtest::write_file(dir / "Slot1.bmp", std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    const qv::PicturePtr picture = qv::LoadPicture(QString::fromStdString((dir / "Slot1.bmp").string()));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->image.size(), QSize(64, 48));
}

} // namespace
