#pragma once

#include "Vellum/FormElement.h"

// A duration in seconds, typed as whole working days (when a working-day length is given),
// hours and minutes, with a lock beside the fields that the form gives its meaning.
class FormElementDurationInput : public virtual FormElement {
public:
    using LockButtonClicked = std::function<void()>;

    // Hiding the lock also unlocks.
    virtual bool hideLock() const = 0;
    virtual void setHideLock(bool hide) = 0;
    // The fields are disabled while locked.
    virtual bool isLocked() const = 0;
    virtual void setLocked(bool locked) = 0;
    // Seconds; above 0 adds the working-day field. Writing it empties the fields.
    virtual double workingDayLength() const = 0;
    virtual void setWorkingDayLength(double seconds) = 0;
    virtual double value() const = 0;
    virtual void setValue(double seconds) = 0;
    virtual LockButtonClicked lockButtonClicked() const = 0;
    virtual void setLockButtonClicked(LockButtonClicked handler) = 0;
};
