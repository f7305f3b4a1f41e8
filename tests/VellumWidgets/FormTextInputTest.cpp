#include "WidgetInput.h"

#include "VellumWidgets/FormNumberInput.h"
#include "VellumWidgets/FormTextInput.h"

#include <gtest/gtest.h>
#include <QtWidgets/QLineEdit>

TEST(FormTextInput, theTypeChoosesTheControlAndThePlaceholderStaysWithTheControlItWasGiven) {
    struct Case {
        const char* sentence;
        TextInputType type;
        QLineEdit* (FormTextInput::*control)() const;
    };
    const Case cases[] = {
        {"text: the plain field", TextInputType::text, &FormTextInput::textInput},
        {"email: the same plain field", TextInputType::email, &FormTextInput::textInput},
        {"secure: the field that hides its text", TextInputType::secure, &FormTextInput::secureTextInput},
        {"search: the search field", TextInputType::search, &FormTextInput::searchTextInput},
        {"readonly: the field the user cannot edit", TextInputType::readonly,
         &FormTextInput::readonlyTextInput},
    };
    for (const Case& c : cases) {
        const auto input = FormBase::make<FormTextInput>();
        input->setType(c.type);
        EXPECT_EQ(input->view(), (input.get()->*c.control)()) << c.sentence;
        EXPECT_EQ(input->responderViews(), QList<QWidget*>{input->view()}) << c.sentence;
    }

    const auto input = FormBase::make<FormTextInput>();
    EXPECT_EQ(input->secureTextInput()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(input->readonlyTextInput()->isReadOnly());
    EXPECT_FALSE(input->readonlyTextInput()->hasFrame());

    input->setPlaceholder(QStringLiteral("Name"));
    input->setValue(QStringLiteral("Ada"));
    input->setType(TextInputType::secure);
    EXPECT_EQ(input->secureTextInput()->placeholderText(), "");
    EXPECT_EQ(input->value(), "") << "the value is the text of the control shown";
    input->setEnabled(false);
    EXPECT_FALSE(input->secureTextInput()->isEnabled());
    EXPECT_TRUE(input->textInput()->isEnabled());
}

TEST(FormTextInput, aFieldTooNarrowForItsTextShowsItsStartWhileNotBeingEdited) {
    const QString long_ =
        QStringLiteral("Redesign of the customer portal, second phase with the new billing");
    const auto text = FormBase::make<FormTextInput>();
    const auto number = FormBase::make<FormNumberInput>();
    number->setFormatter(DecimalFormatter());
    const auto window = WidgetInput::windowWith(text->view());
    number->view()->setParent(window.get());
    number->view()->show();
    for (QWidget* field : {text->view(), number->view()})
        field->resize(80, field->sizeHint().height());
    window->setFocus();

    text->setValue(long_);
    EXPECT_EQ(text->textInput()->cursorPosition(), 0);
    number->setValue(1234567890123.0);
    EXPECT_EQ(number->textInput()->cursorPosition(), 0);

    text->textInput()->setFocus();
    text->textInput()->end(false);
    WidgetInput::type(text->textInput(), QStringLiteral("s"));
    text->textInput()->clearFocus();
    EXPECT_EQ(text->textInput()->cursorPosition(), 0) << "also once the user has left it";
}
