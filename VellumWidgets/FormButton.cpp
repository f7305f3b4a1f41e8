#include "VellumWidgets/FormButton.h"

#include "PlinthWidgets/MarkdownParser.h"
#include "VellumWidgets/LargerButton.h"

#include <QtWidgets/QHBoxLayout>

FormButton::~FormButton() {
    if (m_button)
        m_button->setShowProgress(false);
}

void FormButton::setupViews() {
    m_container = new QWidget;
    own(m_container);
    auto* layout = new QHBoxLayout(m_container);
    layout->setContentsMargins(0, 0, 0, 0);
    m_button = new LargerButton;
    // Return presses a form's default button through the form's view, not through Qt's dialogs.
    m_button->setAutoDefault(false);
    own(m_button);
    layout->addWidget(m_button);
    m_container->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QObject::connect(m_button, &QPushButton::clicked, m_container, [this] { click(); });
    setStyle(FormButtonStyle::rounded);
    placeButton();
}

void FormButton::placeButton() {
    auto* layout = static_cast<QHBoxLayout*>(m_container->layout());
    // Absolute: while it shows progress the button lays out right to left, which must not
    // move it to the other side of its row.
    layout->setAlignment(m_button,
                         (alignment() & Qt::AlignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
}

void FormButton::setHidden(bool hidden) {
    FormWidgetElement<FormButtonCore>::setHidden(hidden);
    m_button->setHidden(hidden);
}

void FormButton::setEnabled(bool enabled) {
    FormButtonCore::setEnabled(enabled);
    applyEnabled();
}

void FormButton::setHeldBack(bool heldBack) {
    FormButtonCore::setHeldBack(heldBack);
    applyEnabled();
}

void FormButton::applyEnabled() {
    // While it shows progress the button keeps itself disabled.
    if (!showProgress())
        m_button->setEnabled(enabled() && !isHeldBack());
}

void FormButton::setAlignment(Qt::Alignment alignment) {
    FormButtonCore::setAlignment(alignment);
    placeButton();
}

void FormButton::setTitle(const QString& title) {
    FormButtonCore::setTitle(title);
    updateTitle();
}

void FormButton::setParseMarkdown(bool parseMarkdown) {
    FormButtonCore::setParseMarkdown(parseMarkdown);
    updateTitle();
}

void FormButton::updateTitle() {
    // A push button shows plain text: the Markdown's marks go, its words stay.
    m_button->setText(parseMarkdown() ? MarkdownParser(title(), m_button->font(),
                                                       m_button->palette().color(QPalette::ButtonText))
                                            .parsedString()
                                            .string()
                                      : title());
}

void FormButton::setStyle(FormButtonStyle style) {
    FormButtonCore::setStyle(style);
    const bool rounded = style == FormButtonStyle::rounded;
    m_button->setFlat(!rounded);
    const Qt::Alignment text = rounded ? Qt::AlignHCenter : alignment();
    m_button->setStyleSheet(
        rounded ? QString()
                : QStringLiteral("text-align: %1; border: none;")
                      .arg(text & Qt::AlignRight ? QStringLiteral("right") : QStringLiteral("left")));
}

void FormButton::setShowProgress(bool showProgress) {
    FormButtonCore::setShowProgress(showProgress);
    m_button->setShowProgress(showProgress);
    applyEnabled();
}

void FormButton::setHasDestructiveAction(bool destructive) {
    FormButtonCore::setHasDestructiveAction(destructive);
    QPalette palette = m_button->palette();
    palette.setColor(QPalette::ButtonText,
                     destructive ? QColor(Qt::red) : QPalette().color(QPalette::ButtonText));
    m_button->setPalette(palette);
}

void FormButton::restoreButton() {
    if (m_button->parentWidget() != m_container) {
        static_cast<QHBoxLayout*>(m_container->layout())->insertWidget(0, m_button);
        placeButton();
    }
}
