#pragma once

#include <QtCore/QObject>

#include <atomic>
#include <memory>

class FormElement;

// A plug-in form's element as a script sees it: whether it is enabled and whether it is
// hidden. The element belongs to the main thread, and the script's thread never waits for
// it: away from the main thread reads answer the values of the moment the object was made,
// as changed by the script's own writes since. Writes are always queued to the main thread,
// in the order they were made.
class JavaScriptFormElement : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled)
    Q_PROPERTY(bool isHidden READ isHidden WRITE setHidden)

public:
    // Make on the main thread.
    explicit JavaScriptFormElement(std::shared_ptr<FormElement> formElement);

    const std::shared_ptr<FormElement>& formElement() const { return m_formElement; }

    bool enabled() const;
    void setEnabled(bool enabled);
    bool isHidden() const;
    void setHidden(bool hidden);

private:
    const std::shared_ptr<FormElement> m_formElement;
    std::atomic<bool> m_enabled;
    std::atomic<bool> m_hidden;
};
