#include "WidgetInput.h"

#include "PlinthWidgets/SyncSpinner.h"
#include "support/TestSupport.h"
#include "VellumWidgets/FormButton.h"

#include <gtest/gtest.h>

TEST(FormButton, aClickOnTheButtonReachesTheHandlerExceptWhileItShowsProgress) {
    const auto button = FormBase::make<FormButton>();
    button->setTitle(QStringLiteral("Save"));
    const auto window = WidgetInput::windowWith(button->view());
    int clicks = 0;
    button->setButtonClickedHandler([&](FormElementButton&) { ++clicks; });
    WidgetInput::click(button->button());
    EXPECT_EQ(clicks, 1);

    button->setShowProgress(true);
    EXPECT_FALSE(button->button()->isEnabled());
    WidgetInput::click(button->button());
    EXPECT_EQ(clicks, 1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return button->button()->progressSpinner()->isAnimating(); }));
    button->setShowProgress(false);
    EXPECT_TRUE(button->button()->isEnabled());
    EXPECT_FALSE(button->button()->progressSpinner()->isVisible());

    button->setShowProgress(true);
    button->setShowProgress(false);
    TestSupport::spinFor(200);
    EXPECT_FALSE(button->button()->progressSpinner()->isAnimating())
        << "a spinner stopped within 0.1 s never starts";
    EXPECT_TRUE(button->button()->isEnabled());
}

TEST(FormButton, isAFifthWiderThanAPlainButtonAndShowsMarkdownTitlesAsTheirWords) {
    const auto button = FormBase::make<FormButton>();
    button->setTitle(QStringLiteral("**Send** the [report](https://example.org)"));
    QPushButton plain(button->button()->text());
    EXPECT_EQ(button->button()->sizeHint().width(), qRound(plain.sizeHint().width() * 1.2));
    EXPECT_EQ(button->button()->sizeHint().height(), plain.sizeHint().height());
    button->setParseMarkdown(true);
    EXPECT_EQ(button->button()->text(), "Send the report");
    button->setParseMarkdown(false);
    EXPECT_EQ(button->button()->text(), "**Send** the [report](https://example.org)");
}

TEST(FormButton, keepsItsPlaceInTheRowWhileItShowsProgress) {
    for (const Qt::Alignment alignment : {Qt::AlignRight, Qt::AlignLeft}) {
        const auto button = FormBase::make<FormButton>();
        button->setTitle(QStringLiteral("Export"));
        button->setAlignment(alignment);
        const auto window = WidgetInput::windowWith(button->view());
        button->view()->resize(400, button->view()->sizeHint().height());
        button->setShowProgress(true);
        QApplication::processEvents();
        const QRect place = button->button()->geometry();
        if (alignment == Qt::AlignRight)
            EXPECT_EQ(place.right(), button->view()->rect().right());
        else
            EXPECT_EQ(place.left(), 0);
    }
}
