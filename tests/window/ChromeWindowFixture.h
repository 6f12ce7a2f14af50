// A desktop KestrovaWindow for tests of its chrome: boxes, links, documents and the clipboard answered
// and recorded by the test, the settings rows found by their key and changed as the user does, and an
// outside server that answers nothing unless a test gives its own. Message thread only.
#pragma once

#include "window/KestrovaWindow.h"

#include "storage/KesLocalisation.h"
#include "tests/support/CapturingLogger.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace kestro::test
{
// Boxes as log lines, with every outside effect recorded instead of done.
struct RecordingBoxes : public KesLoggedBoxes
{
    juce::StringArray opened, revealed, copied, documents, chooserTitles, questions;
    juce::File folderToChoose;
    bool answerYes = false;
    void ask (const juce::String& title, const juce::String& text, const juce::String& yes, const juce::String& no,
              std::function<void (bool)> answer) override
    {
        questions.add (title + " | " + text + " | " + yes + " | " + no);
        answer (answerYes);
    }
    void openUrl (const juce::URL& url) override { opened.add (url.toString (true)); }
    void openDocument (const juce::String& name, const juce::String& address) override { documents.add (name + " " + address); }
    void openFile (const juce::File& file) override { opened.add (file.getFullPathName()); }
    void reveal (const juce::File& file) override { revealed.add (file.getFullPathName()); }
    void copyText (const juce::String& text) override { copied.add (text); }
    void chooseOpen (const juce::String& title, const juce::String&, FileAnswer answer) override
    {
        chooserTitles.add (title);
        answer (folderToChoose);
    }
};

struct RowPlace
{
    int page = -1, group = -1, row = -1;
};

// Where the row of that key sits in the settings overlay.
inline RowPlace findRow (const KesSettingsWindow& overlay, const juce::String& key)
{
    constexpr int kMaxGroups = 16, kMaxRows = 16;
    for (int page = 0; page < overlay.getNumPages(); ++page)
        for (int group = 0; group < kMaxGroups; ++group)
            for (int row = 0; row < kMaxRows; ++row)
                if (overlay.getRow (page, group, row).key == key)
                    return { page, group, row };
    return {};
}

class ChromeWindow : public testing::Test
{
protected:
    void SetUp() override { open(); }

    void TearDown() override
    {
        window.reset();
        juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
        KesLocalisation::applyLanguage ("en");
    }

    /** A new window on the fixture's data folder, fetching from serverBase (empty: the quiet server). */
    void open (const std::string& serverBase = {})
    {
        window = std::make_unique<KestrovaWindow> (KesStartValues{}, KesPaths{ folder.file ("data") });
        // Nothing is reached outside the test: the check at start asks a server that answers nothing.
        window->useDownloadServer (serverBase.empty() ? quiet.base() : serverBase, folder.file ("Downloads"));
        auto recording = std::make_unique<RecordingBoxes>();
        boxes = recording.get();
        window->setBoxes (std::move (recording));
        ASSERT_NE (window->getMainView(), nullptr);
    }

    KesMainView& main() { return *window->getMainView(); }
    KesSettingsWindow& overlay() { return main().settingsWindow(); }
    [[nodiscard]] KesSettings settings() const { return KesSettings (folder.file ("data")); }

    /** Shows the row's page and gives its component; fails the test when the key has no row. */
    KesSettingsRow& showRow (const juce::String& key)
    {
        const auto place = findRow (overlay(), key);
        EXPECT_GE (place.page, 0) << key;
        overlay().setCurrentPage (place.page);
        auto* row = overlay().getBody().rowAt (place.group, place.row);
        EXPECT_NE (row, nullptr) << key;
        return *row;
    }

    /** Changes the row's control as the user does: switches flip, lists choose, sliders move, buttons press. */
    void change (const juce::String& key, int choice = 0, float position = 0.0f)
    {
        auto& row = showRow (key);
        auto* control = row.getControl();
        ASSERT_NE (control, nullptr) << key;
        if (auto* dropdown = dynamic_cast<KesDropdown*> (control))
            dropdown->setSelectedIndex (choice, juce::sendNotificationSync);
        else if (auto* pills = dynamic_cast<KesSegmented*> (control))
            pills->setSelectedIndex (choice, juce::sendNotificationSync);
        else if (auto* slider = dynamic_cast<juce::Slider*> (control))
            slider->setValue (position, juce::sendNotificationSync);
        else if (auto* toggle = dynamic_cast<KesSwitch*> (control))
            toggle->setToggleState (! toggle->getToggleState(), juce::sendNotificationSync);
        else if (auto* button = dynamic_cast<KesButton*> (control); button != nullptr && button->onClick)
            button->onClick();
        else
            ADD_FAILURE() << key << " has no control the test knows";
    }

    TempFolder folder;
    CapturingLogger log;
    LocalHttpServer quiet{ [] (const std::string&)
                           { return LocalHttpServer::Reply{ 404, "" }; } };
    std::unique_ptr<KestrovaWindow> window;
    RecordingBoxes* boxes = nullptr;
};
} // namespace kestro::test
