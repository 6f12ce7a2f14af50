/*
 * Turns ALSA's PCM list into a short list of outputs for the settings. kesReadSoundRoad takes a
 * snapshot of hints, plug-in types, cards and the PipeWire socket; the naming and sorting
 * functions work on that snapshot without asking ALSA again. kesOutputDevices rebuilds the device
 * manager's texts with kesAlsaOutputNames and, where they agree with openNames position by
 * position, pairs each text with a PCM id. It then groups the ids, merges a card's variants and
 * makes the display names. If a device appeared between the two readings the lists differ, and the
 * open names are returned as they are.
 */
#include "window/KesOutputDevices.h"

#include <alsa/asoundlib.h>

#include <cstdlib>

namespace
{
// The names JUCE's ALSA type gives the PCMs it finds only by opening them.
const char* const kProbedDefault = "Default ALSA Output";
const char* const kProbedPulse = "Pulseaudio output";

// Conversion and effect plug-ins of ALSA's plug-in package: no place a user sends sound to.
bool isConversionPlugin (const juce::String& id)
{
    const auto base = id.upToFirstOccurrenceOf (":", false, false);
    // Prefixes take in the quality variants, such as samplerate_best. The names below must match
    // whole, so a user's PCM that merely begins with oss stays listed.
    for (const auto* prefix : { "lavrate", "samplerate", "speexrate" })
        if (base.startsWith (prefix))
            return true;
    for (const auto* name : { "upmix", "vdownmix", "a52", "speex", "oss", "usbstream", "usb_stream", "arcam_av" })
        if (base == name)
            return true;
    return false;
}

// front:CARD=PCH,DEV=0 gives PCH; an id without CARD= gives an empty text.
juce::String cardOf (const juce::String& id)
{
    return id.fromFirstOccurrenceOf ("CARD=", false, false).upToFirstOccurrenceOf (",", false, false);
}

// Among one card output's variants, the one a stereo preview opens best: the front output, then the
// digital ones, then the shared mixer, then the raw device.
int variantRank (const juce::String& id)
{
    int rank = 0;
    // The position in this list is the rank, and the lower one wins: front: is 0, hw: is 4, and a
    // prefix not listed, such as surround51:, ends at 5.
    for (const auto* prefix : { "front:", "hdmi:", "iec958:", "dmix:", "hw:" })
    {
        if (id.startsWith (prefix))
            return rank;
        ++rank;
    }
    return rank;
}

// The pointer leads into pcms and holds while that vector is neither changed nor destroyed.
const KesAlsaPcm* findPcm (const std::vector<KesAlsaPcm>& pcms, const juce::String& id)
{
    for (const auto& pcm : pcms)
        if (pcm.id == id)
            return &pcm;
    return nullptr;
}

bool hasPcm (const std::vector<KesAlsaPcm>& pcms, const juce::String& id)
{
    return findPcm (pcms, id) != nullptr;
}

juce::String serverName (const KesSoundRoad& road, const juce::String& type)
{
    // PipeWire also serves the PulseAudio plug-in, so type pulse counts as PipeWire once its
    // socket was found. An empty result means no sound server, which kesIsSoundServerDevice relies
    // on.
    if (type == "pipewire" || (type == "pulse" && road.pipeWire))
        return "PipeWire";
    if (type == "pulse")
        return "PulseAudio";
    if (type == "jack")
        return "JACK";
    return {};
}

// The plug-in type behind an id, read from its configuration or, where that is not given, from the
// text ALSA's own configuration files describe it with.
juce::String typeOf (const KesSoundRoad& road, const juce::String& id)
{
    const auto* pcm = findPcm (road.pcms, id);
    // kesAlsaOutputNames can add default and pulse from the probed names although no hint lists
    // them, so their types are settled here without a PCM entry.
    if (pcm == nullptr)
        return id == "pulse" ? juce::String ("pulse") : id == "default" ? road.defaultType
                                                                        : juce::String();
    if (pcm->type.isNotEmpty())
        return pcm->type;
    if (pcm->description.containsIgnoreCase ("PipeWire"))
        return "pipewire";
    if (pcm->description.containsIgnoreCase ("PulseAudio"))
        return "pulse";
    return {};
}

juce::String shownNameOf (const KesSoundRoad& road, const juce::String& id)
{
    const auto server = serverName (road, typeOf (road, id));
    // The phrase is translated with the word SERVER in it and the name put in afterwards, so a
    // translation has to keep that word.
    if (id == "default")
        return server.isEmpty() ? TRANS ("Default output") : TRANS ("Default output (SERVER)").replace ("SERVER", server);
    // With both plug-ins listed, pulse and pipewire would otherwise both read as the PipeWire
    // sound server.
    if (id == "pulse" && road.pipeWire && hasPcm (road.pcms, "pipewire"))
        return TRANS ("PipeWire sound server (PulseAudio plug-in)");
    if (id == "pulse" || id == "pipewire" || id == "jack")
        return TRANS ("SERVER sound server").replace ("SERVER", server.isNotEmpty() ? server : id);
    const auto* pcm = findPcm (road.pcms, id);
    const auto line = pcm != nullptr ? pcm->description.upToFirstOccurrenceOf ("\n", false, false).trim() : juce::String();
    return line.isNotEmpty() ? line : id;
}

// The values index byGroup in kesOutputDevices and set the order shown; a new group needs a larger
// array there.
enum class Group
{
    defaultDevice,
    server,
    card,
    other
};

Group groupOf (const juce::String& id)
{
    if (id == "default")
        return Group::defaultDevice;
    if (id == "pulse" || id == "pipewire" || id == "jack")
        return Group::server;
    if (id.contains ("CARD="))
        return Group::card;
    return Group::other;
}
} // namespace

