#pragma once
// A fresh persistent data folder for one test, with the preferences store reloaded from it. At the end
// the folder is removed and the previous folder setting comes back; the store is not reloaded from it,
// so a test never reads (or sets aside) a real player's preferences.
#include "TempFolder.h"

#include "platform/core/Files.h"
#include "platform/core/Preferences.h"

class PreferencesFolder : public TempFolder {
public:
    PreferencesFolder() : TempFolder("prefs-test"), previous(platform::files::persistentDataPath()) {
        platform::files::setPersistentDataPath(path);
        platform::Preferences::reload();
    }
    ~PreferencesFolder() { platform::files::setPersistentDataPath(previous); }

private:
    std::filesystem::path previous;
};
