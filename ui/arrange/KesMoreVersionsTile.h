// The last element of the version shelf: a Similar half, a Wild half and a caret that opens the
// version actions menu. It only reports requests; the window decides whether a card can still be
// rolled and answers with notices. Message thread; owned by the version bar.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

struct KesVersionActions
{
    struct Item
    {
        int id = 0;
        juce::String text;
        bool ticked = false;
        bool disabled = false;
        bool separatorBefore = false;
    };

    /** The three menu items: Try different lengths, Choose another template …, Start over. */
    [[nodiscard]] static std::vector<Item> menu (bool variableLengths, bool analysisAvailable);
};

class KesMoreVersionsTile : public juce::Component,
                            public juce::SettableTooltipClient,
                            private juce::Timer
{
public:
    enum Part
    {
        similar = 0,
        wild = 1,
        menuPart = 2
    };

    static constexpr int kSimilarWidth = 157;
    static constexpr int kCaretWidth = 22;
    static constexpr int kNoticeMs = 3500;

    KesMoreVersionsTile();
    ~KesMoreVersionsTile() override;

    std::function<void()> onSimilar;
    std::function<void()> onWild;
    std::function<void()> onTryLengths;
    std::function<void()> onChooseTemplate;
    std::function<void()> onStartOver;

    void setAnalysisAvailable (bool available);
    void setVariableLengths (bool on) { variableLengths = on; }
    void setSimilarSpent (bool spent);
    void setShelfFull (int maximum);
    void showNotice (const juce::String& text);
    void openMenu();

    [[nodiscard]] bool isAnalysisAvailable() const { return analysisAvailable; }
    [[nodiscard]] bool isSimilarSpent() const { return similarSpent; }
    [[nodiscard]] const juce::String& getNotice() const { return notice; }
    [[nodiscard]] Part getLastClickedPart() const { return lastClickedPart; }
    /** Where the notice shows: under the half whose click it answers, else (menuPart) across the tile. */
    [[nodiscard]] Part getNoticePart() const { return noticePart; }
    [[nodiscard]] Part partAt (juce::Point<int> p) const { return partIn (p, getWidth(), getHeight()); }

    /** The part of a w x h tile under a point. */
    [[nodiscard]] static Part partIn (juce::Point<int> p, int w, int h);
    /** The part a press means: the menu with the popup modifiers, else the part itself. */
    [[nodiscard]] static Part classify (const juce::ModifierKeys& mods, Part part);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    void timerCallback() override;
    void updateTooltip();
    void paintHalf (juce::Graphics& g, int x, int halfWidth, float alpha, const juce::String& title, const juce::String& subtitle, bool isNotice,
                    bool wildIcon) const;

    bool analysisAvailable = false;
    bool variableLengths = false;
    bool similarSpent = false;
    int shelfFullMaximum = 0;
    Part lastClickedPart = similar;
    bool clickAwaitsAnswer = false; // a half was clicked and its notice has not come yet
    Part noticePart = similar; // the half a notice answers; menuPart: no half, the whole tile
    juce::String notice;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesMoreVersionsTile)
};
