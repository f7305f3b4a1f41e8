#include "app/Classes/shell/CrashReporter.h"

#include "platform/dispatch/MainQueue.h"
#include "Plinth/BundleVersion.h"
#include "Plinth/FileURL.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QUuid>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <typeinfo>
#include <unistd.h>

namespace {

const QString kSuffix = QStringLiteral(".crash");

// Everything the signal handler writes is prepared beforehand: a handler may only call
// functions that are safe in a signal handler.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};
char g_reportPath[4096];
char g_header[4096];
std::size_t g_headerLength = 0;
char g_exception[2048];
std::size_t g_exceptionLength = 0;
bool g_installed = false;

void writeAll(int fd, const char* text, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= std::size_t(written);
    }
}

void writeText(int fd, const char* text) {
    writeAll(fd, text, std::strlen(text));
}

void writeNumber(int fd, long long value) {
    char digits[24];
    int i = sizeof digits;
    const bool negative = value < 0;
    unsigned long long rest = negative ? 0ULL - static_cast<unsigned long long>(value) : value;
    do {
        digits[--i] = char('0' + rest % 10);
        rest /= 10;
    } while (rest > 0 && i > 1);
    if (negative)
        digits[--i] = '-';
    writeAll(fd, digits + i, sizeof digits - std::size_t(i));
}

const char* signalName(int signal) {
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    case SIGTRAP:
        return "SIGTRAP";
    }
    return "SIGNAL";
}

void onFatalSignal(int signal) {
    const int fd = ::open(g_reportPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
        writeAll(fd, g_header, g_headerLength);
        writeAll(fd, g_exception, g_exceptionLength);
        writeText(fd, "signal: ");
        writeText(fd, signalName(signal));
        writeText(fd, "\nappErrorTime: ");
        writeNumber(fd, static_cast<long long>(std::time(nullptr)));
        writeText(fd, "\n");
        ::close(fd);
    }
    // The default action ends the process as it would have without us.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void appendException(const char* name, const char* reason) {
    const int length = std::snprintf(g_exception, sizeof g_exception,
                                     "exceptionName: %s\nexceptionReason: %s\n", name, reason);
    g_exceptionLength = length < 0 ? 0 : std::min(std::size_t(length), sizeof g_exception - 1);
}

// An uncaught exception ends the program with a report that names it.
[[noreturn]] void onTerminate() {
    if (const std::exception_ptr exception = std::current_exception()) {
        try {
            std::rethrow_exception(exception);
        } catch (const std::exception& error) {
            appendException(typeid(error).name(), error.what());
        } catch (...) {
            appendException("unknown", "");
        }
    }
    std::abort();
}

void installHandlers() {
    if (g_installed)
        return;
    g_installed = true;
    // A stack of its own, so that a stack overflow is reported too.
    static char alternateStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals)
        sigaction(signal, &action, nullptr);
    std::set_terminate(onTerminate);
}

QString reporterKey(const QString& folder) {
    QFile file(folder + QStringLiteral("/reporterKey"));
    if (file.open(QIODevice::ReadOnly)) {
        const QString key = QString::fromUtf8(file.readAll()).trimmed();
        if (!key.isEmpty())
            return key;
    }
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(key.toUtf8());
    return key;
}

void prepareHeader(const QString& folder) {
    const QString incident = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + incident + kSuffix);
    std::snprintf(g_reportPath, sizeof g_reportPath, "%s", path.constData());
    const QString header =
        QStringLiteral("incidentIdentifier: %1\nreporterKey: %2\nappStartTime: %3\nappNamespace: %4\n"
                       "appBuild: %5\nappVersion: %6\nlocale: %7\nappProcessIdentifier: %8\n")
            .arg(incident, reporterKey(folder), QDateTime::currentDateTimeUtc().toString(Qt::ISODate),
                 QStringLiteral("example.velt.Velt3"), BundleVersionString(), BundleVersionShortString(),
                 QLocale().name(), QString::number(QCoreApplication::applicationPid()));
    const QByteArray bytes = header.toUtf8();
    g_headerLength = std::min(std::size_t(bytes.size()), sizeof g_header);
    std::memcpy(g_header, bytes.constData(), g_headerLength);
}

} // namespace

