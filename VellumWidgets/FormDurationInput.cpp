#include "VellumWidgets/FormDurationInput.h"

#include "Vellum/FormDetailActionButtonCore.h"
#include "Vellum/FormResource.h"
#include "VellumWidgets/FormIcons.h"

#include <QtGui/QIcon>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

void FormDurationInput::setupViews() {
    m_container = new QWidget;
    own(m_container);
    auto* layout = new QHBoxLayout(m_container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_lockButton = new QToolButton;
    m_lockButton->setCheckable(true);
    m_lockButton->setAutoRaise(true);
    QIcon lock;
    lock.addPixmap(FormIcons::named(FormDetailActionButtonCore::unlockedImageName).pixmap(16), QIcon::Normal,
                   QIcon::Off);
    lock.addPixmap(FormIcons::named(FormDetailActionButtonCore::lockedImageName).pixmap(16), QIcon::Normal,
                   QIcon::On);
    m_lockButton->setIcon(lock);
    m_lockButton->setToolTip(FormResource::localized(QStringLiteral("FormLockDurationLabel")));
    m_lockButton->setAccessibleName(m_lockButton->toolTip());
    QObject::connect(m_lockButton, &QToolButton::clicked, m_lockButton, [this] { clickLock(); });
    m_container->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    rebuildFields();
}

void FormDurationInput::rebuildFields() {
    qDeleteAll(m_fieldViews);
    m_fieldViews.clear();
    for (QLineEdit*& input : m_inputs)
        input = nullptr;
    auto* layout = static_cast<QHBoxLayout*>(m_container->layout());
    while (layout->count() > 0)
        delete layout->takeAt(0);
    const int width = hasWorkingDayField() ? 50 : 55;
    const std::pair<Field, const char*> fields[] = {
        {Field::workingDays, "FormWorkingDayShort"},
        {Field::hours, "FormHourSemiShort"},
        {Field::minutes, "FormMinuteSemiShort"},
    };
    for (const auto& [field, unitKey] : fields) {
        if (field == Field::workingDays && !hasWorkingDayField())
            continue;
        auto* input = new QLineEdit;
        input->setFixedWidth(width);
        input->setAlignment(Qt::AlignRight);
        auto* unit = new QLabel(FormResource::localized(QString::fromLatin1(unitKey)));
        const Field edited = field;
        QObject::connect(input, &QLineEdit::textEdited, input,
                         [this, edited](const QString& text) { fieldTextDidChange(edited, text); });
        layout->addWidget(input);
        layout->addWidget(unit);
        m_inputs[int(field)] = input;
        m_fieldViews << input << unit;
    }
    layout->addSpacing(20);
    layout->addWidget(m_lockButton);
    layout->addStretch();
    refreshFields();
    updateInputStates();
}

QList<QWidget*> FormDurationInput::responderViews() const {
    QList<QWidget*> views;
    for (QLineEdit* input : m_inputs)
        if (input)
            views.append(input);
    return views;
}

QList<QWidget*> FormDurationInput::keyViews() const {
    return responderViews() << m_lockButton;
}

void FormDurationInput::refreshFields() {
    for (const Field field : {Field::workingDays, Field::hours, Field::minutes}) {
        QLineEdit* input = m_inputs[int(field)];
        if (!input)
            continue;
        if (input->text() != text(field))
            input->setText(text(field));
        showValidity(input, isValid(field));
    }
}

void FormDurationInput::updateInputStates() {
    if (!m_lockButton)
        return;
    for (QLineEdit* input : m_inputs)
        if (input)
            input->setEnabled(areFieldsEnabled());
    m_lockButton->setChecked(isLocked());
    m_lockButton->setVisible(!hideLock());
}
