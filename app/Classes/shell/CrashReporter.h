#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <optional>

class QNetworkAccessManager;

// What one crash of an earlier session left behind.
struct CrashReport {
    QString path;
    QString incidentIdentifier;
    QString reporterKey;
    QString signal;
    QString exceptionName;
    QString exceptionReason;
    std::optional<QDateTime> appStartTime;
    std::optional<QDateTime> appErrorTime;
    QString appNamespace;
    QString appBuild;
    QString appVersion;
    QString locale;
    qint64 appProcessIdentifier = 0;
    // A process ended from outside leaves no report: these stay false.
    bool isAppKill = false;
    bool hasReceivedMemoryWarningInLastSession = false;

    // None for a file that is no report.
    static std::optional<CrashReport> read(const QString& path);
};

// The crash-report service client. Once started it writes a report when this process dies
// of a fatal signal or an uncaught exception; at the next start it hands the reports of
// earlier sessions to the confirmation handler, and each answer sends them to the service
// (when the build names one) or drops them. Either way a report is handled once.
class CrashReporter : public QObject {
public:
    enum class UserConfirmation { dontSend, send };
    using ConfirmationHandler = std::function<void(const QList<CrashReport>& reports)>;

    // Reports live in `folder`; sent ones go to `endpoint` with `appSecret`.
    CrashReporter(QString folder, QString endpoint, QString appSecret);
    ~CrashReporter() override;

    void setUserConfirmationHandler(ConfirmationHandler handler) { m_handler = std::move(handler); }
    // Catches the fatal signals and uncaught exceptions of this process from now on, and
    // hands the reports found to the handler on the next turn of the main loop.
    void start();
    // The answer for the reports handed over.
    void notify(UserConfirmation confirmation);
    QList<CrashReport> pendingReports() const { return m_pending; }

private:
    void send(const CrashReport& report);

    QString m_folder;
    QString m_endpoint;
    QString m_appSecret;
    ConfirmationHandler m_handler;
    QList<CrashReport> m_pending;
    QNetworkAccessManager* m_network = nullptr;
};
