// The client's window options as a user runs them: under Xvfb a window run saves its last frame,
// a screenshot that cannot be taken is an error, and --headless refuses a screenshot.
#include "platform/render/UnderXvfb.h"
#include "platform/ui/Texture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

int runClient(const std::string& args) {
    const std::string command = std::string(CLIENT_BINARY_DIR) + "/bin/client " + args + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(ClientWindowTest, AWindowRunSavesItsLastFrameAndAFrameThatNeverCameIsAnError) {
    RUN_UNDER_XVFB();
    TempFolder data("client-window");
    const fs::path shot = data.path / "frame.png";
    const std::string common = " --data-dir '" + data.path.string() + "'";
    ASSERT_EQ(runClient("--window --screenshot '" + shot.string() + "' --frames 3" + common), 0);
    const auto image = platform::Texture2D::loadPng(shot);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 1280);
    EXPECT_EQ(image->height, 720);
    EXPECT_EQ(runClient("--window --screenshot '" + (data.path / "none.png").string() + "' --frames 0" + common), 1);
    EXPECT_FALSE(fs::exists(data.path / "none.png"));
}

TEST(ClientWindowTest, HeadlessRefusesAScreenshot) {
    EXPECT_EQ(runClient("--headless --screenshot x.png --frames 3"), 2);
}
