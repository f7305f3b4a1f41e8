#pragma once

#include "Vellum/FormBase.h"

#include <optional>

// A text field that holds a number. The value is the last text that could be read: text
// that cannot be read, or that reads as no finite number ("NaN", "∞", "1e999"), is kept on
// screen, marked invalid, and leaves the value as it was; the form cannot be finished until
// the user mends it or clears it (empty text reads 0). Every edit marks the element changed
// and tells the form, readable or not.
class FormNumericTextCore : public FormBase {
public:
    QString text() const { return m_text; }
    // Whether the text on screen is the value.
    bool isValid() const override { return m_isValid; }

    // The user changed the text.
    void textDidChange(const QString& text);
    // The user left the field: readable text is shown again in the element's own form, and the
    // value becomes what it shows.
    void editingDidEnd();

protected:
    double numericValue() const { return m_value; }
    // Shows the value in the element's form; nobody is told. A value that is not finite is
    // taken as 0.
    void showValue(double value);
    // The value of a text; none when it cannot be read. Empty text reads 0.
    virtual std::optional<double> read(const QString& text) const = 0;
    virtual QString write(double value) const = 0;
    virtual bool rewritesWhenEditingEnds() const { return true; }
    // The field shows `text()` and `isValid()` again.
    virtual void refreshText() {}

private:
    std::optional<double> readFinite(const QString& text) const;

    QString m_text;
    double m_value = 0;
    bool m_isValid = true;
};
