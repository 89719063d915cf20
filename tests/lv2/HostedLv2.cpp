/*
 * Plays the LV2 host for tests: it loads the bundle's library once, creates an instance with its
 * ports connected, runs it in blocks and moves its state out and in. Events added to the input
 * sequence reach the plug-in in the next run, which returns the types of the objects that the
 * plug-in sent back. One URID map serves the features, the output events and the state callbacks,
 * so a number means the same URI in all of them. The audio buffers must be connected before the
 * first run, while the constructor connects the other ports. The state's blob travels as text in
 * one string property, converted by the two base64 functions.
 */
#include "HostedLv2.h"

#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>

#include <dlfcn.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>

namespace
{
std::string contentsOf (const std::string& path)
{
    std::ifstream file (path, std::ios::binary);

    if (! file)
        throw std::runtime_error ("cannot read " + path);

    return { std::istreambuf_iterator<char> (file), {} };
}

// The plug-in and its library as the manifest names them, as a host that
// reads the manifest finds them.
struct ManifestEntries
{
    std::string pluginUri;
    std::string binary;
};

ManifestEntries readManifest (const std::string& folder)
{
    const auto manifest = contentsOf (folder + "/manifest.ttl");
    // Matches only a subject whose type is directly followed by its binary, with any whitespace
    // between them; the first match in the manifest counts. Group 1 is the plug-in's URI and group
    // 2 the library's path relative to the bundle.
    const std::regex plugin (R"(<([^>]+)>\s+a\s+lv2:Plugin\s*;\s*lv2:binary\s+<([^>]+)>)");
    std::smatch match;

    if (! std::regex_search (manifest, match, plugin))
        throw std::runtime_error ("the manifest names no plug-in with its binary:\n" + manifest);

    return { match[1], match[2] };
}
} // namespace

// The first call loads the library and later calls return the same bundle. If loading throws, the
// static stays uninitialised, so the next call tries again.
const Lv2Bundle& cuetrailLv2()
{
    // A host keeps the library loaded for as long as it runs.
    static const auto bundle = []
    {
        Lv2Bundle loaded;
        loaded.folder = CUETRAIL_LV2_BUNDLE;
        const auto entries = readManifest (loaded.folder);
        loaded.pluginUri = entries.pluginUri;

        const auto path = loaded.folder + "/" + entries.binary;
        // RTLD_NOW resolves the library's symbols here, so a missing one fails the load with a
        // message instead of stopping a later call. RTLD_LOCAL keeps its symbols from resolving
        // those of libraries loaded afterwards.
        auto* library = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);

        if (library == nullptr)
            throw std::runtime_error ("cannot load " + path + ": " + dlerror());

        const auto pluginDescriptor = reinterpret_cast<LV2_Descriptor_Function> (dlsym (library, "lv2_descriptor"));
        const auto uiDescriptor = reinterpret_cast<LV2UI_DescriptorFunction> (dlsym (library, "lv2ui_descriptor"));

        if (pluginDescriptor == nullptr || uiDescriptor == nullptr)
            throw std::runtime_error (path + " exports no plug-in or no UI descriptor");

        loaded.plugin = pluginDescriptor (0);
        loaded.ui = uiDescriptor (0);

        // Index 0 asks for the first descriptor of each kind. The URI is compared by its
        // characters, since one side is a std::string, and must equal the manifest's.
        if (loaded.plugin == nullptr || loaded.ui == nullptr || loaded.plugin->URI != loaded.pluginUri)
            throw std::runtime_error ("the library does not describe " + loaded.pluginUri);

        return loaded;
    }();

    return bundle;
}

//==============================================================================
namespace
{
// The ports in the order of the plug-in's description: stereo audio in and
// out, the event input and output, latency, free-wheeling and enabled.
enum Port : uint32_t
{
    // The values, from 0 on, are the indices passed to connect_port, so the order here must follow
    // the description's.
    audioIn1,
    audioIn2,
    audioOut1,
    audioOut2,
    eventsIn,
    eventsOut,
    latencyOut,
    freeWheelingIn,
    enabledIn
};
} // namespace

