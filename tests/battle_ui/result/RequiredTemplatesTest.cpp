// The templates the game makes by name are listed in content/bundles/res/required.txt; the bundler
// refuses to build a bundle that lacks one, naming the list's line and the template, instead of the
// game meeting a null where a screen should be.
#include "support/Command.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path bundler = fs::path(CLIENT_BINARY_DIR) / "bin" / "bundler";

// Bundles a folder holding the templates "Screen" and "Row" against the list `required`.
CommandOutput bundleWith(const TempFolder& tmp, const std::string& required) {
    const fs::path source = tmp.path / "src";
    fs::create_directories(source / "rows");
    std::ofstream(source / "Screen.json") << R"({"name": "Screen"})";
    std::ofstream(source / "rows" / "Row.json") << R"({"name": "Row"})";
    std::ofstream(source / "notes.txt") << "Missing\n";  // a text asset of that name is no template
    std::ofstream(tmp.path / "required.txt") << required;
    return runCommand(bundler.string() + " bundle res/prefabs " + source.string() + " " + (tmp.path / "out").string() +
                      " --required " + (tmp.path / "required.txt").string() + " 2>&1");
}

} // namespace

TEST(RequiredTemplates, TheBundlerRefusesABundleWithoutATemplateTheListNames) {
    struct Case { const char* what; std::string list, message; };
    const Case cases[] = {
        {"every name present, comments and blank lines skipped", "# screens\nScreen\n\nRow  # in a folder\n", ""},
        {"an empty list", "", ""},
        {"a missing template", "Screen\nMissing\n", "required.txt line 2: the template \"Missing\" is not in res/prefabs"},
        {"a text asset is no template", "notes\n", "line 1: the template \"notes\" is not in res/prefabs"},
        {"two names on a line", "Screen Row\n", "line 1: one template name a line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp("required");
        const CommandOutput run = bundleWith(tmp, c.list);
        if (c.message.empty()) {
            EXPECT_EQ(run.status, 0) << run.text;
            EXPECT_TRUE(fs::exists(tmp.path / "out" / "res" / "prefabs"));
            continue;
        }
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.text.find(c.message), std::string::npos) << run.text;
        EXPECT_FALSE(fs::exists(tmp.path / "out" / "res" / "prefabs")) << "a refused bundle is not written";
    }
}

TEST(RequiredTemplates, AListThatCannotBeReadIsAnError) {
    TempFolder tmp("required");
    fs::create_directories(tmp.path / "src");
    const CommandOutput run = runCommand(bundler.string() + " bundle res/prefabs " + (tmp.path / "src").string() + " " +
                                         (tmp.path / "out").string() + " --required " +
                                         (tmp.path / "none.txt").string() + " 2>&1");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.text.find("none.txt: cannot read"), std::string::npos) << run.text;
}
