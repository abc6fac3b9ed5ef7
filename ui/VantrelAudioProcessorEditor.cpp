/*
 * Builds the plug-in window: a tab control holding one settings page, a version label and a
 * tooltip window, all sized from the integer unit that resized derives from the window size. The
 * constructor fixes the aspect ratio and size limits, and its final setSize triggers the first
 * resized. resized passes the unit down to every settings page before it places the tabs and the
 * label.
 */
#include "VantrelAudioProcessorEditor.h"

#include "VantrelAudioProcessor.h"
#include "VantrelWindows.h"

namespace
{
const char* const settingsTabName = "Vuvaduzeva";
const char* const productVersionPrefix = "Orvane v";
const char* const productVersion = "1.7.0";
} // namespace

Vantrel_AudioProcessorEditor::Vantrel_AudioProcessorEditor (Vantrel_AudioProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      audioProcessor (owner),
      tooltipWindow (this, tooltipDelayMs)
{
    tabs = std::make_unique<juce::TabbedComponent> (juce::TabbedButtonBar::TabsAtTop);
    // The final true lets the tab control own and delete the page, and the page receives the
    // processor's address.
    tabs->addTab (settingsTabName, juce::Colour (backgroundColour), new vantrel_windows (&audioProcessor), true);
    addAndMakeVisible (*tabs);

    aboutLabel = std::make_unique<juce::Label>();
    addAndMakeVisible (*aboutLabel);

    // Installing now tells every descendant; each knob then makes its text box with this
    // look-and-feel.
    setLookAndFeel (&lookAndFeel);

    setResizable (true, true);
    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    getConstrainer()->setFixedAspectRatio ((double) defaultWidth / (double) defaultHeight);
    // setSize runs resized, so the unit is set to 16 at the default size before the window first
    // shows.
    setSize (defaultWidth, defaultHeight);
}

Vantrel_AudioProcessorEditor::~Vantrel_AudioProcessorEditor()
{
    tabs.reset();
    aboutLabel.reset();
    setLookAndFeel (nullptr);
    juce::PopupMenu::dismissAllActiveMenus();
}

int Vantrel_AudioProcessorEditor::unitForSize (int width, int height)
{
    // For a size off the aspect ratio, such as 900 x 460, the terms are 16 and 14400 / 790 = 18,
    // so the smaller dimension decides and u = 16.
    return juce::jmin (16 * height / defaultHeight, 16 * width / defaultWidth);
}

vantrel_windows* Vantrel_AudioProcessorEditor::getSettingsPage() const
{
    return tabs != nullptr ? dynamic_cast<vantrel_windows*> (tabs->getTabContentComponent (0)) : nullptr;
}

void Vantrel_AudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void Vantrel_AudioProcessorEditor::resized()
{
    unit = unitForSize (getWidth(), getHeight());
    const int u = unit;

    if (tabs != nullptr)
    {
        // The unit reaches each page before setBounds, so any layout that the new tab bounds
        // trigger already sees it.
        for (int i = 0; i < tabs->getNumTabs(); ++i)
            if (auto* page = dynamic_cast<vantrel_windows*> (tabs->getTabContentComponent (i)))
                page->setUnit (u);

        tabs->setBounds (0, 0, 50 * u, 30 * u);
        tabs->setIndent (0);
        tabs->setOutline (0);
        // The tab bar depth of 3u/2 is 24 pixels at u = 16.
        tabs->setTabBarDepth (3 * u / 2);
    }

    const juce::Font font ((float) u);

    if (aboutLabel != nullptr)
    {
        aboutLabel->setText (juce::String (productVersionPrefix) + productVersion, juce::dontSendNotification);
        // At u = 16 the label spans x = 288 to 480 and is 24 pixels tall, the same height as the
        // tab bar, so it sits in the tab row.
        aboutLabel->setBounds (18 * u, 0, 12 * u, juce::roundToInt (1.5 * u));
        aboutLabel->setFont (font);
    }
}

void Vantrel_AudioProcessorEditor::buttonClicked (juce::Button*) {}
