// The built VST3, loaded through the framework's VST3 hosting, opens its editor in a real window
// on an X display; a screenshot of the screen goes next to the test program
// (editor-vst3-window.png); the window and the plug-in then close cleanly.
//
// Uses $DISPLAY when it works, else starts its own Xvfb; skips when neither is available. The bundle
// is $ORVANE_VST3_BUNDLE, or the one this build tree made (plugin/Orvane_artefacts/<config>/VST3).

#include "MessageLoop.h"
#include "test_editor_xvfb.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>
#include <optional>

using namespace orvane::test;

namespace
{
juce::File findBundle()
{
    if (const char* given = std::getenv ("ORVANE_VST3_BUNDLE"))
        return juce::File (given);

    auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    while (! folder.getChildFile ("CMakeCache.txt").existsAsFile() && folder != folder.getParentDirectory())
        folder = folder.getParentDirectory();

    for (const char* config : { "Release", "RelWithDebInfo", "Debug", "MinSizeRel" })
    {
        auto bundle = folder.getChildFile ("plugin/Orvane_artefacts").getChildFile (config).getChildFile ("VST3/Orvane.vst3");
        if (bundle.isDirectory())
            return bundle;
    }
    return {};
}

std::optional<juce::Image> screenshot();

void pumpFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

// A bare top-level window, as a host gives a plug-in.
class HostWindow : public juce::Component
{
public:
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};

} // namespace

TEST (EditorVst3Window, OpensInARealWindowAndClosesCleanly)
{
    if (! virtualDisplay().available())
        GTEST_SKIP() << "no X display and no Xvfb to start";

    const juce::File bundle = findBundle();
    ASSERT_TRUE (bundle.isDirectory()) << "build Orvane_VST3 first, or set ORVANE_VST3_BUNDLE";

    ignoreXErrors();
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr) << "the display did not open";

    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VST3PluginFormat());
    juce::OwnedArray<juce::PluginDescription> types;
    formats.getFormat (0)->findAllTypesForFile (types, bundle.getFullPathName());
    ASSERT_EQ (types.size(), 1);
    EXPECT_EQ (types[0]->name, "Orvane");

    juce::String error;
    std::unique_ptr<juce::AudioPluginInstance> instance = formats.createPluginInstance (*types[0], 48000.0, 512, error);
    ASSERT_NE (instance, nullptr) << error;
    ASSERT_TRUE (instance->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 790);
    EXPECT_EQ (editor->getHeight(), 460);

    {
        HostWindow window;
        window.setBounds (20, 30, editor->getWidth(), editor->getHeight());
        window.addAndMakeVisible (*editor);
        window.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        window.setVisible (true);
        ASSERT_NE (window.getPeer(), nullptr);
        pumpFor (1500); // the plug-in's own window is embedded and painted meanwhile

        const auto shot = screenshot();
        ASSERT_TRUE (shot.has_value());
        const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                              .getParentDirectory()
                              .getChildFile ("editor-vst3-window.png");
        file.deleteFile();
        {
            juce::FileOutputStream stream (file);
            juce::PNGImageFormat png;
            EXPECT_TRUE (stream.openedOk() && png.writeImageToStream (*shot, stream));
        }

        // The plug-in painted its window background where the host put the editor; the host's
        // own window is black, so this is the plug-in's drawing on the screen.
        const auto origin = window.getScreenPosition();
        int background = 0, probes = 0;
        for (int y = 250; y < 460; y += 20)
            for (int x = 750; x < 790; x += 10, ++probes)
                background += shot->getPixelAt (origin.x + x, origin.y + y) == juce::Colour (0xff323e44) ? 1 : 0;
        EXPECT_GT (background, probes * 3 / 4) << "editor area at " << origin.toString();

        window.removeChildComponent (editor.get());
        editor.reset();
        window.removeFromDesktop();
        pumpFor (200);
    }

    instance.reset();
    deliverPendingMessages();
}

//==================================================================================================
// The screen through Xlib. Kept last: Xlib's headers define macros that collide with common names.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
std::optional<juce::Image> screenshot()
{
    const auto openDisplay = x11Function<Display* (*) (const char*)> ("XOpenDisplay");
    const auto closeDisplay = x11Function<int (*) (Display*)> ("XCloseDisplay");
    const auto defaultRoot = x11Function<Window (*) (Display*)> ("XDefaultRootWindow");
    const auto getAttributes = x11Function<Status (*) (Display*, Window, XWindowAttributes*)> ("XGetWindowAttributes");
    const auto getImage =
        x11Function<XImage* (*) (Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int)> ("XGetImage");
    if (openDisplay == nullptr || closeDisplay == nullptr || defaultRoot == nullptr || getAttributes == nullptr
        || getImage == nullptr)
        return std::nullopt;

    Display* display = openDisplay (nullptr);
    if (display == nullptr)
        return std::nullopt;

    std::optional<juce::Image> result;
    const Window root = defaultRoot (display);
    XWindowAttributes attributes {};
    if (getAttributes (display, root, &attributes) != 0)
    {
        XImage* image = getImage (display, root, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height,
                                  AllPlanes, ZPixmap);
        if (image != nullptr)
        {
            if (image->bits_per_pixel == 32 && image->red_mask == 0xff0000 && image->green_mask == 0xff00
                && image->blue_mask == 0xff)
            {
                juce::Image copy (juce::Image::RGB, image->width, image->height, false);
                for (int y = 0; y < image->height; ++y)
                {
                    const auto* row = reinterpret_cast<const juce::uint32*> (image->data + y * image->bytes_per_line);
                    for (int x = 0; x < image->width; ++x)
                        copy.setPixelAt (x, y, juce::Colour (0xff000000 | (row[x] & 0xffffff)));
                }
                result = copy;
            }
            image->f.destroy_image (image);
        }
    }
    closeDisplay (display);
    return result;
}
} // namespace
