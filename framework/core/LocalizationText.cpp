/*
 * Copies a looked-up text into the widget; the two callers of show differ only in the language,
 * fixed chs or the stored one read each frame.
 */
#include "framework/core/LocalizationText.h"

void LocalizationText::OnModifiedProperties() { show(LocalizationLanguage::chs); }

void LocalizationText::onFrame() { show(static_cast<LocalizationLanguage>(LocalizationManager::GetLanguageInt())); }

void LocalizationText::show(LocalizationLanguage language) {
    platform::Text* widget = Text.get();
    if (!widget) return;
    const std::optional<std::string> text = LocalizationManager::GetLocalText(language, LanguageID);
    if (text && !text->empty()) widget->setText(*text);
}
