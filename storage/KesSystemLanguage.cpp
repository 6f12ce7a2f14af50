#include "storage/KesSystemLanguage.h"

#include <clocale>
#include <string>

namespace
{
// Calls ask and then restores every locale category as it was before the call.
template <typename Ask>
juce::String keepingProcessLocale (Ask ask)
{
    const char* current = std::setlocale (LC_ALL, nullptr);
    const std::string saved = current != nullptr ? current : "C"; // copied: the next call may overwrite it
    auto answer = ask();
    std::setlocale (LC_ALL, saved.c_str());
    return answer;
}
} // namespace

namespace KesSystemLanguage
{
juce::String user()
{
    return keepingProcessLocale ([]
                                 { return juce::SystemStats::getUserLanguage(); });
}

juce::String display()
{
    return keepingProcessLocale ([]
                                 { return juce::SystemStats::getDisplayLanguage(); });
}
} // namespace KesSystemLanguage
