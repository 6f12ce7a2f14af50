// The window's chrome: the interface scale with its fit into the work area, and the about overlay
// with its update check. Message thread only.
#include "window/KestrovaWindow.h"

#include "services/KesDownloadServer.h"
#include "storage/KesAppVersion.h"
#include "ui/foundation/KesAboutText.h"

namespace
{
constexpr double kMinScale = 0.5, kMaxScale = 3.0;
// Index of "100%" in kScaleOptions, used when no option matches the current scale. An entry added
// before "100%" would make this 3.
constexpr int kHundredPercent = 2;
constexpr int kMinFitWidth = 600, kMinFitHeight = 400;
// The frame border assumed when the window has no native peer yet.
constexpr int kBorderTop = 48, kBorderSide = 16;
constexpr const char* kWebPage = "https://kestrova.app";
constexpr int kPictureSize = 256;

double clampScale (double factor)
{
    return juce::jlimit (kMinScale, kMaxScale, factor);
}

// Equal within the smallest normal double, or within the double epsilon relative to the larger magnitude.
bool nearlyEqual (double a, double b)
{
    const double difference = std::abs (a - b);
    return difference < std::numeric_limits<double>::min() || difference <= std::numeric_limits<double>::epsilon() * std::max (std::abs (a), std::abs (b));
}

double globalScale()
{
    return static_cast<double> (juce::Desktop::getInstance().getGlobalScaleFactor());
}

} // namespace

const juce::StringArray KestrovaWindow::kScaleOptions{ "50%", "75%", "100%", "125%", "150%", "200%", "300%" };

double KestrovaWindow::scaleFactorAt (int index)
{
    // An index outside the list is pulled to its nearest end, so -1 reads "50%". "125%" is cut at
    // the sign, parsed as 125.0 and returned as 1.25; text without a positive number gives 1.0.
    const auto& text = kScaleOptions[juce::jlimit (0, kScaleOptions.size() - 1, index)];
    const double percent = text.upToFirstOccurrenceOf ("%", false, false).getDoubleValue();
    return percent > 0.0 ? percent / 100.0 : 1.0;
}

int KestrovaWindow::indexOfCurrentScale() const
{
    const double current = globalScale();
    for (int i = 0; i < kScaleOptions.size(); ++i)
    {
        const double factor = scaleFactorAt (i);
        // An infinite scale would make both the difference and the tolerance in nearlyEqual
        // infinite, so the first option would match; the exact comparison matches none and 100% is
        // returned. The global scale is a float, so an option must be a value a float holds
        // exactly, as 1.25 is; 110% would not be found again.
        if (std::isfinite (current) ? nearlyEqual (factor, current) : std::equal_to<double>() (factor, current))
            return i;
    }
    return kHundredPercent;
}

void KestrovaWindow::applyScale (double factor)
{
    const double wanted = clampScale (factor);
    if (nearlyEqual (wanted, globalScale()))
        return;
    juce::Desktop::getInstance().setGlobalScaleFactor (static_cast<float> (wanted));
    // Comes after the new factor is set: the work area is given in units of the global scale, so
    // fitting earlier would measure with the old one.
    fitToWorkArea();
}

void KestrovaWindow::rememberScale()
{
    // Stores the scale in force, not a requested one, so callers run applyScale first.
    if (settings != nullptr)
        settings->write ("uiScaleFactor", clampScale (globalScale()));
}

