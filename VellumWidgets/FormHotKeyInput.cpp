#include "VellumWidgets/FormHotKeyInput.h"

#include "Vellum/HotkeyFormatter.h"
#include "VellumWidgets/FormIcons.h"

#include <QtGui/QIcon>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>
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

bool isActivationKey(int key) {
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Records while it has the focus: every key goes to the element, none to the field itself.
// A click starts a recording; Tab reaches the field without one, and then Space or Return
// starts it, and Delete or Backspace deletes the shortcut the field holds.
class HotkeyField : public QLineEdit {
public:
    explicit HotkeyField(FormHotKeyInputCore& element) : m_element(element) {}
    QToolButton* deleteButton = nullptr;

protected:
    void focusInEvent(QFocusEvent* event) override {
        // A field holding a shortcut records nothing until the user deletes it.
        if (event->reason() == Qt::MouseFocusReason && !m_element.beginRecording()) {
            clearFocus();
            return;
        }
        QLineEdit::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        m_isActivating = false;
        m_element.endRecording();
        QLineEdit::focusOutEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        // The focus stays after a recording: a click on the field starts the next one.
        if (hasFocus())
            m_element.beginRecording();
        QLineEdit::mousePressEvent(event);
    }
    bool event(QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return QLineEdit::event(event);
        auto* key = static_cast<QKeyEvent*>(event);
        if (m_element.isRecording()) {
            // Tab is a key like any other while recording.
            if (key->isAutoRepeat())
                return true;
            using Type = FormHotKeyInputCore::KeyEvent::Type;
            if (m_element.handleKeyEvent({event->type() == QEvent::KeyPress ? Type::keyDown : Type::keyUp,
                                          key->key(), maskOf(key->modifiers())}))
                return true;
            return QLineEdit::event(event);
        }
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return QLineEdit::event(event);
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (event->type() == QEvent::KeyPress && plain && !key->isAutoRepeat()) {
            // Started on the release, which would otherwise end the recording at once.
            if (isActivationKey(key->key())) {
                m_isActivating = true;
                return true;
            }
            if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) && m_element.hasHotkey()) {
                m_element.deleteHotkey();
                return true;
            }
        }
        if (event->type() == QEvent::KeyRelease && isActivationKey(key->key()) && m_isActivating &&
            !key->isAutoRepeat()) {
            m_isActivating = false;
            m_element.beginRecording();
            return true;
        }
        // Nothing is typed into the field; the form sees the key (Escape cancels it).
        key->ignore();
        return true;
    }
    void resizeEvent(QResizeEvent* event) override {
        QLineEdit::resizeEvent(event);
        const QSize size = deleteButton->sizeHint();
        // At the field's end: its right end, or its left one right to left.
        const QRect end(width() - size.width() - 5, (height() - size.height()) / 2, size.width(),
                        size.height());
        deleteButton->setGeometry(QStyle::visualRect(layoutDirection(), rect(), end));
    }

private:
    FormHotKeyInputCore& m_element;
    bool m_isActivating = false;
};

} // namespace

void FormHotKeyInput::setupViews() {
    auto* field = new HotkeyField(*this);
    m_textInput = field;
    own(m_textInput);
    m_textInput->setAlignment(Qt::AlignCenter);
    m_textInput->setFocusPolicy(Qt::StrongFocus);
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

QList<QWidget*> FormHotKeyInput::keyViews() const {
    return {m_textInput};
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
