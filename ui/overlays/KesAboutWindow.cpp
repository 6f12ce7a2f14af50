/*
 * Shows an about panel whose texts, picture and actions are handed in through setters. layoutPanel
 * cuts the panel into rectangles kept as members, and paintPanel reads them, so a change that
 * alters sizes has to run the layout again before it is painted. The buttons look up their actions
 * when clicked, which lets the owner set them after construction, replace them or leave them
 * empty. An update check reports back through showResult.
 */
#include "ui/overlays/KesAboutWindow.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextFit.h"

namespace
{
constexpr int kMaxWidth = 560, kMaxHeight = 430;
constexpr int kPad = 24, kPicture = 88, kButtonHeight = 24, kGap = 8;
constexpr int kTitleHeight = 28, kSubtitleHeight = 34, kLineHeight = 18, kResultHeight = 18, kFineLineHeight = 14;
constexpr int kLabelWidth = 80;
constexpr juce::uint32 kTitleColour = 0xffe6e8ea, kTextColour = 0xffb4b9c0, kDimColour = 0xff6a7078;
} // namespace

KesAboutWindow::KesAboutWindow()
    : KesPanelOverlay (kMaxWidth, kMaxHeight)
    , web (TRANS ("Web page"), KesButton::Tier::Ghost)
    , manual (TRANS ("Manual"), KesButton::Tier::Secondary)
    , changelog (TRANS ("Changelog"), KesButton::Tier::Secondary)
    , update (TRANS ("Check for updates"), KesButton::Tier::Secondary)
    , download (TRANS ("Download"), KesButton::Tier::Primary)
    , close (TRANS ("Close"), KesButton::Tier::Outline)
{
    openAddress = [] (const juce::String& address)
    { (void) juce::URL (address).launchInDefaultBrowser(); };
    // Reads the address at click time, so a later setActions takes effect without wiring the
    // button again. With an empty address the click does nothing.
    web.onClick = [this]
    {
        if (webPage.isNotEmpty() && openAddress)
            openAddress (webPage);
    };
    manual.onClick = [this]
    {
        if (manualAction)
            manualAction();
    };
    changelog.onClick = [this]
    {
        if (changelogAction)
            changelogAction();
    };
    update.onClick = [this]
    {
        if (! updateAction)
            return;
        // Shown before the action starts, because an action that answers at once would otherwise
        // have its result overwritten by this text.
        showResult (TRANS ("Checking for updates..."));
        // The answer may arrive after the window is gone. The weak reference then reads as null
        // and the answer is dropped, where a captured this would dangle. It must be called on the
        // message thread, since the check does not guard against deletion on another one.
        juce::WeakReference<KesAboutWindow> self (this);
        updateAction ([self] (const juce::String& text)
                      {
                          if (self != nullptr)
                              self->showResult (text); });
    };
    download.onClick = [this]
    {
        if (onDownload)
            onDownload();
    };
    close.onClick = [this]
    {
        if (onCloseRequested)
            onCloseRequested();
    };
    for (auto* button : { &web, &manual, &changelog, &update, &close })
        addAndMakeVisible (*button);
    // Added as a child but left hidden until setDownloadUrl gets an address.
    addChildComponent (download);
}

KesAboutWindow::~KesAboutWindow() = default;

void KesAboutWindow::setContent (const juce::String& titleText, const juce::String& subtitleText, std::vector<Line> lineList,
                                 const juce::StringArray& finePrintLines)
{
    title = titleText;
    subtitle = subtitleText;
    lines = std::move (lineList);
    finePrint = finePrintLines;
    // The number of version lines sets the height of their block, so everything below it moves
    // when the content changes.
    resized();
    repaint();
}

void KesAboutWindow::setPicture (const juce::Image& image)
{
    picture = image;
    repaint();
}

// All measures are scaled from 256 px: at size 88 the unit is 0.34375, so the margin of 8 becomes
// 2.75 px and the ring's stroke of 14 becomes about 4.8. A size below 1 is drawn as 1. The image
// starts out transparent, which keeps the corners outside the rounded square clear.
juce::Image KesAboutWindow::drawnPicture (int size)
{
    // Proportions of a 256 px picture.
    const float unit = static_cast<float> (std::max (size, 1)) / 256.0f;
    juce::Image image (juce::Image::ARGB, std::max (size, 1), std::max (size, 1), true);
    juce::Graphics g (image);
    const auto area = image.getBounds().toFloat().reduced (8.0f * unit);
    g.setColour (juce::Colour (0xff1a1d21));
    g.fillRoundedRectangle (area, 48.0f * unit);
    g.setColour (juce::Colour (0xffff8c00));
    g.drawEllipse (area.reduced (36.0f * unit), 14.0f * unit);
    g.setFont (kesFont (120.0f * unit, juce::Font::bold));
    g.setColour (juce::Colour (kTitleColour));
    kesDrawText (g, "K", area, juce::Justification::centred, false);
    return image;
}

