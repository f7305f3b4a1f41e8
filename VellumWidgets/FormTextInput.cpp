#include "VellumWidgets/FormTextInput.h"

#include <QtGui/QIcon>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QLineEdit>

namespace {

// Tells the element of Return before the field handles it (and lets the window's default
// button react afterwards).
class ReturnFilter : public QObject {
public:
    ReturnFilter(QObject* parent, std::function<void()> onReturn)
        : QObject(parent), m_onReturn(std::move(onReturn)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                m_onReturn();
        }
        return false;
    }

private:
    std::function<void()> m_onReturn;
};

} // namespace

void FormTextInput::setupViews() {
    m_textInput = new QLineEdit;
    m_secureTextInput = new QLineEdit;
    m_secureTextInput->setEchoMode(QLineEdit::Password);
    m_searchTextInput = new QLineEdit;
    m_searchTextInput->setClearButtonEnabled(true);
    m_searchTextInput->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), QLineEdit::LeadingPosition);
    m_readonlyTextInput = new QLineEdit;
    m_readonlyTextInput->setReadOnly(true);
    m_readonlyTextInput->setFrame(false);
    m_readonlyTextInput->setAttribute(Qt::WA_NoSystemBackground);
    QPalette transparent;
    transparent.setColor(QPalette::Base, Qt::transparent);
    m_readonlyTextInput->setPalette(transparent);
    m_readonlyTextInput->setFocusPolicy(Qt::ClickFocus);

    for (QLineEdit* control : {m_textInput, m_secureTextInput, m_searchTextInput, m_readonlyTextInput}) {
        own(control);
        QObject::connect(control, &QLineEdit::editingFinished, control, [control] { showStart(control); });
    }
    // The read-only field reports nothing: the user cannot edit it.
    for (QLineEdit* control : {m_textInput, m_secureTextInput, m_searchTextInput}) {
        QObject::connect(control, &QLineEdit::textEdited, control,
                         [this](const QString& text) { textDidChange(text); });
        QObject::connect(control, &QLineEdit::editingFinished, control, [this] { editingDidEnd(); });
        control->installEventFilter(new ReturnFilter(control, [this] { handleCommand(true); }));
    }
}

QLineEdit* FormTextInput::currentControl() const {
    switch (type()) {
    case TextInputType::secure:
        return m_secureTextInput;
    case TextInputType::search:
        return m_searchTextInput;
    case TextInputType::readonly:
        return m_readonlyTextInput;
    case TextInputType::text:
    case TextInputType::email:
        break;
    }
    return m_textInput;
}

QWidget* FormTextInput::view() const {
    return currentControl();
}

void FormTextInput::setEnabled(bool enabled) {
    FormTextInputCore::setEnabled(enabled);
    currentControl()->setEnabled(enabled);
}

QString FormTextInput::value() const {
    return currentControl()->text();
}

void FormTextInput::setValue(const QString& value) {
    FormTextInputCore::setValue(value);
    currentControl()->setText(value);
    showStart(currentControl());
}

void FormTextInput::setPlaceholder(const QString& placeholder) {
    FormTextInputCore::setPlaceholder(placeholder);
    currentControl()->setPlaceholderText(placeholder);
}

void FormTextInput::resignFocus() {
    if (QWidget* window = currentControl()->window(); window && window->isActiveWindow())
        if (QWidget* focus = window->focusWidget())
            focus->clearFocus();
}
