#include "app/Classes/controls/AccessibleWidgets.h"

#include "app/Classes/controls/CellLabel.h"

#include "Plinth/Localization.h"
#include "PlinthWidgets/RoundedButton.h"
#include "PlinthWidgets/SyncSpinner.h"
#include "VellumWidgets/ElidedLabel.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAccessibleWidget>

namespace {

// A drawn line of text: read as the text it shows.
template <class Label> class AccessibleLabel : public QAccessibleWidget {
public:
    explicit AccessibleLabel(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const Label*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

// The spinner shows only while a sync runs.
class AccessibleSyncSpinner : public QAccessibleWidget {
public:
    explicit AccessibleSyncSpinner(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Animation) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return localized(QStringLiteral("AppSyncHint"));
        return QAccessibleWidget::text(t);
    }
};

// A drawn button: called by its title, by its subtitle or description while it has none.
class AccessibleRoundedButton : public QAccessibleWidget {
public:
    explicit AccessibleRoundedButton(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    QString text(QAccessible::Text t) const override {
        const auto* button = static_cast<const RoundedButton*>(widget());
        if (t != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(t);
        for (const QString& name :
             {button->title(), button->subtitle(), widget()->accessibleDescription(), widget()->toolTip()})
            if (!name.isEmpty())
                return name;
        return QString();
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const auto* button = static_cast<const RoundedButton*>(widget());
        state.checkable = button->isCheckable();
        state.checked = button->isChecked();
        return state;
    }
    QStringList actionNames() const override {
        return widget()->isEnabled() ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString& actionName) override {
        if (actionName == pressAction() && widget()->isEnabled())
            static_cast<QAbstractButton*>(widget())->click();
    }
};

QAccessibleInterface* interfaceFor(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    // Most of these classes carry their base's class name: they are told by their type.
    if (dynamic_cast<ElidedLabel*>(widget))
        return new AccessibleLabel<ElidedLabel>(widget);
    if (dynamic_cast<CellLabel*>(widget))
        return new AccessibleLabel<CellLabel>(widget);
    if (dynamic_cast<RoundedButton*>(widget))
        return new AccessibleRoundedButton(widget);
    if (dynamic_cast<SyncSpinner*>(widget))
        return new AccessibleSyncSpinner(widget);
    return nullptr;
}

} // namespace

void AccessibleWidgets::install() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(interfaceFor);
}
