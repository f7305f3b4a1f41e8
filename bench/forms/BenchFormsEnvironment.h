#pragma once

#include "LargeStore.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/TeamSharing.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "Vellum/FormDropDownCore.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormRenderViewController.h"
#include "VellumWidgets/FormRenderViewWidget.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

struct Environment {
    Environment() : model(LargeStore::openModel(LargeStore::sharedFolder())) {
        formatter.configure(QStringLiteral("EUR"), 0, std::nullopt);
        ModelEnvironment::setFormatter(&formatter);
    }
    ~Environment() { ModelEnvironment::setFormatter(nullptr); }
    ObjectContext& view() const { return *model->coreDataCoordinator().viewContext(); }

    WorldFormatter formatter;
    std::unique_ptr<DataModel> model;
    TeamSharing sharing{*model, [](std::function<void()> completion) { completion(); }};
};

inline void choose(FormElementDropDown& element, const QString& value) {
    auto& list = dynamic_cast<FormDropDownCore&>(element);
    for (qsizetype i = 0; i < list.numberOfItems(); ++i)
        if (list.item(i)->value() == value)
            return list.choose(i);
}

inline void press(FormElementButton& button) {
    button.buttonClickedHandler()(button);
}

// Renders `form` into a shown window as the side pane shows it, and lets the window paint.
inline void renderShown(const std::shared_ptr<Form>& form, QWidget& window) {
    FormRenderViewController controller(form, false);
    auto* view = dynamic_cast<FormRenderViewWidget*>(controller.view());
    view->setParent(&window);
    view->resize(440, 1400);
    view->show();
    controller.render();
    QApplication::processEvents();
}
