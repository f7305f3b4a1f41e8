#include "VellumWidgets/FormDropDown.h"

#include "platform/dispatch/MainQueue.h"
#include "VellumWidgets/DropdownView.h"

#include <QtGui/QResizeEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QStylePainter>

#include <functional>

namespace {

// Takes the drop-down's clicks and its keyboard focus; it draws only the focus frame, so that
// the pop-up button under it shows in every appearance.
class OverlayButton : public QPushButton {
protected:
    void paintEvent(QPaintEvent*) override {
        if (!hasFocus())
            return;
        QStylePainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.backgroundColor = palette().color(QPalette::Button);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }
};

// Sized by its pop-up button; the overlay covers all of it.
class DropdownContainer : public QWidget {
public:
    QComboBox* popupButton = nullptr;
    QPushButton* overlayButton = nullptr;
    std::function<void()> resized;

    QSize sizeHint() const override { return popupButton->sizeHint(); }
    QSize minimumSizeHint() const override { return popupButton->minimumSizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override {
        popupButton->setGeometry(rect());
        overlayButton->setGeometry(rect());
        QWidget::resizeEvent(event);
        resized();
    }
};

} // namespace

void FormDropDown::setupViews() {
    auto* container = new DropdownContainer;
    m_container = container;
    own(m_container);
    m_popupButton = new QComboBox(m_container);
    m_popupButton->setFocusPolicy(Qt::NoFocus);
    // Sized to its contents, the button would grow out of its column with a long title after
    // each change of the title.
    m_popupButton->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_popupButton->setMinimumContentsLength(8);
    m_overlayButton = new OverlayButton;
    m_overlayButton->setParent(m_container);
    m_overlayButton->setAutoDefault(false);
    m_overlayButton->setFocusPolicy(Qt::TabFocus);
    container->popupButton = m_popupButton;
    container->overlayButton = m_overlayButton;
    container->resized = [this] { refreshTitle(); };
    m_container->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QObject::connect(m_overlayButton, &QPushButton::clicked, m_overlayButton, [this] { openDropdown(); });
    refreshTitle();
}

QList<QWidget*> FormDropDown::keyViews() const {
    return {m_overlayButton};
}

void FormDropDown::setEnabled(bool enabled) {
    FormDropDownCore::setEnabled(enabled);
    m_popupButton->setEnabled(enabled);
    m_overlayButton->setEnabled(enabled);
}

void FormDropDown::refreshTitle() {
    // The pop-up button draws its text clipped at the arrow: the title is cut to the room there.
    QStyleOptionComboBox option;
    option.initFrom(m_popupButton);
    option.frame = m_popupButton->hasFrame();
    const QRect field = m_popupButton->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                               QStyle::SC_ComboBoxEditField, m_popupButton);
    const QString shown = m_popupButton->fontMetrics().elidedText(title(), Qt::ElideRight, field.width() - 2);
    if (m_popupButton->count() == 0)
        m_popupButton->addItem(shown);
    else
        m_popupButton->setItemText(0, shown);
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
    m_list->setLayoutDirection(m_container->layoutDirection());
    m_list->popUp(QRect(m_container->mapToGlobal(QPoint(0, 0)), m_container->size()));
}
