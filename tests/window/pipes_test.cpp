// A named pipe where the window expects one of the files it reads at start-up or on request:
// it counts as missing and is never opened, so nothing waits for a writer that never comes.
#include "controls/hostcontrols.h"
#include "pipe_watch.h"
#include "window_fixture.h"

#include <functional>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using qvtest::WindowTest;

class PipeTest;

struct PipeCase {
    const char* name;
    const char* pipe; // where the pipe stands, below the test's folder
    std::function<void(PipeTest&)> run;
    std::function<void(PipeTest&)> check;
};

void PrintTo(const PipeCase& c, std::ostream* os) { *os << c.name; }

class PipeTest : public WindowTest, public testing::WithParamInterface<PipeCase> {
public:
    qv::PicturePtr picture(int k) const { return child<qv::Image>(*w, QStringLiteral("imgsave(%1)").arg(k)).Picture(); }

    std::unique_ptr<qv::frmmain> w;
};

const PipeCase cases[] = {
    {"PathDat", "program/Path.dat", [](PipeTest& t) { t.w = t.start(true); },
     [](PipeTest& t) {
         // A first run: the folder prompt comes, and the start ends there.
         EXPECT_FALSE(t.loaded);
         EXPECT_EQ(t.prompts.size(), 1);
     }},
    {"LanguageDat", "program/Language.dat",
     [](PipeTest& t) {
         t.w = t.start();
         t.w->getlang();
     },
     [](PipeTest& t) { EXPECT_EQ(t.w->lang(), "Eng"); }},
    {"SlotPicture", "Quorvath/Run/save/Slot3.bmp",
     [](PipeTest& t) {
         t.put_picture("Slot1.bmp", Qt::red);
         t.put_picture("Slot5.bmp", Qt::blue);
         t.w = t.start();
     },
     [](PipeTest& t) {
         ASSERT_TRUE(t.loaded);
         EXPECT_EQ(t.picture(2), t.picture(1)); // the placeholder stays
         EXPECT_EQ(t.picture(0)->image.pixelColor(0, 0), QColor(Qt::red));
         EXPECT_EQ(t.picture(4)->image.pixelColor(0, 0), QColor(Qt::blue));
     }},
};

TEST_P(PipeTest, APipeCountsAsMissingAndIsNeverOpened) {
#ifdef _WIN32
    GTEST_SKIP() << "needs a named pipe in a folder (mkfifo); Windows has none";
#else
    const PipeCase& c = GetParam();
    const std::filesystem::path pipe = dir / c.pipe;
    std::filesystem::create_directories(pipe.parent_path());
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);

    EXPECT_FALSE(qvtest::opens_pipe(pipe, [&] { c.run(*this); })) << "opened the pipe and waited on it for a writer";
    ASSERT_NE(w, nullptr);
    c.check(*this);
    EXPECT_EQ(std::filesystem::symlink_status(pipe).type(), std::filesystem::file_type::fifo);
#endif
}

INSTANTIATE_TEST_SUITE_P(Window, PipeTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<PipeCase>& info) { return std::string(info.param.name); });

} // namespace
