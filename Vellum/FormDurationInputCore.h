#pragma once

#include "Plinth/DecimalFormatter.h"
#include "Vellum/FormBase.h"
#include "Vellum/FormElementDurationInput.h"

#include <optional>

// The duration's fields as texts. A value written shows as working days, hours and minutes;
// the seconds below a minute are kept beside the fields, so that it reads back whole, until
// the user edits a field: from then on the value is what the fields show. A field whose text
// reads as no finite number, or that makes the duration longer than a date can be moved by,
// is marked invalid and counts its last readable number; while one is, the element is
// invalid and its form cannot be finished.
class FormDurationInputCore : public FormBase, public FormElementDurationInput {
public:
    enum class Field { workingDays, hours, minutes };

    FormDurationInputCore();

    bool hideLock() const override { return m_hideLock; }
    void setHideLock(bool hide) override;
    bool isLocked() const override { return m_isLocked; }
    void setLocked(bool locked) override;
    double workingDayLength() const override { return m_workingDayLength; }
    void setWorkingDayLength(double seconds) override;
    double value() const override;
    void setValue(double seconds) override;
    LockButtonClicked lockButtonClicked() const override { return m_lockButtonClicked; }
    void setLockButtonClicked(LockButtonClicked handler) override {
        m_lockButtonClicked = std::move(handler);
    }
    void setEnabled(bool enabled) override;

    bool hasWorkingDayField() const { return m_workingDayLength > 0; }
    QString text(Field field) const;
    // Whether the field's text is what it counts.
    bool isValid(Field field) const;
    // Whether every field is.
    bool isValid() const override;
    bool areFieldsEnabled() const { return enabled() && !m_isLocked; }

    // The user typed into a field.
    void fieldTextDidChange(Field field, const QString& text);
    // The user clicked the lock: it toggles; the form learns of it through its own handler.
    void clickLock();

protected:
    // The fields show their texts and whether they are valid again.
    virtual void refreshFields() {}
    // The working-day field came or went: the fields are made anew.
    virtual void rebuildFields() {}
    // The fields and the lock show their enabled and locked states again.
    virtual void updateInputStates() {}

private:
    std::optional<double> read(const QString& text) const;
    void setField(Field field, const QString& text, double number);

    bool m_hideLock = true;
    bool m_isLocked = false;
    double m_workingDayLength = 0;
    QString m_texts[3];
    // What each field counts: its text's number, or the last readable one.
    double m_numbers[3] = {};
    bool m_isValid[3] = {true, true, true};
    double m_seconds = 0;
    DecimalFormatter m_formatter;
    LockButtonClicked m_lockButtonClicked;
};
