#include "VellumWidgets/FormMultilineTextInput.h"

#include "PlinthWidgets/TextStyleFont.h"
#include "VellumWidgets/ElidedLabel.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

// Ctrl+Return ends the input instead of adding a line, before any shortcut of the window or
// the application with that key (the main menu's Edit...) can take it.
class DismissFilter : public QObject {
public:
    DismissFilter(QObject* parent, std::function<void()> onDismiss)
        : QObject(parent), m_onDismiss(std::move(onDismiss)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & Qt::ControlModifier)) {
            if (event->type() == QEvent::ShortcutOverride) {
                key->accept();
                return true;
            }
            m_onDismiss();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_onDismiss;
};

} // namespace

void FormMultilineTextInput::setupViews() {
    m_container = new QWidget;
    own(m_container);
    auto* layout = new QVBoxLayout(m_container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_textView = new QPlainTextEdit;
    m_textView->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setUndoRedoEnabled(true);
    m_hintTextField = new ElidedLabel;
    m_hintTextField->setFont(TextStyleFont::fontWithSize(TextStyle::footnote, QFont::Normal, 1.0));
    layout->addWidget(m_textView, 1);
    layout->addWidget(m_hintTextField);
    m_container->setMinimumHeight(200);
    m_container->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    QObject::connect(m_textView, &QPlainTextEdit::textChanged, m_textView, [this] {
        if (!m_isSettingValue)
            textDidChange(m_textView->toPlainText());
    });
    m_textView->installEventFilter(new DismissFilter(m_textView, [this] { dismiss(); }));
    updateHintText();
}

QList<QWidget*> FormMultilineTextInput::responderViews() const {
    return {m_textView};
}

void FormMultilineTextInput::setEnabled(bool enabled) {
    FormMultilineTextInputCore::setEnabled(enabled);
    m_textView->setReadOnly(!enabled);
    setOpacity(m_textView, enabled ? 1.0 : 0.5);
}

void FormMultilineTextInput::setValue(const QString& text) {
    FormMultilineTextInputCore::setValue(text);
    m_isSettingValue = true;
    m_textView->setPlainText(text);
    m_isSettingValue = false;
}

void FormMultilineTextInput::updateHintText() {
    const QString text = shownHintText();
    m_hintTextField->setText(text);
    m_hintTextField->setVisible(!text.isEmpty());
}
