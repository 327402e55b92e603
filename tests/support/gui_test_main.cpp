// Main for the tests that need a QApplication. They run on Qt's offscreen platform, so
// they pass with no display, and with a runtime folder of their own so Qt stays quiet.
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::filesystem::path runtime =
        std::filesystem::temp_directory_path() / ("qv-xdg-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::remove_all(runtime, ec);
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.string()));

    testing::InitGoogleTest(&argc, argv);
    int rc = 0;
    {
        QApplication app(argc, argv);
        rc = RUN_ALL_TESTS();
    }
    std::filesystem::remove_all(runtime, ec);
    return rc;
}
