#pragma once

#include "Vellum/Form.h"
#include "Vellum/FormElement.h"
#include "Vellum/HeadlessFormViewFactory.h"

#include <QtCore/QObject>
#include <QtCore/QVariant>

#include <functional>
#include <memory>

namespace FormTesting {

// A form made with the headless factory.
class PlainForm : public Form {
public:
    explicit PlainForm(std::optional<QString> title = QStringLiteral("Task"), double width = 400,
                       double inputSizeRatio = 0.7)
        : Form(std::move(title), HeadlessFormViewFactory::shared(), width, inputSizeRatio) {}
};

// A second kind of form, to tell kinds apart.
class OtherForm : public PlainForm {};

// A detail control that only keeps its state.
class PlainDetail : public FormDetailElement {
public:
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override { m_enabled = enabled; }
    QString toolTip() const override { return {}; }
    void setToolTip(const QString&) override {}
    bool hasChanges() const override { return false; }
    void setHasChanges(bool) override {}
    ValueChanged valueChanged() const override { return {}; }
    void setValueChanged(ValueChanged) override {}

private:
    bool m_enabled = true;
};

// Counts the events of one emitter and keeps the data of the last one.
template <typename Event> class EventCounter : public QObject {
public:
    EventCounter(EventProtocol& emitter, Event event) {
        emitter.addObserver(
            this,
            [this](EventProtocol*, const QVariant& data) {
                ++count;
                lastData = data;
            },
            event);
    }
    int count = 0;
    QVariant lastData;
};

// Watches an element's `valueChanged`: how often it was called, and whether, at each call,
// the element was already marked changed and what `read` gave (the value the form would see).
class ChangeWatch {
public:
    ChangeWatch(FormElement& element, std::function<QVariant()> read) : m_read(std::move(read)) {
        element.setValueChanged([this](FormElement& changed) {
            ++count;
            changedWhenNotified = changed.hasChanges();
            valueWhenNotified = m_read();
        });
    }
    int count = 0;
    bool changedWhenNotified = false;
    QVariant valueWhenNotified;

private:
    std::function<QVariant()> m_read;
};

} // namespace FormTesting
