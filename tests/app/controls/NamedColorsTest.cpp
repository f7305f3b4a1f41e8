#include "app/Classes/controls/NamedColors.h"

#include "app/Classes/controls/Theme.h"

#include "PlinthWidgets/AppearanceMode.h"

#include <gtest/gtest.h>

namespace {

constexpr QRgb kPink = 0xFF2D55;

// Puts the shared theme back as it was, whatever the test chose.
class AppearanceGuard {
public:
    AppearanceGuard() : m_saved(int(Theme::shared().appearanceMode().preferredAppearance())) {}
    ~AppearanceGuard() { Theme::shared().apply(m_saved); }

private:
    const int m_saved;
};

} // namespace

// A name missing from the table paints the views it colours pink: the record cells, the
// records day strip's columns, and every figure, dot and cell short of its target.
TEST(NamedColorsTest, everyNameTheViewsUseHasALightAndADarkColour) {
    AppearanceGuard guard;
    const char* const names[] = {"backgroundColor_macOS",
                                 "buttonColor",
                                 "cellSubtitleColor",
                                 "cellTitleColor",
                                 "cellWarningColor",
                                 "formWarningColor",
                                 "overlayButtonColor",
                                 "projectSelectionColor",
                                 "recordCellBackgroundColor_macOS",
                                 "subtaskBackgroundColor_macOS",
                                 "taskBackgroundColor_macOS",
                                 "taskSelectionColor",
                                 "textStateAllFine",
                                 "textStateNeutral",
                                 "textStateWarning",
                                 "titleColor",
                                 "titleHighlightColor"};
    for (const int appearance : {0, 1}) {
        Theme::shared().apply(appearance);
        for (const char* name : names)
            EXPECT_NE(NamedColors::named(QString::fromLatin1(name)).rgb() & 0xFFFFFF, kPink)
                << name << " in appearance " << appearance;
        EXPECT_EQ(NamedColors::named(QStringLiteral("noSuchColor")).rgb() & 0xFFFFFF, kPink);
    }
}