std::optional<CrashReport> CrashReport::read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QHash<QString, QString> fields;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const int colon = line.indexOf(": ");
        if (colon > 0)
            fields.insert(QString::fromUtf8(line.left(colon)), QString::fromUtf8(line.mid(colon + 2)));
    }
    if (!fields.contains(QStringLiteral("incidentIdentifier")) || !fields.contains(QStringLiteral("signal")))
        return std::nullopt;
    CrashReport report;
    report.path = path;
    report.incidentIdentifier = fields.value(QStringLiteral("incidentIdentifier"));
    report.reporterKey = fields.value(QStringLiteral("reporterKey"));
    report.signal = fields.value(QStringLiteral("signal"));
    report.exceptionName = fields.value(QStringLiteral("exceptionName"));
    report.exceptionReason = fields.value(QStringLiteral("exceptionReason"));
    const QDateTime start = QDateTime::fromString(fields.value(QStringLiteral("appStartTime")), Qt::ISODate);
    if (start.isValid())
        report.appStartTime = start;
    bool ok = false;
    const qint64 errorTime = fields.value(QStringLiteral("appErrorTime")).toLongLong(&ok);
    if (ok)
        report.appErrorTime = QDateTime::fromSecsSinceEpoch(errorTime, Qt::UTC);
    report.appNamespace = fields.value(QStringLiteral("appNamespace"));
    report.appBuild = fields.value(QStringLiteral("appBuild"));
    report.appVersion = fields.value(QStringLiteral("appVersion"));
    report.locale = fields.value(QStringLiteral("locale"));
    report.appProcessIdentifier = fields.value(QStringLiteral("appProcessIdentifier")).toLongLong();
    return report;
}

CrashReporter::CrashReporter(QString folder, QString endpoint, QString appSecret)
    : m_folder(std::move(folder)), m_endpoint(std::move(endpoint)), m_appSecret(std::move(appSecret)) {}

CrashReporter::~CrashReporter() = default;

void CrashReporter::start() {
    FileURL::createDirectoryIfNeeded(m_folder);
    const QDir folder(m_folder);
    for (const QString& name : folder.entryList({QLatin1Char('*') + kSuffix}, QDir::Files, QDir::Time)) {
        if (std::optional<CrashReport> report = CrashReport::read(folder.filePath(name)))
            m_pending.append(*report);
        else
            QFile::remove(folder.filePath(name));
    }
    prepareHeader(m_folder);
    installHandlers();
    if (m_pending.isEmpty())
        return;
    QPointer<CrashReporter> self(this);
    MainQueue::async([self] {
        if (self && self->m_handler)
            self->m_handler(self->m_pending);
    });
}

void CrashReporter::notify(UserConfirmation confirmation) {
    const QList<CrashReport> reports = std::exchange(m_pending, {});
    for (const CrashReport& report : reports) {
        if (confirmation == UserConfirmation::send && !m_endpoint.isEmpty())
            send(report);
        else
            QFile::remove(report.path);
    }
}

void CrashReporter::send(const CrashReport& report) {
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QJsonObject body{
        {QStringLiteral("incidentIdentifier"), report.incidentIdentifier},
        {QStringLiteral("reporterKey"), report.reporterKey},
        {QStringLiteral("signal"), report.signal},
        {QStringLiteral("exceptionName"), report.exceptionName},
        {QStringLiteral("exceptionReason"), report.exceptionReason},
        {QStringLiteral("appStartTime"),
         report.appStartTime ? report.appStartTime->toString(Qt::ISODate) : QString()},
        {QStringLiteral("appErrorTime"),
         report.appErrorTime ? report.appErrorTime->toString(Qt::ISODate) : QString()},
        {QStringLiteral("appNamespace"), report.appNamespace},
        {QStringLiteral("appBuild"), report.appBuild},
        {QStringLiteral("appVersion"), report.appVersion},
        {QStringLiteral("locale"), report.locale},
        {QStringLiteral("appProcessIdentifier"), report.appProcessIdentifier},
    };
    QNetworkRequest request{QUrl(m_endpoint)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("App-Secret", m_appSecret.toUtf8());
    QNetworkReply* reply = m_network->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    const QString path = report.path;
    connect(reply, &QNetworkReply::finished, this, [reply, path] {
        // A report the service did not take is tried again with the next session's answer.
        if (reply->error() == QNetworkReply::NoError)
            QFile::remove(path);
        reply->deleteLater();
    });
}
