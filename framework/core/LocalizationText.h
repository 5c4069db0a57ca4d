#pragma once
// A text widget's companion that shows the localized text of one id. On creation it shows the chs
// text; from then on, once per frame, the text in the stored language, so a language change shows on
// the next frame. A lookup that finds no text, or an empty one, keeps what the widget shows (the text
// its template gave it, or the last one shown).
#include "framework/core/LocalizationManager.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Graphics.h"

#include <cstdint>

class LocalizationText : public platform::Component {
public:
    platform::Ref<platform::Text> Text;  // the widget it fills
    std::int32_t LanguageID = 0;         // the text id

    // Shows the chs text of LanguageID; call it again after LanguageID changes.
    void OnModifiedProperties();

protected:
    void onCreate() override { OnModifiedProperties(); }
    void onFrame() override;

private:
    void show(LocalizationLanguage language);
};
