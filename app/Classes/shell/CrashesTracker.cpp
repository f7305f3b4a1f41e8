#include "app/Classes/shell/CrashesTracker.h"

#include "app/Classes/controls/ServiceSettings.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/shell/CrashReporter.h"

#include "Plinth/Clock.h"
#include "Plinth/Localization.h"
#include "Plinth/Logger.h"
#include "PlinthWidgets/AlertUI.h"

#include <QtCore/QPointer>

namespace {

QString timeText(const std::optional<QDateTime>& time) {
    return (time ? *time : Clock::now()).toString(Qt::ISODate);
}

QString flag(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

CrashesTracker::CrashesTracker(DataModel& model, std::shared_ptr<CrashReporter> reporter)
    : m_model(model), m_reporter(std::move(reporter)) {
    m_reporter->setUserConfirmationHandler([this](const QList<CrashReport>& reports) { confirm(reports); });
    m_reporter->start();
}

CrashesTracker::~CrashesTracker() {
    m_reporter->setUserConfirmationHandler({});
}

std::shared_ptr<CrashReporter> CrashesTracker::makeReporter() {
    return std::make_shared<CrashReporter>(
        CoreDataCoordinator::applicationSupportURL() + QStringLiteral("/crashes"),
        ServiceSettings::crashReportEndpoint(), ServiceSettings::crashReportAppSecret());
}

void CrashesTracker::confirm(const QList<CrashReport>& reports) {
    if (!reports.isEmpty()) {
        const CrashReport& report = reports.first();
        const QStringList lines{
            QStringLiteral("💥 Crashed in last session:"),
            QStringLiteral("incidentIdentifier: ") + report.incidentIdentifier,
            QStringLiteral("reporterKey: ") + report.reporterKey,
            QStringLiteral("signal: ") + report.signal,
            QStringLiteral("exceptionName: ") + report.exceptionName,
            QStringLiteral("exceptionReason: ") + report.exceptionReason,
            QStringLiteral("appStartTime: ") + timeText(report.appStartTime),
            QStringLiteral("appErrorTime: ") + timeText(report.appErrorTime),
            QStringLiteral("appNamespace: ") + report.appNamespace,
            QStringLiteral("appBuild: ") + report.appBuild,
            QStringLiteral("appVersion: ") + report.appVersion,
            QStringLiteral("locale: ") + report.locale,
            QStringLiteral("appProcessIdentifier: ") + QString::number(report.appProcessIdentifier),
            QStringLiteral("isAppKill: ") + flag(report.isAppKill),
            QStringLiteral("hasReceivedMemoryWarningInLastSession: ") +
                flag(report.hasReceivedMemoryWarningInLastSession),
        };
        for (const QString& line : lines)
            LOG_TO_FILE(line);
    }
    if (m_model.localPreferences().sendCrashReports()) {
        m_reporter->notify(CrashReporter::UserConfirmation::send);
        return;
    }
    QPointer<CrashReporter> reporter(m_reporter.get());
    LocalPreferences* preferences = &m_model.localPreferences();
    AlertUI::showAlert(localized(QStringLiteral("AppTitle")), QStringLiteral("WarningIcon"),
                       localized(QStringLiteral("AppCrashSendReportMessage")),
                       localized(QStringLiteral("sendButtonTitle")),
                       localized(QStringLiteral("closeButtonTitle")), [reporter, preferences](bool send) {
                           // The reporter lives as long as the settings it was made with.
                           if (!reporter)
                               return;
                           reporter->notify(send ? CrashReporter::UserConfirmation::send
                                                 : CrashReporter::UserConfirmation::dontSend);
                           preferences->setSendCrashReports(send);
                       });
}
