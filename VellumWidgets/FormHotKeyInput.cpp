#include "VellumWidgets/FormHotKeyInput.h"

#include "Vellum/HotkeyFormatter.h"
#include "VellumWidgets/FormIcons.h"

#include <QtGui/QIcon>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

namespace {

int maskOf(Qt::KeyboardModifiers modifiers) {
    int mask = 0;
    if (modifiers & Qt::ControlModifier)
        mask |= HotkeyFormatter::controlKey;
    if (modifiers & Qt::AltModifier)
        mask |= HotkeyFormatter::optionKey;
    if (modifiers & Qt::ShiftModifier)
        mask |= HotkeyFormatter::shiftKey;
    if (modifiers & Qt::MetaModifier)
        mask |= HotkeyFormatter::commandKey;
    return mask;
}

// Records while it has the focus: every key goes to the element, none to the field itself.
class HotkeyField : public QLineEdit {
public:
    explicit HotkeyField(FormHotKeyInputCore& element) : m_element(element) {}
    QToolButton* deleteButton = nullptr;

protected:
    void focusInEvent(QFocusEvent* event) override {
        // A field holding a shortcut records nothing until the user deletes it.
        if (!m_element.beginRecording()) {
            clearFocus();
            return;
        }
        QLineEdit::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        m_element.endRecording();
        QLineEdit::focusOutEvent(event);
    }
    bool event(QEvent* event) override {
        // Tab is a key like any other while recording.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->isAutoRepeat())
                return true;
            using Type = FormHotKeyInputCore::KeyEvent::Type;
            const bool handled =
                m_element.handleKeyEvent({event->type() == QEvent::KeyPress ? Type::keyDown : Type::keyUp,
                                          key->key(), maskOf(key->modifiers())});
            // A taken shortcut or an ended recording gives up the focus, so the next click starts afresh.
            if (!m_element.isRecording() && hasFocus())
                clearFocus();
            if (handled)
                return true;
        }
        return QLineEdit::event(event);
    }
    void resizeEvent(QResizeEvent* event) override {
        QLineEdit::resizeEvent(event);
        const QSize size = deleteButton->sizeHint();
        deleteButton->setGeometry(width() - size.width() - 5, (height() - size.height()) / 2, size.width(),
                                  size.height());
    }

private:
    FormHotKeyInputCore& m_element;
};

} // namespace

void FormHotKeyInput::setupViews() {
    auto* field = new HotkeyField(*this);
    m_textInput = field;
    own(m_textInput);
    m_textInput->setAlignment(Qt::AlignCenter);
    m_textInput->setFocusPolicy(Qt::ClickFocus);
    m_textInput->setContextMenuPolicy(Qt::NoContextMenu);
    m_deleteHotKeyButton = new QToolButton(m_textInput);
    m_deleteHotKeyButton->setAutoRaise(true);
    m_deleteHotKeyButton->setIcon(FormIcons::named(QStringLiteral("edit-clear")));
    m_deleteHotKeyButton->setIconSize(QSize(12, 12));
    m_deleteHotKeyButton->setFocusPolicy(Qt::NoFocus);
    field->deleteButton = m_deleteHotKeyButton;
    QObject::connect(m_deleteHotKeyButton, &QToolButton::clicked, m_deleteHotKeyButton,
                     [this] { deleteHotkey(); });
    updateDisplay();
}

QWidget* FormHotKeyInput::view() const {
    return m_textInput;
}

void FormHotKeyInput::setEnabled(bool enabled) {
    FormHotKeyInputCore::setEnabled(enabled);
    m_textInput->setEnabled(enabled);
}

void FormHotKeyInput::setPlaceholderString(const QString& placeholder) {
    FormHotKeyInputCore::setPlaceholderString(placeholder);
    m_textInput->setPlaceholderText(placeholder);
}

void FormHotKeyInput::updateDisplay() {
    if (!m_textInput)
        return;
    m_textInput->setText(displayText());
    m_textInput->setReadOnly(hasHotkey());
    m_deleteHotKeyButton->setVisible(hasHotkey());
}
