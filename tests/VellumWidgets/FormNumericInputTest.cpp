#include "WidgetInput.h"

#include "support/TestSupport.h"
#include "VellumWidgets/FormDistanceInput.h"
#include "VellumWidgets/FormDurationInput.h"
#include "VellumWidgets/FormMoneyInput.h"
#include "VellumWidgets/FormNumberInput.h"

#include <gtest/gtest.h>
#include <QtWidgets/QLineEdit>

TEST(FormMoneyInput, typedTextReachesTheValueAndUnreadableTextShowsRedWhileTheValueStays) {
    const TestSupport::LocaleGuard american(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto input = FormBase::make<FormMoneyInput>();
    input->setCurrencyCode(QStringLiteral("USD"));
    input->setValue(0);
    const auto window = WidgetInput::windowWith(input->view());
    int reports = 0;
    input->setValueChanged([&](FormElement&) { ++reports; });
    input->textInput()->clear();
    WidgetInput::type(input->textInput(), QStringLiteral("12.5"));
    EXPECT_EQ(input->value(), 12.5);
    EXPECT_EQ(reports, 4) << "one report a keystroke";
    WidgetInput::type(input->textInput(), QStringLiteral("x"));
    EXPECT_EQ(input->value(), 12.5);
    EXPECT_EQ(input->textInput()->palette().color(QPalette::Text), QColor(0xd0, 0x34, 0x2c))
        << "unreadable text shows red";
    WidgetInput::key(input->textInput(), Qt::Key_Backspace);
    WidgetInput::key(input->textInput(), Qt::Key_Return);
    EXPECT_EQ(input->textInput()->text(), "$12.50") << "finishing shows the formatter's form";
    EXPECT_EQ(input->textInput()->palette().color(QPalette::Text),
              QApplication::palette().color(QPalette::Text));
}

TEST(FormNumberInput, typesIntoTheFormsFormatAndDistanceShowsTheLocalesUnit) {
    const TestSupport::LocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
    const auto number = FormBase::make<FormNumberInput>();
    number->setFormatter(DecimalFormatter());
    const auto window = WidgetInput::windowWith(number->view());
    WidgetInput::type(number->textInput(), QStringLiteral("2,5"));
    EXPECT_EQ(number->value(), 2.5);
    EXPECT_EQ(number->responderViews(), QList<QWidget*>{number->textInput()});

    const auto distance = FormBase::make<FormDistanceInput>();
    EXPECT_EQ(distance->textInput()->text(), "0 km");
    distance->view()->setParent(window.get());
    distance->textInput()->clear();
    WidgetInput::type(distance->textInput(), QStringLiteral("12"));
    WidgetInput::key(distance->textInput(), Qt::Key_Return);
    EXPECT_EQ(distance->value(), 12000);
    EXPECT_EQ(distance->textInput()->text(), "12 km");
    distance->setEnabled(false);
    EXPECT_FALSE(distance->textInput()->isEnabled());
}

TEST(FormDurationInput, aFieldThatCannotBeReadShowsRedAndCountsItsLastNumber) {
    const auto duration = FormBase::make<FormDurationInput>();
    duration->setValue(2 * 3600 + 15 * 60);
    const auto window = WidgetInput::windowWith(duration->view());
    QLineEdit* hours = duration->input(FormDurationInputCore::Field::hours);
    hours->end(false);
    WidgetInput::type(hours, QStringLiteral("x"));
    EXPECT_EQ(duration->value(), 8100);
    EXPECT_FALSE(hours->toolTip().isEmpty()) << "the field shows red, with a tool tip";
    EXPECT_TRUE(duration->input(FormDurationInputCore::Field::minutes)->toolTip().isEmpty());
    WidgetInput::key(hours, Qt::Key_Backspace);
    EXPECT_TRUE(hours->toolTip().isEmpty());
}
