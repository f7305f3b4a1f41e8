#include "app/Classes/shell/PlaceholderScreenViewController.h"

#include "app/Classes/controls/ScreenView.h"

#include "Plinth/Localization.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

PlaceholderScreenViewController::PlaceholderScreenViewController(QString title) : m_title(std::move(title)) {}

bool PlaceholderScreenViewController::validateMainMenuItem(QAction* item) {
    switch (mainMenuItemFromTag(menuItemTag(item))) {
    case MainMenuItem::newCategory:
    case MainMenuItem::newProject:
    case MainMenuItem::newTask:
    case MainMenuItem::newSubtask:
    case MainMenuItem::newRecord:
    case MainMenuItem::showDashboard:
        return false;
    default:
        return !isScreenCommand(mainMenuItemFromTag(menuItemTag(item)));
    }
}

ControllerView* PlaceholderScreenViewController::makeView() {
    auto* view = new ScreenView(*this);
    view->setBackgroundColorName(QStringLiteral("backgroundColor_macOS"));
    auto* label = new QLabel(m_title, view);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setEnabled(false);
    auto* note = new QLabel(localized(QStringLiteral("FeatureComesLater")), view);
    note->setAlignment(Qt::AlignCenter);
    note->setEnabled(false);
    auto* layout = new QVBoxLayout(view);
    layout->addStretch(1);
    layout->addWidget(label);
    layout->addWidget(note);
    layout->addStretch(1);
    return view;
}
