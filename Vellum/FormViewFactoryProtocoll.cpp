#include "Vellum/FormViewFactoryProtocoll.h"

#include "Vellum/FormDetailActionButtonCore.h"

std::shared_ptr<FormElementDetailActionButton>
FormViewFactoryProtocoll::detailActionButton(const QString& imageName) const {
    auto button = detailActionButton();
    button->setOffImageName(imageName);
    button->setOnImageName(FormDetailActionButtonCore::lockedImageName);
    return button;
}

std::shared_ptr<FormElementDetailActionButton> FormViewFactoryProtocoll::lockButton() const {
    return detailActionButton(FormDetailActionButtonCore::unlockedImageName);
}

std::shared_ptr<FormElementDetailActionButton> FormViewFactoryProtocoll::stopLockButton() const {
    return detailActionButton(FormDetailActionButtonCore::stopImageName);
}
