#pragma once

#include <QtCore/QList>

#include <memory>

class FormRadioButtonCore;

// Radio buttons that uncheck each other: checking one by a click unchecks the others.
// Held by its buttons; holds them weakly.
class FormRadioGroup : public std::enable_shared_from_this<FormRadioGroup> {
public:
    void add(const std::shared_ptr<FormRadioButtonCore>& button);
    // Unchecks every member but `checked`.
    void checked(const FormRadioButtonCore& checked);

private:
    QList<std::weak_ptr<FormRadioButtonCore>> m_buttons;
};