std::vector<std::pair<juce::String, juce::String>> kesAlsaOutputNames (const std::vector<KesAlsaPcm>& pcms, const juce::StringArray& probed)
{
    juce::StringArray names, ids;
    for (const auto& pcm : pcms)
    {
        const auto& id = pcm.id;
        // Plain default passes, while per-card forms such as default:CARD=PCH are dropped. The
        // filter has to match JUCE's own, or the comparison in kesOutputDevices fails and the
        // plain list is shown.
        if (id.isEmpty() || id.startsWith ("default:") || id.startsWith ("sysdefault:") || id.startsWith ("plughw:") || id == "null")
            continue;
        if (pcm.ioid == "Input" || id.startsWith ("dsnoop"))
            continue;
        const auto name = pcm.description.replace ("\n", "; ");
        names.add (name.isNotEmpty() ? name : id);
        ids.add (id);
    }
    // names and ids grow in step, so an index means the same device in both. Checking ids first
    // keeps default and pulse from appearing twice.
    if (! ids.contains ("default") && probed.contains (kProbedDefault))
    {
        names.add (kProbedDefault);
        ids.add ("default");
    }
    if (! ids.contains ("pulse") && probed.contains (kProbedPulse))
    {
        names.add (kProbedPulse);
        ids.add ("pulse");
    }
    // The default device first, the PulseAudio plug-in second.
    for (const auto* first : { "pulse", "default" })
    {
        // pulse moves first and default after it, so default ends in front. An absent id gives -1,
        // and move then changes nothing.
        const int at = ids.indexOf (first);
        ids.move (at, 0);
        names.move (at, 0);
    }
    // Numbers follow the final order, hence after the moves: two PCMs reading Speakers become
    // Speakers (1) and Speakers (2).
    names.appendNumbersToDuplicates (false, true);

    std::vector<std::pair<juce::String, juce::String>> result;
    for (int i = 0; i < names.size(); ++i)
        result.emplace_back (names[i], ids[i]);
    return result;
}

