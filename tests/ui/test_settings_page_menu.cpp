// The preset menu on an X display (pop-up menus need a screen to measure): a dismissed menu and
// a menu closed with its window apply nothing. Choices themselves are tested without a display
// through the menu's callback (test_settings_page_actions.cpp).

#include "test_editor_fixture.h"
#include "test_editor_xvfb.h"

using namespace orvane::test;

namespace
{
class PresetMenu : public EditorFixture
{
protected:
    void SetUp() override
    {
        // Before the editor: its tooltip window is the first to ask for the desktop.
        if (! virtualDisplay().available())
            GTEST_SKIP() << "no X display and no Xvfb to start";
        EditorFixture::SetUp();
        ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr);

        processor->inputGainParam->setValueReal (7.5f); // a reset would show
        deliverPendingMessages();
        before = stepsOf (*processor);
    }

    // Opens the menu as a click on the preset button does; it opens inside the page.
    void openMenu()
    {
        const int children = page->getNumChildComponents();
        page->getPresetButton().triggerClick();
        deliverPendingMessages();
        ASSERT_EQ (page->getNumChildComponents(), children + 1);
    }

    std::vector<int> before;
};
} // namespace

TEST_F (PresetMenu, DismissedMenuAppliesNothing)
{
    openMenu();
    juce::PopupMenu::dismissAllActiveMenus();
    for (int i = 0; i < 5; ++i)
        deliverPendingMessages();
    EXPECT_EQ (stepsOf (*processor), before);
}

TEST_F (PresetMenu, MenuClosedWithTheWindowAppliesNothing)
{
    openMenu();
    editor.reset(); // dismisses the menu; its callback finds no page
    for (int i = 0; i < 5; ++i)
        deliverPendingMessages();
    EXPECT_EQ (stepsOf (*processor), before);
}
