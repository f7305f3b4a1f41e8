#include "VellumWidgets/FormCheckBox.h"

#include "VellumWidgets/MarkdownLabel.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace {

// A click on the text of a check box without links toggles the box.
class TextClickFilter : public QObject {
public:
    TextClickFilter(QObject* parent, std::function<bool()> onClick)
        : QObject(parent), m_onClick(std::move(onClick)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            return m_onClick();
        return false;
    }

private:
    std::function<bool()> m_onClick;
};

} // namespace

void FormCheckBox::setupViews() {
    m_stackView = new QWidget;
    own(m_stackView);
    auto* layout = new QHBoxLayout(m_stackView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_checkBox = new QCheckBox;
    m_checkBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_textField = MarkdownLabel::make();
    layout->addWidget(m_checkBox, 0, Qt::AlignTop);
    layout->addWidget(m_textField, 1);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    m_stackView->setSizePolicy(policy);
    QObject::connect(m_checkBox, &QCheckBox::clicked, m_checkBox, [this] { toggle(); });
    QObject::connect(m_textField, &QLabel::linkActivated, m_textField,
                     [this](const QString& link) { clickLink(QUrl(link)); });
    m_textField->installEventFilter(new TextClickFilter(m_textField, [this] {
        if (!m_textToggles || !enabled())
            return false;
        toggle();
        return true;
    }));
}

double FormCheckBox::firstBaseline() const {
    return m_textField->contentsMargins().top() + QFontMetricsF(m_textField->font()).ascent();
}

QList<QWidget*> FormCheckBox::keyViews() const {
    // A text with links takes the focus after the box, so that its links can be followed.
    if (m_textField->focusPolicy() & Qt::TabFocus)
        return {m_checkBox, m_textField};
    return {m_checkBox};
}

void FormCheckBox::setEnabled(bool enabled) {
    FormCheckBoxCore::setEnabled(enabled);
    m_checkBox->setEnabled(enabled);
    setOpacity(m_textField, enabled ? 1.0 : 0.5);
}

void FormCheckBox::updateTitle() {
    m_checkBox->setChecked(value());
    const QString text = shownTitle();
    m_textToggles = !MarkdownLabel::showMarkdown(m_textField, text);
    m_textField->setTextInteractionFlags(m_textToggles ? Qt::NoTextInteraction : Qt::TextBrowserInteraction);
    m_textField->setCursor(m_textToggles ? Qt::ArrowCursor : Qt::IBeamCursor);
    m_checkBox->setToolTip(text);
    // The box's text is the label beside it, which a screen reader does not tie to the box.
    m_checkBox->setAccessibleName(text);
}
