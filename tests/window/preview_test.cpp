// Renders the window with the demo game folder to PNG files in the build folder, after the
// start-up and after picking the first slot, so a person can look at it.
#include "window_fixture.h"

#include <QPixmap>
#include <QTest>

namespace {

using qvtest::WindowTest;

TEST_F(WindowTest, RendersTheDemoFolderToPng) {
    std::filesystem::copy(QV_EXAMPLES_DIR, game, std::filesystem::copy_options::recursive);
    auto w = start();
    ASSERT_TRUE(loaded);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    const QString out = QStringLiteral(QV_PREVIEW_DIR);
    const QPixmap startup = w->grab();
    EXPECT_EQ(startup.size(), w->size());
    EXPECT_TRUE(startup.save(out + "/window-startup.png"));
    QTest::mouseClick(w->findChild<QWidget*>("imgsave(0)"), Qt::LeftButton);
    EXPECT_TRUE(w->grab().save(out + "/window-slot1.png"));
}

} // namespace
