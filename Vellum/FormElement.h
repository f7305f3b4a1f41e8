#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>

class Form;
class FormDetailElement;

// What the layouts tell apart when they place an element.
enum class FormLayoutKind { input, title, separator, stateView, checkBox, radioButton };

// Every element of a form. The form holds its elements; an element knows its form weakly.
// Values set by code change the display only; a change by the user sets `hasChanges` and
// then calls `valueChanged` with the element. An element that holds text it cannot read is
// invalid, and while a shown element is invalid its form cannot be finished (see Form).
class FormElement {
public:
    using ValueChanged = std::function<void(FormElement& element)>;

    virtual ~FormElement() = default;

    virtual Form* form() const = 0;
    virtual void setForm(Form* form) = 0;
    virtual QString id() const = 0;
    virtual bool isHidden() const = 0;
    virtual void setHidden(bool hidden) = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool hasChanges() const = 0;
    virtual void setHasChanges(bool hasChanges) = 0;
    // False while the text the user typed cannot be read as the element's value: the value
    // is then the last one that could be read, which is not what the user sees.
    virtual bool isValid() const = 0;
    virtual QString label() const = 0;
    virtual void setLabel(const QString& label) = 0;
    virtual qint64 tag() const = 0;
    virtual void setTag(qint64 tag) = 0;
    // A small control placed right of the element's input.
    virtual std::shared_ptr<FormDetailElement> detailElement() const = 0;
    virtual void setDetailElement(std::shared_ptr<FormDetailElement> detail) = 0;
    virtual ValueChanged valueChanged() const = 0;
    virtual void setValueChanged(ValueChanged handler) = 0;
    // Builds the element's views; the element's maker calls it once, right after construction.
    virtual void setupViews() = 0;
    virtual FormLayoutKind layoutKind() const = 0;
};

// A small control beside an element's input (a lock or an info button); not an element itself.
class FormDetailElement {
public:
    using ValueChanged = std::function<void(FormDetailElement& detail)>;

    virtual ~FormDetailElement() = default;

    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual QString toolTip() const = 0;
    virtual void setToolTip(const QString& toolTip) = 0;
    virtual bool hasChanges() const = 0;
    virtual void setHasChanges(bool hasChanges) = 0;
    virtual ValueChanged valueChanged() const = 0;
    virtual void setValueChanged(ValueChanged handler) = 0;
};
