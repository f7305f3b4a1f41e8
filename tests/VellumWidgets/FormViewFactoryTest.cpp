#include "VellumWidgets/FormViewFactory.h"
#include "Vellum/FormDetailActionButtonCore.h"
#include "Vellum/FormDualElement.h"
#include "Vellum/FormElementButtonSelection.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementColorPicker.h"
#include "Vellum/FormElementDatePicker.h"
#include "Vellum/FormElementDetailInfoButton.h"
#include "Vellum/FormElementDistanceInput.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementDurationInput.h"
#include "Vellum/FormElementFromToDatePicker.h"
#include "Vellum/FormElementMoneyInput.h"
#include "Vellum/FormElementMultilineTextInput.h"
#include "Vellum/FormElementNumberInput.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormHotKeyInputCore.h"
#include "Vellum/FormRadioButtonCore.h"
#include "Vellum/HeadlessFormViewFactory.h"
#include "VellumWidgets/FormElementViews.h"

#include <gtest/gtest.h>

TEST(FormViewFactory, bothFactoriesMakeEveryKindTheWidgetOneWithViews) {
    const std::pair<const char*, std::shared_ptr<const FormViewFactoryProtocoll>> factories[] = {
        {"headless", HeadlessFormViewFactory::shared()},
        {"widgets", FormViewFactory::shared()},
    };
    for (const auto& [name, factory] : factories) {
        SCOPED_TRACE(name);
        const bool widgets = factory == FormViewFactory::shared();
        const auto left = factory->textInput();
        const auto right = factory->numberInput();
        const QList<std::shared_ptr<FormElement>> elements{
            factory->buttonSelection(),    factory->checkBox(),
            factory->radioButton(),        factory->dropDown(),
            factory->numberInput(),        factory->moneyInput(),
            factory->distanceInput(),      factory->datePicker(),
            factory->fromToDatePicker(),   factory->durationInput(),
            factory->multilineTextInput(), factory->colorPicker(),
            factory->hotKeyInput(),        factory->dualInput(left, right),
        };
        for (const auto& element : elements) {
            ASSERT_TRUE(element);
            const auto* views = dynamic_cast<const FormElementViews*>(element.get());
            EXPECT_EQ(views != nullptr, widgets);
            if (views) {
                EXPECT_TRUE(views->view());
            }
        }
        const auto lock = factory->lockButton();
        EXPECT_EQ(lock->offImageName(), FormDetailActionButtonCore::unlockedImageName);
        EXPECT_EQ(lock->onImageName(), FormDetailActionButtonCore::lockedImageName);
        EXPECT_EQ(factory->stopLockButton()->offImageName(), FormDetailActionButtonCore::stopImageName);
        EXPECT_EQ(factory->detailActionButton(QStringLiteral("starred"))->offImageName(), "starred");
        const auto plain = factory->detailActionButton();
        EXPECT_FALSE(plain->offImageName());
        EXPECT_FALSE(plain->onImageName());
        EXPECT_NE(factory->detailActionButton(), plain);
        EXPECT_EQ(dynamic_cast<FormDetailElementViews*>(factory->detailInfoButton().get()) != nullptr,
                  widgets);
    }
}
