#include "PlinthWidgets/WarningAlert.h"

#include "PlinthWidgets/Images.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

namespace {

const char* const kTagProperty = "alertTag";
// The pause between the end of an alert and its completion, so that the alert is gone
// from the screen before the caller goes on.
constexpr int kCompletionDelayMilliseconds = 300;

std::optional<int> nextAnswer;

QWidget* chosenWindow(QWidget* window) {
    if (window)
        return window;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        if (widget->isVisible() && (type == Qt::Window || type == Qt::Dialog) &&
            !qobject_cast<QMessageBox*>(widget))
            return widget;
    }
    return nullptr;
}

QPixmap iconFor(const QString& iconName) {
    const QImage image = Images::named(iconName);
    if (!image.isNull())
        return QPixmap::fromImage(image);
    return QApplication::windowIcon().pixmap(64);
}

// Tied to the alert object: callers free it in their completion, and its owner may have freed
// it during the pause already.
void deliverLater(const QObject* alert, const std::shared_ptr<WarningAlert::Completion>& completion,
                  int response) {
    if (!completion || !*completion)
        return;
    QTimer::singleShot(kCompletionDelayMilliseconds, alert, [completion, response] {
        (*completion)(response == WarningAlert::defaultButtonTag, response);
    });
}

} // namespace

WarningAlert::WarningAlert(QObject* parent) : QObject(parent) {}

WarningAlert::~WarningAlert() {
    if (m_alert)
        m_alert->deleteLater();
}

QMessageBox* WarningAlert::alert() const {
    return qobject_cast<QMessageBox*>(m_alert.data());
}

void WarningAlert::answerNextWith(int response) {
    nextAnswer = response;
}

void WarningAlert::show(const QString& title, const QString& iconName, const QString& message,
                        const QString& defaultButtonTitle, const Options& options, Completion completion) {
    const auto shared = std::make_shared<Completion>(std::move(completion));
    if (nextAnswer) {
        deliverLater(this, shared, *std::exchange(nextAnswer, std::nullopt));
        return;
    }

    QWidget* window = chosenWindow(options.window);
    auto* box = new QMessageBox(window);
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(message);
    const QPixmap icon = iconFor(iconName);
    if (icon.isNull())
        box->setIcon(QMessageBox::Warning);
    else
        box->setIconPixmap(icon);
    box->setTextFormat(Qt::PlainText);
    // The title is the alert's bold first line.
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
    }

    QPushButton* defaultButton = box->addButton(defaultButtonTitle, QMessageBox::AcceptRole);
    defaultButton->setProperty(kTagProperty, defaultButtonTag);
    box->setDefaultButton(defaultButton);
    for (int i = 0; i < options.otherButtonTitles.size(); ++i) {
        QPushButton* button = box->addButton(options.otherButtonTitles.at(i), QMessageBox::ActionRole);
        button->setProperty(kTagProperty, i + 1);
        if (i < options.otherButtonActions.size() && options.otherButtonActions.at(i)) {
            // The button does its own work; the alert stays up.
            QObject::disconnect(button, nullptr, box->findChild<QDialogButtonBox*>(), nullptr);
            connect(button, &QPushButton::clicked, this, options.otherButtonActions.at(i));
        }
    }
    if (options.cancelButtonTitle) {
        QPushButton* cancel = box->addButton(*options.cancelButtonTitle, QMessageBox::RejectRole);
        cancel->setProperty(kTagProperty, cancelButtonTag);
        box->setEscapeButton(cancel);
    }

    m_alert = box;
    m_accessoryView = options.accessoryView;
    placeAccessoryView();
    connect(box, &QMessageBox::finished, this, [this, box, shared] { finish(box, shared); });
    if (options.runModal) {
        box->exec();
    } else {
        box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
        box->open();
    }
}

void WarningAlert::finish(QMessageBox* box, const std::shared_ptr<Completion>& completion) {
    QAbstractButton* clicked = box->clickedButton();
    const int response = clicked ? clicked->property(kTagProperty).toInt() : cancelButtonTag;
    if (m_alert == box) {
        releaseAccessoryView();
        m_alert = nullptr;
    }
    box->deleteLater();
    deliverLater(this, completion, response);
}

void WarningAlert::close() {
    if (!m_alert)
        return;
    QMessageBox* box = alert();
    releaseAccessoryView();
    m_alert = nullptr;
    disconnect(box, &QMessageBox::finished, this, nullptr);
    box->hide();
    box->deleteLater();
}

void WarningAlert::releaseAccessoryView() {
    // The view belongs to whoever gave it, not to the alert that goes away.
    if (m_accessoryView && m_accessoryView->parent()) {
        m_accessoryView->hide();
        m_accessoryView->setParent(nullptr);
    }
}

void WarningAlert::placeAccessoryView() {
    QMessageBox* box = alert();
    auto* grid = box ? qobject_cast<QGridLayout*>(box->layout()) : nullptr;
    if (!grid || !m_accessoryView || grid->indexOf(m_accessoryView) >= 0)
        return;
    // Between the texts and the buttons.
    auto* buttons = box->findChild<QDialogButtonBox*>();
    int row = grid->rowCount(), column = 0, rowSpan = 1, columnSpan = grid->columnCount();
    const int buttonsIndex = buttons ? grid->indexOf(buttons) : -1;
    if (buttonsIndex >= 0) {
        grid->getItemPosition(buttonsIndex, &row, &column, &rowSpan, &columnSpan);
        grid->removeWidget(buttons);
        grid->addWidget(buttons, row + 1, column, rowSpan, columnSpan);
    }
    grid->addWidget(m_accessoryView, row, 1, 1, std::max(1, grid->columnCount() - 1));
}
