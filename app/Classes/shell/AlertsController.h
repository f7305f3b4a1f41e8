#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <optional>

class APIClient;
class CalendarSync;
class DataModel;
class TeamSession;
class TimeTracker;

// Shows the program-wide alerts of the models' failures, never the same alert twice at a
// time: a database error (after which the program ends), a client too old for the team
// server, a team timer started while signed out, no access to the calendars.
class AlertsController : public QObject {
public:
    // After the database error the program ends with this status.
    static constexpr int databaseErrorExitStatus = 1;

    AlertsController(DataModel& model, APIClient& apiClient, TimeTracker& timeTracker,
                     CalendarSync& calendarSync, TeamSession& teamSession);
    ~AlertsController() override;

    // Texts are localised already. An alert with the same title, message and first button as
    // the one on screen is not shown again.
    void showAlert(const QString& title, const QString& iconName, const QString& message,
                   const QString& firstButton, const std::optional<QString>& secondButton = std::nullopt,
                   std::function<void(bool firstButtonChosen)> completion = {});
    // The key of the alert on screen; none when none is.
    std::optional<QString> currentAlertHash() const { return m_currentAlertHash; }

    // How the program ends after the database error; by default the application's event loop
    // ends with the status.
    void setExitHandler(std::function<void(int status)> handler) { m_exit = std::move(handler); }

private:
    void databaseError(const QVariant& error);
    void clientTooOld();
    void startedNotLoggedIn();
    void calendarAccessError();

    DataModel& m_model;
    APIClient& m_apiClient;
    TimeTracker& m_timeTracker;
    CalendarSync& m_calendarSync;
    TeamSession& m_teamSession;
    std::optional<QString> m_currentAlertHash;
    std::function<void(int status)> m_exit;
};
