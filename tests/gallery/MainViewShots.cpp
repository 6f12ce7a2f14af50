// Gallery sheet of the main view: the header with the assistant, the arrange screen with the demo
// song, a file drag over the window, the busy box, and the template manager
// and the save-template dialog over the arrange screen.
#include "tests/gallery/KesGallery.h"
#include "ui/KesMainView.h"
#include "ui/foundation/KesCoreBridge.h"
#include "ui/overlays/DemoArrangement.h"
#include "ui/overlays/KesTemplateRows.h"

namespace kestro::gallery
{
namespace
{
constexpr int kViewWidth = 1200;
constexpr int kViewHeight = 760;
} // namespace

void addMainViewShots (Gallery& gallery)
{
    Sheet sheet ("Main view");
    KesMainView view;
    view.setSize (kViewWidth, kViewHeight);
    view.onFilesDropped = [] (const juce::StringArray&) {};
    KesCoreBridge::applySections (view.arrangeView(), DemoArrangement::sections());
    KesCoreBridge::applyTracks (view.arrangeView(), DemoArrangement::tracks(), DemoArrangement::features(), nullptr, nullptr, nullptr);
    view.headerBar().setSongTitle ("demo arrangement");

    sheet.add ("start: the import assistant", view);
    view.setScreen (KesMainView::arrangeScreen);
    sheet.add ("the arrangement view with the demo song", view);
    sheet.newRow();
    view.fileDragEnter ({ "/tmp/stems" }, 10, 10);
    sheet.add ("a file drag over the window", view);
    view.fileDragExit ({});
    view.showBusy ("Preparing the export");
    sheet.add ("busy box", view);
    view.hideBusy();
    sheet.newRow();
    view.templateWindow().setItems ({}, KesTemplateRows::builtInItems());
    view.templateWindow().setSelectedId ("techno", juce::dontSendNotification);
    view.templateWindow().show (false);
    sheet.add ("the template manager over the arrange screen", view);
    view.templateWindow().hide (false);
    view.saveTemplateOverlay().setTemplateName ("Techno (demo arrangement)");
    view.saveTemplateOverlay().open (false);
    sheet.add ("the save-template dialog", view);
    view.saveTemplateOverlay().close (false);
    gallery.save ("main-view", sheet);
}
} // namespace kestro::gallery
