#pragma once
// The languages the guest can choose. The value is the stored language index
// and the position of the locale in the package's list of available locales.
namespace Corvane::Localization {

enum class ApplicationLanguage { English = 0, Japanese = 1 };

// The number of members: the language index lies in [0, ApplicationLanguageCount - 1].
inline constexpr int ApplicationLanguageCount = 2;

} // namespace Corvane::Localization
