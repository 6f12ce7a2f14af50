// The about overlay: the program's picture, name and tagline, its version lines, the notices of the
// libraries it is built with, and actions for the web page, the manual, the changelog and an update
// check whose result text it shows (with a download button once a newer version is known).
// Message thread only; the main view owns it, the main window fills it and answers its callbacks.
#pragma once

#include "ui/foundation/KesButton.h"
#include "ui/overlays/KesPanelOverlay.h"

#include <functional>
#include <vector>

class KesAboutWindow : public KesPanelOverlay
{
public:
    struct Line
    {
        juce::String label;
        juce::String value;
    };

    /** The check runs with a callback that takes the result text to show. */
    using UpdateCheckAction = std::function<void (std::function<void (const juce::String&)>)>;

    /** The download button after a check found a newer version. */
    std::function<void()> onDownload;
    /** Opens an address in the browser; replaceable so that tests open nothing. */
    std::function<void (const juce::String&)> openAddress;

    KesAboutWindow();
    ~KesAboutWindow() override;

    void setContent (const juce::String& title, const juce::String& subtitle, std::vector<Line> lines, const juce::StringArray& finePrint);
    void setPicture (const juce::Image& image);
    /** The program's picture drawn in code (an accent ring around the initial), size x size pixels. */
    [[nodiscard]] static juce::Image drawnPicture (int size);
    void setActions (const juce::String& webPage, std::function<void()> manual, std::function<void()> changelog, UpdateCheckAction updateCheck);
    /** A non-empty address shows the download button. */
    void setDownloadUrl (const juce::String& address);
    /** Re-translates the buttons. */
    void relabel();

    [[nodiscard]] const juce::String& getTitle() const noexcept { return title; }
    [[nodiscard]] const juce::String& getSubtitle() const noexcept { return subtitle; }
    [[nodiscard]] const std::vector<Line>& getLines() const noexcept { return lines; }
    [[nodiscard]] const juce::StringArray& getFinePrint() const noexcept { return finePrint; }
    [[nodiscard]] const juce::Image& getPicture() const noexcept { return picture; }
    [[nodiscard]] const juce::String& getWebPage() const noexcept { return webPage; }
    [[nodiscard]] const juce::String& getDownloadUrl() const noexcept { return downloadUrl; }
    /** The last update-check text; empty before a check. */
    [[nodiscard]] const juce::String& getResultText() const noexcept { return resultText; }

    [[nodiscard]] KesButton& webButton() noexcept { return web; }
    [[nodiscard]] KesButton& manualButton() noexcept { return manual; }
    [[nodiscard]] KesButton& changelogButton() noexcept { return changelog; }
    [[nodiscard]] KesButton& updateButton() noexcept { return update; }
    [[nodiscard]] KesButton& downloadButton() noexcept { return download; }
    [[nodiscard]] KesButton& closeButton() noexcept { return close; }

private:
    void layoutPanel (juce::Rectangle<int> panelArea) override;
    void paintPanel (juce::Graphics& g, juce::Rectangle<int> panelArea) override;
    void showResult (const juce::String& text);

    juce::String title, subtitle, webPage, downloadUrl, resultText;
    std::vector<Line> lines;
    juce::StringArray finePrint;
    juce::Image picture;
    std::function<void()> manualAction, changelogAction;
    UpdateCheckAction updateAction;
    KesButton web, manual, changelog, update, download, close;
    juce::Rectangle<int> pictureArea, textArea, linesArea, resultArea, finePrintArea;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KesAboutWindow)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesAboutWindow)
};
