#pragma once
// The stored `language` preference as the localization code reads it. A narrow seam over the
// preferences service: one place to read and one to write the value.
namespace language_preference {

[[nodiscard]] int get();  // the stored value, 0 when none is stored
void set(int language);

} // namespace language_preference
