#pragma once
// A fresh persistent data folder for one test, with the preferences store reloaded from it. At the end
// the folder is removed and the previous folder setting comes back; the store is not reloaded from it,
// so a test never reads (or sets aside) a real player's preferences.
#include "platform/core/Files.h"
#include "platform/core/Preferences.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <unistd.h>

class PreferencesFolder {
public:
    PreferencesFolder() : previous(platform::files::persistentDataPath()) {
        static std::atomic<int> counter{0};
        path = std::filesystem::temp_directory_path() /
               ("prefs-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        platform::files::setPersistentDataPath(path);
        platform::Preferences::reload();
    }
    ~PreferencesFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
        platform::files::setPersistentDataPath(previous);
    }
    PreferencesFolder(const PreferencesFolder&) = delete;
    PreferencesFolder& operator=(const PreferencesFolder&) = delete;

    std::filesystem::path path;

private:
    std::filesystem::path previous;
};
