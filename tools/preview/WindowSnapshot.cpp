/*
 * Copies a window's pixels from the X server into a PNG file. writeWindowSnapshot takes the native
 * handle from the component's peer, readWindowImage fetches the pixels over a display connection
 * of its own, and toJuceImage converts them through the image's colour masks. A failed read comes
 * back as an invalid image, which ends the call before an existing file is touched.
 */
#include "WindowSnapshot.h"

// After JUCE: Xlib's macros (None, Bool, Status, Time...) would clash with JUCE's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace
{
struct DisplayCloser
{
    void operator() (Display* display) const { XCloseDisplay (display); }
};

struct ImageDestroyer
{
    void operator() (XImage* image) const { XDestroyImage (image); }
};

/** Scales one colour channel, wherever its mask puts it, to 0...255. */
juce::uint8 channelValue (unsigned long pixel, unsigned long mask)
{
    // With no bit set in the mask, the loop below would have nothing to stop at.
    if (mask == 0)
        return 0;

    auto shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;

    // A mask of 0xF800 gives shift 11 and maximum 31, so a field of 31 becomes 255 and one of 16
    // becomes 131.
    auto maximum = mask >> shift;
    auto value = (pixel & mask) >> shift;
    return (juce::uint8) (value * 255 / maximum);
}

juce::Image toJuceImage (XImage& source)
{
    juce::Image image (juce::Image::RGB, source.width, source.height, false);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < source.height; ++y)
    {
        for (int x = 0; x < source.width; ++x)
        {
            auto pixel = XGetPixel (&source, x, y);
            pixels.setPixelColour (x,
                                   y,
                                   juce::Colour (channelValue (pixel, source.red_mask),
                                                 channelValue (pixel, source.green_mask),
                                                 channelValue (pixel, source.blue_mask)));
        }
    }

    return image;
}

juce::Image readWindowImage (::Window window)
{
    std::unique_ptr<Display, DisplayCloser> display (XOpenDisplay (nullptr));

    if (display == nullptr)
        return {};

    XWindowAttributes attributes {};

    // XGetImage fails with a BadMatch error on a window that is not viewable, so unmapped ones
    // stop here.
    if (XGetWindowAttributes (display.get(), window, &attributes) == 0 || attributes.map_state != IsViewable)
        return {};

    std::unique_ptr<XImage, ImageDestroyer> image (
        XGetImage (display.get(), window, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height, AllPlanes, ZPixmap));

    if (image == nullptr)
        return {};

    return toJuceImage (*image);
}
} // namespace

bool writeWindowSnapshot (juce::Component& window, const juce::File& file)
{
    auto* peer = window.getPeer();

    if (peer == nullptr)
        return false;

    auto image = readWindowImage ((::Window) reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle()));

    if (! image.isValid())
        return false;

    file.getParentDirectory().createDirectory();
    // FileOutputStream appends to an existing file, so an old snapshot would otherwise stay in
    // front of the new data.
    file.deleteFile();

    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}
