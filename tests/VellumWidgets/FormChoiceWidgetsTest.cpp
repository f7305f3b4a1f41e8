#include "WidgetInput.h"

#include "Vellum/FormRadioGroup.h"
#include "Vellum/FormTestSupport.h"
#include "VellumWidgets/FormButtonSelection.h"
#include "VellumWidgets/FormCheckBox.h"
#include "VellumWidgets/FormHintText.h"
#include "VellumWidgets/FormRadioButton.h"

#include <gtest/gtest.h>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

TEST(FormButtonSelection, aClickOnAButtonSelectsItsTagAndUnchecksTheOthers) {
    const auto selection = FormBase::make<FormButtonSelection>();
    selection->setButtons({{10, "Day"}, {20, "Week"}, {30, "Month"}});
    const auto window = WidgetInput::windowWith(selection->view());
    int reports = 0;
    selection->setValueChanged([&](FormElement&) { ++reports; });
    selection->buttonViews()[1]->click();
    EXPECT_EQ(selection->selectedTag(), 20);
    EXPECT_TRUE(selection->hasChanges());
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(selection->buttonViews()[1]->isChecked());
    EXPECT_FALSE(selection->buttonViews()[0]->isChecked());
    EXPECT_FALSE(selection->buttonViews()[0]->graphicsEffect()) << "unselected buttons do not look disabled";
    selection->buttonViews()[1]->click();
    EXPECT_TRUE(selection->buttonViews()[1]->isChecked()) << "the selected button stays selected";
}

TEST(FormCheckBox, aClickOnTheBoxOrOnItsTextTogglesButALinkIsClickedInstead) {
    const auto box = FormBase::make<FormCheckBox>();
    box->setTitle(QStringLiteral("Remind me"));
    box->setAlternateTitle(QStringLiteral("Remind me every day"));
    const auto window = WidgetInput::windowWith(box->view());
    int reports = 0;
    box->setValueChanged([&](FormElement&) { ++reports; });

    box->checkBox()->click();
    EXPECT_TRUE(box->value());
    EXPECT_EQ(box->textField()->text().contains("every day"), true);
    WidgetInput::click(box->textField());
    EXPECT_FALSE(box->value()) << "the text toggles the box";
    EXPECT_EQ(reports, 2);

    QList<QUrl> links;
    box->setLinkClicked([&](const QUrl& url) { links.append(url); });
    box->setTitle(QStringLiteral("I accept the [terms](https://example.org/terms)"));
    EXPECT_FALSE(box->textToggles());
    box->view()->resize(box->view()->sizeHint());
    WidgetInput::click(box->textField(), QPoint(4, box->textField()->fontMetrics().height() / 2));
    EXPECT_FALSE(box->value()) << "text with a link does not toggle";
    EXPECT_TRUE(links.isEmpty()) << "the click was not on the link";
    box->setTitle(QStringLiteral("[Terms](https://example.org/terms)"));
    WidgetInput::click(box->textField(), QPoint(4, box->textField()->fontMetrics().height() / 2));
    EXPECT_EQ(links, QList<QUrl>{QUrl(QStringLiteral("https://example.org/terms"))});
    EXPECT_FALSE(box->value());

    box->setEnabled(false);
    EXPECT_FALSE(box->checkBox()->isEnabled());
    EXPECT_TRUE(box->textField()->graphicsEffect()) << "a disabled box's text is dimmed";
}

TEST(FormRadioButton, aClickChecksTheButtonTellsTheFormAndItsGroupUnchecksTheOthers) {
    const auto first = FormBase::make<FormRadioButton>();
    const auto second = FormBase::make<FormRadioButton>();
    const auto group = std::make_shared<FormRadioGroup>();
    group->add(first);
    group->add(second);
    QWidget row;
    first->view()->setParent(&row);
    second->view()->setParent(&row);
    first->setValue(true);
    int reports = 0;
    second->setValueChanged([&](FormElement&) { ++reports; });
    second->button()->click();
    EXPECT_TRUE(second->button()->isChecked());
    EXPECT_FALSE(first->button()->isChecked());
    EXPECT_FALSE(first->value());
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(second->hasChanges());
}

TEST(FormHintText, showsMarkdownWithClickableLinksAndAsksTheFormToRenderOnlyWhenItsHeightChanges) {
    FormTesting::PlainForm form;
    const auto hint = FormBase::make<FormHintText>();
    form.add(hint);
    hint->setParseMarkdown(true);
    hint->setValue(QStringLiteral("[Manual](https://example.org/manual)"));
    const auto window = WidgetInput::windowWith(hint->view());
    hint->view()->resize(300, hint->textInput()->heightForWidth(300));
    QList<QUrl> links;
    hint->setLinkClicked([&](const QUrl& url) { links.append(url); });
    WidgetInput::click(hint->textInput(), QPoint(4, hint->textInput()->fontMetrics().height() / 2));
    EXPECT_EQ(links, QList<QUrl>{QUrl(QStringLiteral("https://example.org/manual"))});

    FormTesting::EventCounter renders(form, Form::Event::internalNeedsRender);
    hint->setValue(QStringLiteral("[Guide](https://example.org/guide)"));
    EXPECT_EQ(renders.count, 0) << "the same height";
    hint->setValue(QString(400, QLatin1Char('w')).replace(QStringLiteral("wwwww"), QStringLiteral("word ")));
    EXPECT_EQ(renders.count, 1) << "more lines";

    hint->setParseMarkdown(false);
    hint->setValue(QStringLiteral("**bold**"));
    EXPECT_EQ(hint->textInput()->text(), "**bold**");
    const double small = hint->textInput()->font().pointSizeF();
    hint->setBig(true);
    EXPECT_GT(hint->textInput()->font().pointSizeF(), small);
    hint->setEnabled(false);
    EXPECT_TRUE(hint->textInput()->graphicsEffect());
}

// Right to left, a hint's Latin text starts at the right, whether it is read as Markdown or
// not; left to right, at the left.
TEST(FormHintText, startsAtTheLeadingEdgeInBothDirectionsWithOrWithoutMarkdown) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        for (const bool markdown : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "right to left " << (direction == Qt::RightToLeft) << ", Markdown " << markdown);
            QApplication::setLayoutDirection(direction);
            const auto hint = FormBase::make<FormHintText>();
            hint->setParseMarkdown(markdown);
            hint->setTextColor(RGBColor::fromHex(0xE01010));
            hint->setValue(QStringLiteral("Imports records."));
            QLabel* label = hint->textInput();
            label->resize(400, label->heightForWidth(400));
            QImage image(label->size(), QImage::Format_ARGB32);
            image.fill(Qt::white);
            label->render(&image);
            int left = image.width();
            int right = -1;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (const QColor pixel = image.pixelColor(x, y);
                        pixel.red() > 150 && pixel.green() < 120) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            ASSERT_LE(left, right);
            if (direction == Qt::LeftToRight) {
                EXPECT_LT(left, 8);
                EXPECT_LT(right, 200);
            } else {
                EXPECT_GT(left, 200);
                EXPECT_GT(right, 392);
            }
        }
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
}
