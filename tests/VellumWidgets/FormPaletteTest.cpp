#include "VellumWidgets/FormPalette.h"

#include "PlinthWidgets/ApplicationAppearance.h"
#include "support/TestSupport.h"
#include "Vellum/Form.h"
#include "Vellum/FormElementButtonSelection.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementNumberInput.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormRadioButtonCore.h"
#include "Vellum/FormRenderViewController.h"
#include "VellumWidgets/FormButtonSelection.h"
#include "VellumWidgets/FormDropDown.h"
#include "VellumWidgets/FormNumberInput.h"
#include "VellumWidgets/FormRadioButton.h"
#include "VellumWidgets/FormRenderViewWidget.h"
#include "VellumWidgets/FormTextInput.h"
#include "VellumWidgets/FormViewFactory.h"

#include <gtest/gtest.h>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyleOptionButton>

namespace {

class ChoicesForm : public Form {
public:
    ChoicesForm() : Form(QStringLiteral("Choices"), FormViewFactory::shared(), 500, 0.7) {
        name = viewFactory()->textInput();
        add(name);
        amount = viewFactory()->numberInput();
        amount->setFormatter(DecimalFormatter());
        add(amount);
        radio = viewFactory()->radioButton();
        radio->setTitle(QStringLiteral("Per day"));
        add(radio);
        client = viewFactory()->dropDown();
        client->addItem(FormItem(QStringLiteral("Ada"), QStringLiteral("1")));
        client->setSelectedIndex(0);
        add(client);
        days = viewFactory()->buttonSelection();
        days->setButtons({{1, QStringLiteral("Mon")}, {2, QStringLiteral("Tue")}});
        days->setSelectedTag(2);
        add(days);
    }

    std::shared_ptr<FormElementTextInput> name;
    std::shared_ptr<FormElementNumberInput> amount;
    std::shared_ptr<FormRadioButtonCore> radio;
    std::shared_ptr<FormElementDropDown> client;
    std::shared_ptr<FormElementButtonSelection> days;
};

// A form shown in a window of its own, in the application's appearance.
class FormPaletteTest : public ::testing::Test {
protected:
    FormPaletteTest() : form(std::make_shared<ChoicesForm>()), controller(form, false) {
        auto* view = dynamic_cast<FormRenderViewWidget*>(controller.view());
        window.resize(500, 400);
        view->setParent(&window);
        view->setGeometry(0, 0, 500, 400);
        window.show();
    }
    ~FormPaletteTest() override {
        ApplicationAppearance::shared().setAppearance(ApplicationAppearance::Name::light);
    }

    // The window takes the application's new palette through an event of its own.
    void switchTo(ApplicationAppearance::Name appearance) {
        ApplicationAppearance::shared().setAppearance(appearance);
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            return window.palette().color(QPalette::Window) ==
                   QApplication::palette().color(QPalette::Window);
        }));
    }

    static int lightnessAt(QWidget* widget, QPoint point) {
        return widget->grab().toImage().pixelColor(point).lightness();
    }

    std::shared_ptr<ChoicesForm> form;
    FormRenderViewController controller;
    QWidget window;
};

} // namespace

TEST_F(FormPaletteTest, onADarkWindowFieldsAndEmptyRadioButtonsStandOutFromTheWindowAndTheirFrames) {
    auto& amount = dynamic_cast<FormNumberInput&>(*form->amount);
    amount.textDidChange(QStringLiteral("NaN"));
    QLineEdit* number = amount.textInput();
    switchTo(ApplicationAppearance::Name::dark);
    const int window = QApplication::palette().color(QPalette::Window).lightness();

    QLineEdit* field = dynamic_cast<FormTextInput&>(*form->name).textInput();
    const QPoint middle(field->width() / 2, field->height() / 2);
    const int inside = lightnessAt(field, middle);
    const int frame = lightnessAt(field, QPoint(0, middle.y()));
    EXPECT_GT(inside, window) << "a field is lighter than the window";
    EXPECT_GE(std::abs(inside - frame), 12) << "and its frame shows against it";

    QRadioButton* radio = dynamic_cast<FormRadioButton&>(*form->radio).button();
    QStyleOptionButton option;
    option.initFrom(radio);
    const QRect indicator = radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio);
    EXPECT_GT(lightnessAt(radio, indicator.center()), window) << "an empty radio button is no black disc";

    EXPECT_LT(lightnessAt(number, QPoint(number->width() / 2, 3)), 128)
        << "unreadable text turns red on a field that follows the appearance";
    QComboBox* popup = dynamic_cast<FormDropDown&>(*form->client).popupButton();
    EXPECT_LT(lightnessAt(popup, QPoint(4, popup->height() / 2)), 128) << "a drop-down turns dark too";
    const QList<QPushButton*> buttons = dynamic_cast<FormButtonSelection&>(*form->days).buttonViews();
    const QPoint beforeTitle(6, buttons[0]->height() / 2);
    const QColor chosen = buttons[1]->grab().toImage().pixelColor(beforeTitle);
    EXPECT_LT(std::abs(chosen.hue() - QApplication::palette().color(QPalette::Highlight).hue()), 15)
        << "the chosen button shows in the accent colour";
    EXPECT_LT(buttons[0]->grab().toImage().pixelColor(beforeTitle).saturation(), 40) << "the others plainly";

    switchTo(ApplicationAppearance::Name::light);
    EXPECT_EQ(field->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base))
        << "back in light, the form keeps no colour of its own";
}

TEST(FormPalette, changesOnlyTheBaseOfADarkPalette) {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2d));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x20));
    const QPalette content = FormPalette::forContent(dark);
    EXPECT_TRUE(FormPalette::isDark(dark));
    EXPECT_TRUE(content.isBrushSet(QPalette::Inactive, QPalette::Base));
    EXPECT_FALSE(content.isBrushSet(QPalette::Active, QPalette::Text)) << "the rest follows the window";
    EXPECT_GT(content.color(QPalette::Base).lightness(), dark.color(QPalette::Window).lightness());

    QPalette light;
    light.setColor(QPalette::Window, QColor(0xef, 0xef, 0xef));
    EXPECT_FALSE(FormPalette::isDark(light));
    EXPECT_EQ(FormPalette::forContent(light).resolveMask(), 0u);
}
