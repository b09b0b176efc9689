#pragma once
// Ordinal text tests shared by the records and the tour data client. "Ignore case"
// folds ASCII letters only, which is what identifiers, MIME types and file
// extensions need; other bytes compare exactly.
#include <optional>
#include <string>
#include <string_view>

namespace Corvane::Core::Text {

bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);
bool ContainsIgnoreCase(std::string_view text, std::string_view part);

// True for an empty text or one made only of white space (the Unicode white-space
// characters, read from UTF-8).
bool IsBlank(std::string_view text);
// True for no text or a blank one.
bool IsNullOrWhiteSpace(const std::optional<std::string>& text);
bool IsNullOrEmpty(const std::optional<std::string>& text);

} // namespace Corvane::Core::Text
