#include "VellumWidgets/FormButtonSelection.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QStylePainter>

namespace {

// A toggle button that shows itself on in the accent colour: merely pressed in, it hardly
// differs from the others on a dark window.
class ChoiceButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        if (isChecked()) {
            option.palette.setColor(QPalette::Button, option.palette.color(QPalette::Highlight));
            option.palette.setColor(QPalette::ButtonText, option.palette.color(QPalette::HighlightedText));
        }
        painter.drawControl(QStyle::CE_PushButton, option);
    }
};

} // namespace

void FormButtonSelection::setupViews() {
    m_stackView = new QWidget;
    own(m_stackView);
    auto* layout = new QHBoxLayout(m_stackView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addStretch();
}

QList<QWidget*> FormButtonSelection::keyViews() const {
    return {m_buttonViews.begin(), m_buttonViews.end()};
}

void FormButtonSelection::setEnabled(bool enabled) {
    FormButtonSelectionCore::setEnabled(enabled);
    for (QPushButton* button : std::as_const(m_buttonViews))
        button->setEnabled(enabled);
}

void FormButtonSelection::setButtons(const QList<Button>& buttons) {
    FormButtonSelectionCore::setButtons(buttons);
    qDeleteAll(m_buttonViews);
    m_buttonViews.clear();
    auto* layout = static_cast<QHBoxLayout*>(m_stackView->layout());
    QFont small = m_stackView->font();
    small.setPointSizeF(11.0 * small.pointSizeF() / 13.0);
    for (const Button& entry : buttons) {
        auto* button = new ChoiceButton(entry.title);
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setFont(small);
        button->setEnabled(enabled());
        const qint64 tag = entry.tag;
        QObject::connect(button, &QPushButton::clicked, button, [this, tag] { clickButton(tag); });
        layout->insertWidget(layout->count() - 1, button);
        m_buttonViews.append(button);
    }
}

void FormButtonSelection::updateButtonStates() {
    FormButtonSelectionCore::updateButtonStates();
    const QList<Button> entries = buttons();
    for (qsizetype i = 0; i < m_buttonViews.size(); ++i) {
        const std::optional<ButtonState> state = stateOf(entries.at(i).tag);
        m_buttonViews[i]->setChecked(state && state->on);
    }
}
