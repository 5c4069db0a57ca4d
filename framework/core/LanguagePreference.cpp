#include "framework/core/LanguagePreference.h"

namespace language_preference {
namespace {
// Kept in memory until the typed preferences service stores it.
int stored = 0;
} // namespace

int get() { return stored; }
void set(int language) { stored = language; }

} // namespace language_preference
