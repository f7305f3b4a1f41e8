#include "app/Classes/shell/AlertsController.h"

#include "app/Classes/model/DataModel.h"
#include "app/Classes/shell/StoreErrorMessage.h"
#include "app/Classes/sync/calendar/CalendarSync.h"
#include "app/Classes/team/APIClient.h"
#include "app/Classes/tracking/TimeTracker.h"

#include "platform/objectstore/StoreError.h"
#include "Plinth/Crypto.h"
#include "Plinth/Localization.h"
#include "PlinthWidgets/AlertUI.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

AlertsController::AlertsController(DataModel& model, APIClient& apiClient, TimeTracker& timeTracker,
                                   CalendarSync& calendarSync, TeamSession& teamSession)
    : m_model(model), m_apiClient(apiClient), m_timeTracker(timeTracker), m_calendarSync(calendarSync),
      m_teamSession(teamSession), m_exit([](int status) { QCoreApplication::exit(status); }) {
    m_model.addObserver(this, &AlertsController::databaseError, DataModel::Event::databaseError);
    m_apiClient.addObserver(this, &AlertsController::clientTooOld,
                            APIClient::ClientStateChange::minClientVersion);
    m_timeTracker.addObserver(this, &AlertsController::startedNotLoggedIn,
                              TimeTracker::Event::startedNotLoggedIn);
    m_calendarSync.addObserver(this, &AlertsController::calendarAccessError,
                               CalendarSync::Event::calendarAccessError);
}

AlertsController::~AlertsController() = default;

void AlertsController::showAlert(const QString& title, const QString& iconName, const QString& message,
                                 const QString& firstButton, const std::optional<QString>& secondButton,
                                 std::function<void(bool)> completion) {
    const QString hash = Crypto::sha256(title + message + firstButton);
    if (m_currentAlertHash == hash)
        return;
    m_currentAlertHash = hash;
    QPointer<AlertsController> self(this);
    AlertUI::showAlert(title, iconName, message, firstButton, secondButton,
                       [self, completion = std::move(completion)](bool firstButtonChosen) {
                           if (self)
                               self->m_currentAlertHash.reset();
                           if (completion)
                               completion(firstButtonChosen);
                       });
}

void AlertsController::databaseError(const QVariant& error) {
    if (!error.canConvert<StoreError>())
        return;
    QPointer<AlertsController> self(this);
    showAlert(localized(QStringLiteral("DatabaseError")), QStringLiteral("WarningIcon"),
              StoreErrorMessage::text(error.value<StoreError>()), localized(QStringLiteral("okButtonTitle")),
              std::nullopt, [self](bool) {
                  // The store cannot be used: the program ends, and says so to whoever started it.
                  if (self)
                      self->m_exit(databaseErrorExitStatus);
              });
}

void AlertsController::clientTooOld() {
    showAlert(localized(QStringLiteral("TeamClientTooOldTitle")), QStringLiteral("InfoIcon"),
              localized(QStringLiteral("TeamClientTooOldInfo")),
              localized(QStringLiteral("closeButtonTitle")));
}

void AlertsController::startedNotLoggedIn() {
    showAlert(localized(QStringLiteral("TeamTitle")), QStringLiteral("WarningIcon"),
              localized(QStringLiteral("TeamLoggedOutStartTimer")),
              localized(QStringLiteral("okButtonTitle")));
}

void AlertsController::calendarAccessError() {
    showAlert(localized(QStringLiteral("SyncStatusHeadline")), QStringLiteral("WarningIcon"),
              localized(QStringLiteral("CalendarAccessError")), localized(QStringLiteral("okButtonTitle")));
}