HostedLv2::HostedLv2()
{
    // The option holds a pointer to the member, not its value, and the entry of zeros ends the
    // list.
    options = {
        { LV2_OPTIONS_INSTANCE, 0, uridMap.idOf (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), uridMap.idOf (LV2_ATOM__Int), &maxBlockLength },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };

    mapFeature = { LV2_URID__map, &uridMap.map };
    unmapFeature = { LV2_URID__unmap, &uridMap.unmap };
    optionsFeature = { LV2_OPTIONS__options, options.data() };
    boundedBlockLengthFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    // The list ends with a null pointer, by which the plug-in knows where to stop.
    features = { &mapFeature, &unmapFeature, &optionsFeature, &boundedBlockLengthFeature, nullptr };

    const auto& bundle = cuetrailLv2();
    instance = bundle.plugin->instantiate (bundle.plugin, sampleRate, bundle.folder.c_str(), features.data());

    if (instance == nullptr)
        throw std::runtime_error ("the plug-in refuses to instantiate");

    const auto connect = [this, &bundle] (uint32_t port, void* data)
    { bundle.plugin->connect_port (instance, port, data); };

    // One connection lasts for the instance's life: the sequence is built in a fixed buffer inside
    // input, and clearing it rewrites that buffer in place.
    connect (eventsIn, input.sequence());
    connect (eventsOut, output.data());
    connect (latencyOut, &latency);
    connect (freeWheelingIn, &freeWheeling);
    connect (enabledIn, &enabled);

    // LV2 lets a plug-in leave activate and deactivate null, so both are checked before the call.
    if (bundle.plugin->activate != nullptr)
        bundle.plugin->activate (instance);
}

HostedLv2::~HostedLv2()
{
    const auto& bundle = cuetrailLv2();

    if (bundle.plugin->deactivate != nullptr)
        bundle.plugin->deactivate (instance);

    // Cleanup comes last, as the instance may not be used after it. The members that the features
    // and ports point to are still alive, because they are destroyed after this body.
    bundle.plugin->cleanup (instance);
}

// The plug-in keeps the pointers, so the buffers must outlive every run until others are
// connected.
void HostedLv2::connectAudio (const std::array<float*, 2>& inputs, const std::array<float*, 2>& outputs)
{
    const auto& plugin = *cuetrailLv2().plugin;
    plugin.connect_port (instance, audioIn1, inputs[0]);
    plugin.connect_port (instance, audioIn2, inputs[1]);
    plugin.connect_port (instance, audioOut1, outputs[0]);
    plugin.connect_port (instance, audioOut2, outputs[1]);
}

std::vector<std::string> HostedLv2::run (uint32_t numFrames)
{
    // The host hands over the output sequence with its capacity as its size.
    auto* written = reinterpret_cast<LV2_Atom_Sequence*> (output.data());
    written->atom.type = uridMap.idOf (LV2_ATOM__Sequence);
    // An atom's size leaves out its own header, hence the subtraction. It is set before every run
    // because the plug-in replaces it with the size of what it wrote.
    written->atom.size = (uint32_t) (output.size() - sizeof (LV2_Atom));

    cuetrailLv2().plugin->run (instance, numFrames);
    // Events belong to one block: without this the next run would deliver them again.
    input.clear();

    std::vector<std::string> objectTypes;

    if (written->atom.type != uridMap.idOf (LV2_ATOM__Sequence) || written->atom.size >= output.size())
        return objectTypes;

    for (auto* event = lv2_atom_sequence_begin (&written->body);
         ! lv2_atom_sequence_is_end (&written->body, written->atom.size, event);
         event = lv2_atom_sequence_next (event))
    {
        // Events of other types, such as MIDI, are passed over, and so is an object whose type
        // number the map never gave out.
        if (event->body.type == uridMap.idOf (LV2_ATOM__Object))
            if (const auto* type = uridMap.uriOf (reinterpret_cast<const LV2_Atom_Object*> (&event->body)->body.otype))
                objectTypes.emplace_back (type);
    }

    return objectTypes;
}

//==============================================================================
namespace
{
const LV2_State_Interface& stateInterfaceOf (const LV2_Descriptor& plugin)
{
    const auto* state = static_cast<const LV2_State_Interface*> (plugin.extension_data (LV2_STATE__interface));

    if (state == nullptr)
        throw std::runtime_error ("the plug-in has no state interface");

    return *state;
}

// The callbacks are plain C function pointers and can capture nothing, so what they need reaches
// them through the opaque handle. It holds references and is used only while save or restore runs.
struct StateHandle
{
    UridMap& urids;
    std::vector<HostedLv2::StateProperty>& properties;
};
} // namespace

std::vector<HostedLv2::StateProperty> HostedLv2::saveState()
{
    std::vector<StateProperty> properties;
    StateHandle handle { uridMap, properties };

    const auto store = [] (LV2_State_Handle h, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t flags)
    {
        auto& state = *static_cast<StateHandle*> (h);
        // The bytes are copied by their size, so zero bytes inside or at the end of the value
        // survive.
        state.properties.push_back ({ state.urids.uriOf (key), state.urids.uriOf (type), flags, std::string (static_cast<const char*> (value), size) });
        return LV2_STATE_SUCCESS;
    };

    const LV2_Feature* none[] { nullptr };
    const auto status = stateInterfaceOf (*cuetrailLv2().plugin).save (instance, store, &handle, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, none);

    if (status != LV2_STATE_SUCCESS)
        throw std::runtime_error ("the plug-in's state interface did not save: " + std::to_string (status));

    return properties;
}