std::vector<KesOutputDevice> kesOutputDevices (const KesSoundRoad& road, const juce::StringArray& openNames, const juce::String& current)
{
    const auto listed = kesAlsaOutputNames (road.pcms, openNames);
    // Equal sizes keep the index below inside openNames.
    bool same = static_cast<int> (listed.size()) == openNames.size();
    for (std::size_t i = 0; same && i < listed.size(); ++i)
        same = listed[i].first == openNames[static_cast<int> (i)];
    std::vector<KesOutputDevice> devices;
    if (! same || openNames.isEmpty())
    {
        for (const auto& name : openNames)
            devices.push_back ({ name, name, name });
        return devices;
    }

    // Each card output once, as its best variant (or the current one).
    std::vector<KesOutputDevice> cards;
    // Runs parallel to cards: entry i is the rank of the variant kept in cards[i].
    std::vector<int> cardRanks;
    std::vector<KesOutputDevice> byGroup[4];
    for (const auto& [openName, id] : listed)
    {
        const auto group = groupOf (id);
        const KesOutputDevice device{ id, openName, shownNameOf (road, id) };
        if (group != Group::card)
        {
            if (group != Group::other || ! isConversionPlugin (id) || openName == current)
                byGroup[static_cast<int> (group)].push_back (device);
            continue;
        }
        // -1 beats the 0 of front:, so the variant in use represents its output even when it is
        // the raw hw: device.
        const int rank = openName == current ? -1 : variantRank (id);
        // The same text on the same card means another variant of one output. A better one
        // replaces the entry in place, so the output keeps the position of its first variant; on
        // equal ranks the earlier one stays.
        auto found = std::find_if (cards.begin(), cards.end(), [&] (const KesOutputDevice& d)
                                   { return d.shownName == device.shownName && cardOf (d.id) == cardOf (id); });
        if (found == cards.end())
        {
            cards.push_back (device);
            cardRanks.push_back (rank);
        }
        else if (const auto at = static_cast<std::size_t> (found - cards.begin()); rank < cardRanks[at])
        {
            *found = device;
            cardRanks[at] = rank;
        }
    }
    byGroup[static_cast<int> (Group::card)] = cards;

    // Filled in step with devices, so index i fits both.
    juce::StringArray shown;
    for (auto& group : byGroup)
        for (auto& device : group)
        {
            devices.push_back (device);
            shown.add (device.shownName);
        }
    // Two cards of one make read the same: numbered.
    shown.appendNumbersToDuplicates (false, false);
    for (std::size_t i = 0; i < devices.size(); ++i)
        devices[i].shownName = shown[static_cast<int> (i)];
    return devices;
}

bool kesIsSoundServerDevice (const KesSoundRoad& road, const juce::String& id)
{
    return serverName (road, typeOf (road, id)).isNotEmpty();
}

namespace
{
juce::String hintOf (void* hint, const char* what)
{
    // ALSA hands over an allocated text or null; the caller frees it, and free accepts null.
    char* text = snd_device_name_get_hint (hint, what);
    auto result = juce::String::fromUTF8 (text != nullptr ? text : "");
    std::free (text);
    return result;
}

// The plug-in type of a PCM without arguments, as its configuration (hooks evaluated) gives it.
juce::String configuredType (const juce::String& id)
{
    // Ids with arguments, such as hw:CARD=PCH, stay untyped. snd_config is null until a
    // configuration has been loaded.
    if (id.contains (":") || snd_config == nullptr)
        return {};
    snd_config_t* definition = nullptr;
    if (snd_config_search_definition (snd_config, "pcm", id.toRawUTF8(), &definition) < 0 || definition == nullptr)
        return {};
    juce::String type;
    snd_config_t* node = nullptr;
    const char* text = nullptr;
    // text points into definition, so it is copied into type before snd_config_delete frees the
    // tree.
    if (snd_config_search (definition, "type", &node) >= 0 && snd_config_get_string (node, &text) >= 0 && text != nullptr)
        type = juce::String::fromUTF8 (text);
    snd_config_delete (definition);
    return type;
}

bool socketIn (const char* variable, const char* name)
{
    const char* folder = std::getenv (variable);
    return folder != nullptr && *folder != '\0' && juce::File (juce::String::fromUTF8 (folder)).getChildFile (name).exists();
}
} // namespace

KesSoundRoad kesReadSoundRoad()
{
    KesSoundRoad road;
    void** hints = nullptr;
    // -1 asks for the PCMs of all cards. The array ends with a null entry and is released once its
    // texts are copied.
    if (snd_device_name_hint (-1, "pcm", &hints) == 0 && hints != nullptr)
    {
        for (void** hint = hints; *hint != nullptr; ++hint)
            road.pcms.push_back ({ hintOf (*hint, "NAME"), hintOf (*hint, "DESC"), hintOf (*hint, "IOID"), {} });
        snd_device_name_free_hint (hints);
    }
    (void) snd_config_update();
    // Types are read after snd_config_update, because configuredType searches the global
    // configuration that call loads.
    for (auto& pcm : road.pcms)
        pcm.type = configuredType (pcm.id);
    road.defaultType = configuredType ("default");
    // Starting at -1 asks for the first card; ALSA sets card back to -1 after the last, which ends
    // the loop, as an error does.
    for (int card = -1; snd_card_next (&card) >= 0 && card >= 0;)
        ++road.soundCards;
    road.pipeWire = socketIn ("PIPEWIRE_RUNTIME_DIR", "pipewire-0") || socketIn ("XDG_RUNTIME_DIR", "pipewire-0");
    return road;
}
