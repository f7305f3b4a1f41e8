#pragma once

#include "Vellum/Form.h"
#include "Vellum/FormElement.h"
#include "Vellum/HeadlessFormViewFactory.h"

#include <QtCore/QObject>
#include <QtCore/QVariant>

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

} // namespace FormTesting
