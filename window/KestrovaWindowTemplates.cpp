// The template menu both screens share, and how a menu entry's id becomes a template.
#include "window/KestrovaWindow.h"

#include "core/SongForms.h"
#include "storage/KesTemplateStore.h"
#include "ui/foundation/KesCoreBridge.h"

#include <algorithm>

// The template menu is one flat list: the user's library first, then the built-in templates by
// vocabulary, then a heading with the song forms. Both screens know an entry by its index, while
// the rest of the window keeps its id, so a rebuild carries the selection over by id and then
// hands names, separators and index to the views. resolveTemplate goes from an id to the template
// itself, through a cache of the library when fillTemplateCache has filled one.
void KestrovaWindow::rebuildTemplateMenu()
{
    // Read before the list is cleared, since indices shift: one more library template ahead of the
    // selection moves it from 5 to 6.
    const auto selected = templateIdForMenu (templateIndex);
    templateMenu.clear();
    templateSeparators.clear();

    if (libraryOpen())
    {
        KesTemplateStore store (*database);
        for (const auto& entry : store.all())
            templateMenu.push_back ({ juce::String (entry.tmpl.id), juce::String::fromUTF8 (entry.tmpl.name.c_str()), false, false, false, {} });
    }

    const auto vocabularies = KesCoreBridge::vocabularyNames();
    for (int v = 0; v < vocabularies.size(); ++v)
    {
        const auto which = KesCoreBridge::vocabularyAt (v);
        const auto names = KesCoreBridge::templateNames (which);
        if (names.isEmpty())
            continue;
        // A separator is the index of the entry it stands before: with three library templates the
        // first is 3. A vocabulary without templates is skipped above and leaves no separator.
        templateSeparators.push_back (static_cast<int> (templateMenu.size()));
        for (int j = 0; j < names.size(); ++j)
            templateMenu.push_back ({ juce::String (KesCoreBridge::templateIdAt (j, which)), names[j], true, false, false, {} });
    }

    templateSeparators.push_back (static_cast<int> (templateMenu.size()));
    // The heading has an empty id, which keeps it out of templatePlanCount and out of every search
    // by id.
    templateMenu.push_back ({ {}, TRANS ("Song form") + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")) + TRANS ("any genre"), false, false, true, {} });
    for (const auto form : { kestro::proposal::SongForm::AABA, kestro::proposal::SongForm::ABAB, kestro::proposal::SongForm::ABABCB,
                             kestro::proposal::SongForm::ABCABC })
    {
        const auto name = juce::String::fromUTF8 (kestro::proposal::songFormTemplate (form, vocabulary).name.c_str());
        juce::StringArray letters;
        // The letters are spaced out for the side text, so a form named AABA shows "A A B A".
        for (const auto c : name)
            letters.add (juce::String::charToString (c));
        templateMenu.push_back ({ juce::String (kestro::proposal::songFormId (form)), name, false, true, false, letters.joinIntoString (" ") });
    }

    templateIndex = menuIndexForId (selected);
    showTemplateMenuInViews();
}

void KestrovaWindow::showTemplateMenuInViews()
{
    if (mainView == nullptr)
        return;
    juce::StringArray names, sideTexts;
    juce::Array<int> separators, headings;
    // Names and side texts are filled in step with the menu, headings included, so an index from a
    // view is also an index into templateMenu.
    for (std::size_t i = 0; i < templateMenu.size(); ++i)
    {
        names.add (templateMenu[i].name);
        sideTexts.add (templateMenu[i].sideText);
        if (templateMenu[i].heading)
            headings.add (static_cast<int> (i));
    }
    for (const auto at : templateSeparators)
        separators.add (at);

    auto& arrange = mainView->arrangeView();
    arrange.setTemplateNames (names);
    arrange.setTemplateSeparatorsBefore (separators);
    arrange.setTemplateShortcuts (sideTexts);
    arrange.setTemplateDisabledIndices (headings);
    arrange.setTemplateIndex (templateIndex);

    auto& assistant = mainView->assistantView();
    assistant.setTemplates (names, TRANS ("Templates are building plans from 1423 annotated tracks, not a score for yours."));
    assistant.setTemplateSeparatorsBefore (separators);
    assistant.setTemplateIndex (templateIndex);
}

int KestrovaWindow::templatePlanCount() const
{
    return static_cast<int> (std::count_if (templateMenu.begin(), templateMenu.end(), [] (const TemplateMenuEntry& e)
                                            { return e.id.isNotEmpty(); }));
}

std::vector<KesCustomGenres::Genre> KestrovaWindow::templateCustomGenres() const
{
    return customGenres();
}

// Looks for the id itself, then for "techno", then for the first built-in template. Song forms are
// not marked as built in, so that last search passes over them.
int KestrovaWindow::menuIndexForId (const juce::String& id) const
{
    const auto find = [this] (auto&& matches)
    {
        for (std::size_t i = 0; i < templateMenu.size(); ++i)
            if (matches (templateMenu[i]))
                return static_cast<int> (i);
        return -1;
    };
    // An empty id is not searched for, as it would match the heading.
    int index = id.isNotEmpty() ? find ([&id] (const TemplateMenuEntry& e)
                                        { return e.id == id; })
                                : -1;
    if (index < 0)
        index = find ([] (const TemplateMenuEntry& e)
                      { return e.id == "techno"; });
    if (index < 0)
        index = find ([] (const TemplateMenuEntry& e)
                      { return e.builtIn && e.id.isNotEmpty(); });
    // An empty menu gives 0 as well, so the result can lie outside the list; templateIdForMenu and
    // templateNameForMenu check the range and return an empty string then.
    return std::max (index, 0);
}

juce::String KestrovaWindow::templateIdForMenu (int index) const
{
    return index >= 0 && index < static_cast<int> (templateMenu.size()) ? templateMenu[static_cast<std::size_t> (index)].id : juce::String();
}

juce::String KestrovaWindow::templateNameForMenu (int index) const
{
    return index >= 0 && index < static_cast<int> (templateMenu.size()) ? templateMenu[static_cast<std::size_t> (index)].name : juce::String();
}

kestro::proposal::Template KestrovaWindow::resolveTemplate (const juce::String& id) const
{
    kestro::proposal::SongForm form{};
    // Song forms are tested first and need no library. They are built with the current vocabulary,
    // so what an id stands for follows that choice.
    if (kestro::proposal::songFormFromId (id.toStdString(), form))
        return kestro::proposal::songFormTemplate (form, vocabulary);
    if (! libraryOpen() || ! KesTemplateStore::isUserId (id))
        return kestro::proposal::templateWithId (id.toStdString());
    // With a filled cache the database is not read at all. Entries are as they were at the last
    // fill, so a later change to the library shows only after another fill or a clear.
    if (templateCacheFilled)
    {
        // A template without sections counts as not found and gives way to "techno".
        for (const auto& entry : templateCache)
            if (juce::String (entry.tmpl.id) == id && ! entry.tmpl.sections.empty())
                return entry.tmpl;
        return kestro::proposal::templateWithId ("techno");
    }
    bool found = false;
    KesTemplateStore store (*database);
    return store.resolve (id, found);
}

void KestrovaWindow::fillTemplateCache()
{
    templateCache.clear();
    // With the library closed the flag stays false. It is separate from the list because an empty
    // library also counts as filled.
    templateCacheFilled = false;
    if (! libraryOpen())
        return;
    KesTemplateStore store (*database);
    templateCache = store.all();
    templateCacheFilled = true;
}

// From here on resolveTemplate asks the store again for each user template.
void KestrovaWindow::clearTemplateCache()
{
    templateCache.clear();
    templateCacheFilled = false;
}