void KesAboutWindow::setActions (const juce::String& webPageAddress, std::function<void()> manualToUse, std::function<void()> changelogToUse,
                                 UpdateCheckAction updateCheck)
{
    webPage = webPageAddress;
    manualAction = std::move (manualToUse);
    changelogAction = std::move (changelogToUse);
    updateAction = std::move (updateCheck);
}

void KesAboutWindow::setDownloadUrl (const juce::String& address)
{
    downloadUrl = address;
    // Visibility has to be set before the layout runs, because layoutPanel gives no room to a
    // hidden button.
    download.setVisible (address.isNotEmpty());
    resized();
}

// Translated captions differ in width, so the buttons are laid out again. The result line and the
// texts from setContent keep the wording they were given.
void KesAboutWindow::relabel()
{
    web.setButtonText (TRANS ("Web page"));
    manual.setButtonText (TRANS ("Manual"));
    changelog.setButtonText (TRANS ("Changelog"));
    update.setButtonText (TRANS ("Check for updates"));
    download.setButtonText (TRANS ("Download"));
    close.setButtonText (TRANS ("Close"));
    resized();
    repaint();
}

// The result line has a fixed height, so a new text needs no layout and repainting its strip is
// enough.
void KesAboutWindow::showResult (const juce::String& text)
{
    resultText = text;
    repaint (resultArea);
}

// Every removeFrom call shrinks the remaining area, so the order of the calls is the order on
// screen. In an area of 560 x 430 with four version lines, 512 x 382 is left inside the padding;
// the blocks from the picture to the result line use 242 of the height, the bottom row with its
// gap 32, and the fine print gets 108, room for seven lines of 14 px.
void KesAboutWindow::layoutPanel (juce::Rectangle<int> panelArea)
{
    auto area = panelArea.reduced (kPad);
    auto top = area.removeFromTop (kPicture);
    pictureArea = top.removeFromLeft (kPicture);
    top.removeFromLeft (kPad);
    textArea = top;

    area.removeFromTop (kGap * 2);
    // Version lines, then the action buttons, the result line and the fine print; Close at the bottom right.
    linesArea = area.removeFromTop (kLineHeight * static_cast<int> (lines.size()));
    area.removeFromTop (kGap);
    auto buttons = area.removeFromTop (kButtonHeight);
    for (auto* button : { &manual, &changelog, &update, &download })
    {
        // A hidden download button is passed over together with its gap.
        if (! button->isVisible())
            continue;
        const int width = std::min (button->getPreferredWidth(), buttons.getWidth());
        button->setBounds (buttons.removeFromLeft (width));
        buttons.removeFromLeft (kGap);
    }
    area.removeFromTop (kGap);
    resultArea = area.removeFromTop (kResultHeight);
    area.removeFromTop (kGap);

    auto bottom = area.removeFromBottom (kButtonHeight);
    // Close takes its width first, so in a narrow panel it is the web button that shrinks.
    close.setBounds (bottom.removeFromRight (std::min (close.getPreferredWidth(), bottom.getWidth())));
    bottom.removeFromRight (kGap);
    web.setBounds (bottom.removeFromLeft (std::min (web.getPreferredWidth(), bottom.getWidth())));
    area.removeFromBottom (kGap);
    finePrintArea = area;
}

void KesAboutWindow::paintPanel (juce::Graphics& g, juce::Rectangle<int>)
{
    if (picture.isValid())
        g.drawImageWithin (picture, pictureArea.getX(), pictureArea.getY(), pictureArea.getWidth(), pictureArea.getHeight(),
                           juce::RectanglePlacement::centred);

    // Works on a copy, as do the rows and the fine print below: removeFromTop shrinks the
    // rectangle, and the members must still be whole at the next paint.
    auto text = textArea;
    g.setColour (juce::Colour (kTitleColour));
    g.setFont (kesFont (20.0f, juce::Font::bold));
    kesDrawText (g, title, text.removeFromTop (kTitleHeight), juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (kTextColour));
    g.setFont (kesFont (12.0f, juce::Font::plain));
    kesDrawFittedText (g, subtitle, text.removeFromTop (kSubtitleHeight), juce::Justification::topLeft, 2);

    auto rows = linesArea;
    for (const auto& line : lines)
    {
        auto row = rows.removeFromTop (kLineHeight);
        g.setColour (juce::Colour (kDimColour));
        kesDrawText (g, line.label, row.removeFromLeft (kLabelWidth), juce::Justification::centredLeft, true);
        g.setColour (juce::Colour (kTextColour));
        kesDrawText (g, line.value, row, juce::Justification::centredLeft, true);
    }

    g.setColour (juce::Colour (kTextColour));
    kesDrawText (g, resultText, resultArea, juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (kDimColour));
    g.setFont (kesFont (10.0f, juce::Font::plain));
    auto fine = finePrintArea;
    // Notes beyond the area's height get whatever is left of it, down to nothing.
    for (const auto& note : finePrint)
        kesDrawText (g, note, fine.removeFromTop (kFineLineHeight), juce::Justification::centredLeft, true);
}
