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
