#include "VellumWidgets/FormDropDown.h"

#include "platform/dispatch/MainQueue.h"
#include "VellumWidgets/DropdownView.h"

#include <QtGui/QResizeEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

namespace {

// Sized by its pop-up button; the overlay covers all of it.
class DropdownContainer : public QWidget {
public:
    QComboBox* popupButton = nullptr;
    QPushButton* overlayButton = nullptr;

    QSize sizeHint() const override { return popupButton->sizeHint(); }
    QSize minimumSizeHint() const override { return popupButton->minimumSizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override {
        popupButton->setGeometry(rect());
        overlayButton->setGeometry(rect());
        QWidget::resizeEvent(event);
    }
};

} // namespace

void FormDropDown::setupViews() {
    auto* container = new DropdownContainer;
    m_container = container;
    own(m_container);
    m_popupButton = new QComboBox(m_container);
    m_popupButton->setFocusPolicy(Qt::NoFocus);
    m_popupButton->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_popupButton->setMinimumContentsLength(8);
    m_overlayButton = new QPushButton(m_container);
    m_overlayButton->setFlat(true);
    m_overlayButton->setAutoDefault(false);
    m_overlayButton->setFocusPolicy(Qt::TabFocus);
    m_overlayButton->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
    container->popupButton = m_popupButton;
    container->overlayButton = m_overlayButton;
    m_container->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QObject::connect(m_overlayButton, &QPushButton::clicked, m_overlayButton, [this] { openDropdown(); });
    refreshTitle();
}

QList<QWidget*> FormDropDown::responderViews() const {
    return {m_overlayButton};
}

void FormDropDown::setEnabled(bool enabled) {
    FormDropDownCore::setEnabled(enabled);
    m_popupButton->setEnabled(enabled);
    m_overlayButton->setEnabled(enabled);
}

void FormDropDown::refreshTitle() {
    m_popupButton->clear();
    m_popupButton->addItem(title());
    m_popupButton->setCurrentIndex(0);
}

void FormDropDown::openDropdown() {
    if (!enabled() || m_list)
        return;
    m_list = new DropdownView(items(), selectedIndex(), m_overlayButton->width());
    std::weak_ptr<FormBase> weak = weak_from_this();
    QPointer<DropdownView> list = m_list;
    m_list->list().selectionChangedHandler = [weak, list](qsizetype index) {
        // Applied after the list's own click handling is over.
        MainQueue::async([weak, list, index] {
            const auto element = std::static_pointer_cast<FormDropDown>(weak.lock());
            if (!element)
                return;
            if (list) {
                list->list().selectionChangedHandler = nullptr;
                list->close();
            }
            element->choose(index);
        });
    };
    m_list->popUp(m_container->mapToGlobal(QPoint(0, 0)));
}