LV2_State_Status HostedLv2::restoreState (const std::vector<StateProperty>& properties)
{
    // The handle takes a non-const list, hence the copy. It outlives the restore call, so the
    // pointers that retrieve returns into it stay valid throughout.
    std::vector<StateProperty> copy = properties;
    StateHandle handle { uridMap, copy };

    const auto retrieve = [] (LV2_State_Handle h, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void*
    {
        auto& state = *static_cast<StateHandle*> (h);

        for (const auto& property : state.properties)
        {
            // Mapping a known URI again gives the same number, so comparing numbers compares URIs.
            // With duplicate keys the first property wins.
            if (state.urids.idOf (property.key) != key)
                continue;

            *size = property.value.size();
            *type = state.urids.idOf (property.type);
            *flags = property.flags;
            return property.value.data();
        }

        // Null tells the plug-in that the key is not in the state; the size, type and flags stay
        // unwritten.
        return nullptr;
    };

    const LV2_Feature* none[] { nullptr };
    return stateInterfaceOf (*cuetrailLv2().plugin).restore (instance, retrieve, &handle, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, none);
}

std::string stateStringKey()
{
    return cuetrailLv2().pluginUri + ":StateString";
}

std::string HostedLv2::savedBlob()
{
    for (const auto& property : saveState())
    {
        if (property.key != stateStringKey())
            continue;

        // An atom:String holds its terminating zero byte.
        if (property.value.empty() || property.value.back() != '\0')
            throw std::runtime_error ("the state string has no terminating zero byte");

        // The zero byte must go before decoding, which throws on characters outside the alphabet.
        return fromBase64 (property.value.substr (0, property.value.size() - 1));
    }

    throw std::runtime_error ("the saved state holds no " + stateStringKey());
}

LV2_State_Status HostedLv2::restoreBlob (const std::string& blob)
{
    // Adding the character '\0' makes the string one byte longer, so the terminator counts in the
    // property's size; a "\0" literal would add nothing.
    return restoreState ({ { stateStringKey(), LV2_ATOM__String, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, toBase64 (blob) + '\0' } });
}

//==============================================================================
// The framework's text for a block of bytes: the byte count in decimal, a
// dot, then the bits from the lowest of the first byte on, six to a
// character of this alphabet, the lowest bit first.
namespace
{
// A character's index is its value: '.' is 0, 'A' 1, 'a' 27, '0' 53 and '+' 63. The dot is thus a
// digit as well as the separator.
constexpr char alphabet[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

bool bitOf (const std::string& bytes, size_t bit)
{
    return ((unsigned char) bytes[bit / 8] >> (bit % 8) & 1u) != 0;
}
} // namespace

// The single byte 0xFF gives "1.+C": the first six bits make 63, '+', and the remaining two make
// 3, 'C'. An empty string gives "0.".
std::string toBase64 (const std::string& bytes)
{
    auto text = std::to_string (bytes.size()) + ".";
    const auto numBits = bytes.size() * 8;

    for (size_t start = 0; start < numBits; start += 6)
    {
        auto sextet = 0u;

        // The last group may run out of bits; those missing count as zero.
        for (size_t i = 0; i < 6 && start + i < numBits; ++i)
            sextet |= (bitOf (bytes, start + i) ? 1u : 0u) << i;

        text += alphabet[sextet];
    }

    return text;
}

std::string fromBase64 (const std::string& text)
{
    // The first dot is the separator, since the count before it has only decimal digits; later
    // dots are data.
    const auto dot = text.find ('.');

    if (dot == std::string::npos)
        throw std::runtime_error ("not the framework's base64 text: " + text.substr (0, 40));

    // The bytes start as zeros, so only the set bits need writing, and text shorter than its count
    // leaves zeros at the end.
    std::string bytes (std::stoul (text.substr (0, dot)), '\0');
    size_t bit = 0;

    for (auto c = text.begin() + (long) dot + 1; c != text.end(); ++c)
    {
        // Searching 64 characters leaves out the array's own terminator, so a zero byte is
        // refused.
        const auto* found = std::char_traits<char>::find (alphabet, 64, *c);

        if (found == nullptr)
            throw std::runtime_error (std::string ("a character outside the framework's base64 alphabet: ") + *c);

        // Characters carry six bits, so the last can reach past the final byte: for "1.+C" the 12
        // bits fill one byte and bits 8 to 11 are dropped.
        for (auto i = 0; i < 6; ++i, ++bit)
            if (((found - alphabet) >> i & 1) != 0 && bit / 8 < bytes.size())
                bytes[bit / 8] = (char) ((unsigned char) bytes[bit / 8] | 1u << (bit % 8));
    }

    return bytes;
}