void KestrovaWindow::fitToWorkArea()
{
    if (frame == nullptr)
        return;
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForRect (frame->getScreenBounds());
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    if (display == nullptr)
        return;

    juce::BorderSize<int> border (kBorderTop, kBorderSide, kBorderSide, kBorderSide);
    if (auto* peer = frame->getPeer())
        if (const auto size = peer->getFrameSizeIfPresent())
            border = *size;

    // The framework already gives the work area in the window's units at the global scale: it is not divided again.
    const auto user = display->userArea;
    const int areaX = user.getX(), areaY = user.getY(), areaW = user.getWidth(), areaH = user.getHeight();
    // With a work area of 1920 by 1040 at 0, 0 and the assumed border, the content may start at
    // 16, 48 and has 1888 by 976 units of room.
    const int minX = areaX + border.getLeft(), minY = areaY + border.getTop();
    const int availableW = areaW - border.getLeft() - border.getRight();
    const int availableH = areaH - border.getTop() - border.getBottom();

    // Only shrinks. With 500 units of room a frame 1000 wide is asked down to 600 here and to 500
    // in the last setBounds.
    frame->setSize (std::min (std::max (availableW, kMinFitWidth), frame->getWidth()),
                    std::min (std::max (availableH, kMinFitHeight), frame->getHeight()));
    const int w = frame->getWidth(), h = frame->getHeight();
    // The lower limit wins when the range is empty.
    const int x = std::max (minX, std::min (frame->getX(), minX + std::max (0, availableW - w)));
    // With 976 units of room from 48 down, a frame 700 high at y 900 moves up to 324, so its
    // bottom border ends at the edge of the work area.
    const int y = std::max (minY, std::min (frame->getY(), minY + std::max (0, availableH - h)));
    frame->setBounds (x, y, std::min (availableW, w), std::min (availableH, h));
}

void KestrovaWindow::restoreScaleAtStart()
{
    if (mainView == nullptr)
        return;
    // Shows the scale already in force and sets none, so the global factor must be in place before
    // this runs. Without a notification the dropdown does not report this as a choice.
    mainView->headerBar().scaleDropdown().setSelectedIndex (indexOfCurrentScale(), juce::dontSendNotification);
    fitToWorkArea();
}

void KestrovaWindow::openAbout()
{
    if (mainView == nullptr)
        return;
    auto& about = mainView->aboutWindow();
    std::vector<KesAboutWindow::Line> lines;
    for (const auto& line : KesAboutText::lines())
        lines.push_back ({ line.label, line.value });
    about.setContent (KesAboutText::applicationName(), KesAboutText::tagline(), std::move (lines), KesAboutText::licenceNotes());
    about.setPicture (KesAboutWindow::drawnPicture (kPictureSize));
    about.openAddress = [this] (const juce::String& address)
    { boxes->openUrl (juce::URL (address)); };

    // Worked out at each opening and copied into both document callbacks. File names are appended
    // as they are, so the folder text has to end with its separator.
    const auto folder = KesDownloadServer::folderOf (downloadServer());
    about.setActions (
        kWebPage,
        [this, folder]
        { boxes->openDocument ("Kestrova_Manual.pdf", folder + "Kestrova_Manual.pdf"); },
        [this, folder]
        { boxes->openDocument ("changelog.txt", folder + "changelog.txt"); },
        [this] (std::function<void (const juce::String&)> showResult)
        { checkForUpdatesFromAbout (std::move (showResult)); });
    about.setOpen (true, true);
}

void KestrovaWindow::checkForUpdatesFromAbout (std::function<void (const juce::String&)> showResult)
{
    juce::WeakReference<KestrovaWindow> self (this);
    // A new check replaces (and so stops) an earlier one.
    services.updateCheck.reset();
    services.updateCheck = std::make_unique<UpdateCheck> (
        juce::String (KesAppVersion::number()),
        [self, showResult] (UpdateCheck::Result result)
        {
            // The answer may come after the window is gone; the weak reference is then null and
            // nothing of the window is touched.
            if (self == nullptr)
                return;
            juce::String text;
            // Status 2 offers a newer version with its download, 1 means up to date; any other
            // value is shown as a failed check.
            if (result.status == 2)
            {
                text = TRANS ("Version VERSION is available.").replace ("VERSION", result.version);
                if (auto* main = self->mainView.get())
                {
                    auto& about = main->aboutWindow();
                    about.setDownloadUrl (result.download);
                    about.onDownload = [self, result]
                    {
                        if (self != nullptr)
                            self->openUpdateDialog (result.version, result.download);
                    };
                }
            }
            else if (result.status == 1)
                text = TRANS ("Kestrova is up to date.");
            else
                text = TRANS ("Could not check for updates.");
            if (showResult)
                showResult (text);
        },
        downloadServer());
}
