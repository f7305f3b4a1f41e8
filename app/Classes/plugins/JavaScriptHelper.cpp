#include "app/Classes/plugins/JavaScriptHelper.h"
#include "app/Classes/plugins/PluginSecrets.h"

#include "app/Classes/export/JSONExporter.h"
#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/plugins/JavaScriptBridgeObject.h"
#include "app/Classes/plugins/PluginAuthorization.h"
#include "app/Classes/plugins/PluginDesktop.h"
#include "app/Classes/team/LockedKeychainStore.h"

#include "platform/dispatch/MainQueue.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Date.h"
#include "Plinth/JavaScript/JavaScriptBridge.h"
#include "Plinth/LocaleHelpers.h"
#include "Plinth/Localization.h"
#include "Plinth/Logger.h"
#include "PlinthWidgets/AlertUI.h"

#include <unicode/ucurr.h>

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QStringDecoder>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr double kBillingSaveDelay = 1.0;

// A whole decimal number with an optional sign; none for anything else or an overflow.
std::optional<qint64> wholeNumber(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

bool isMissing(const QString& text) {
    return text.isEmpty() || text == QLatin1String("null") || text == QLatin1String("undefined");
}

// The texts of a script's list; none for anything that is no list.
QStringList texts(const QVariant& list) {
    QStringList result;
    if (list.typeId() != QMetaType::QVariantList)
        return result;
    for (const QVariant& item : list.toList())
        result << item.toString();
    return result;
}

} // namespace

JavaScriptHelper::JavaScriptHelper(DataModel& model, QString pluginID, ExportEnvironment environment,
                                   std::shared_ptr<PluginDesktop> desktop,
                                   std::function<void(std::function<void()>)> engineThread)
    : m_model(model), m_pluginID(std::move(pluginID)), m_environment(std::move(environment)),
      m_desktop(std::move(desktop)), m_engineThread(std::move(engineThread)),
      m_keyChainHelper(std::make_unique<LockedKeychainStore>(pluginKeychainPrefix(m_pluginID))) {}

JavaScriptHelper::~JavaScriptHelper() = default;

QVariantList JavaScriptHelper::timeEntries(const QVariant& start, const QVariant& end,
                                           const QVariant& taskIDs, const QString& limit,
                                           const QString& billingState, const QString& billable,
                                           const QString& userID) {
    if (start.typeId() != QMetaType::QDateTime || end.typeId() != QMetaType::QDateTime)
        return {};
    DataModel::RecordQuery query;
    query.from = Date::startOfDay(start.toDateTime().toLocalTime());
    query.to = Date::endOfDay(end.toDateTime().toLocalTime());
    query.taskIDs = texts(taskIDs);
    if (const auto cap = wholeNumber(limit); cap && *cap > 0)
        query.limit = int(std::min<qint64>(*cap, std::numeric_limits<int>::max()));
    if (const auto state = wholeNumber(billingState); state && *state >= 0 && *state <= 2)
        query.billingState = TaskRecordBillingState(*state);
    if (billable == QLatin1String("true") || billable == QLatin1String("false"))
        query.billable = billable == QLatin1String("true");
    if (!isMissing(userID))
        query.userID = userID;

    const QList<ATaskRecord*> records = m_model.records(query);
    const QList<QJsonObject> entries =
        JSONExporter(m_environment).exportDictionaries(records, ExportClusterOption::none);
    QVariantList list;
    list.reserve(entries.size());
    for (const QJsonObject& entry : entries)
        list.append(entry.toVariantMap());
    return list;
}

void JavaScriptHelper::setBillingState(const QVariant& recordIDs, double state) {
    const int normalised = state == 1 || state == 2 ? int(state) : 0;
    if (ObjectContext* context = m_model.coreDataCoordinator().context()) {
        const QStringList identifiers = texts(recordIDs);
        if (!identifiers.isEmpty()) {
            const QList<ATaskRecord*> records = fetch<ATaskRecord>(*context, identifiers);
            // All or nothing: a list with one record the member may not bill changes none.
            const bool allowed = std::all_of(records.cbegin(), records.cend(), [this](ATaskRecord* record) {
                return JavaScriptBridgeObject::teamAllows(m_model, record,
                                                          &AccessRights::canChangeBillingState);
            });
            if (!allowed) {
                JavaScriptBridge::throwError(JavaScriptBridgeObject::refusal());
                return;
            }
            for (ATaskRecord* record : records)
                record->setValue(QStringLiteral("billingState"), normalised);
        }
    }
    m_model.coreDataCoordinator().save(kBillingSaveDelay);
    m_model.performAction(DataModel::Event::taskRecordChanged);
}

QVariant JavaScriptHelper::userIDForEmail(const QString& email) const {
    for (const TeamMember& member : m_environment.members) {
        if (member.email() == email)
            return member.isMe() ? ATaskRecord::localUserID() : member.id();
    }
    return {};
}

void JavaScriptHelper::showAlert(const QString& title, const QString& message) const {
    AlertUI::showAlert(title, QString(), message, localized(QStringLiteral("okButtonTitle")));
}

QString JavaScriptHelper::currencyCode() const {
    ObjectContext* context = m_model.coreDataCoordinator().context();
    Preferences* preferences = context ? Preferences::fetch(*context) : nullptr;
    return preferences ? preferences->stringValue(QStringLiteral("currencyCode")) : QString();
}

QString JavaScriptHelper::currencySymbol() const {
    const QString code = currencyCode();
    if (code.isEmpty())
        return {};
    const std::u16string isoCode = code.toStdU16String();
    const QByteArray locale = LocaleHelpers::icuLocaleName();
    UBool isChoiceFormat = false;
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    const UChar* symbol = ucurr_getName(isoCode.c_str(), locale.constData(), UCURR_SYMBOL_NAME,
                                        &isChoiceFormat, &length, &status);
    if (U_FAILURE(status) || !symbol)
        return {};
    return QString(reinterpret_cast<const QChar*>(symbol), length);
}

void JavaScriptHelper::openURL(const QString& text) const {
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
                           scheme != QLatin1String("mailto")))
        return;
    MainQueue::async([desktop = m_desktop, url] { desktop->openURL(url); });
}

void JavaScriptHelper::openSaveDialog(const QString& fileName, const QString& content) const {
    MainQueue::async([desktop = m_desktop, fileName, content] {
        const std::optional<QString> path = desktop->chooseSaveFile(fileName);
        if (!path)
            return;
        QSaveFile file(*path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content.toUtf8()) < 0 || !file.commit())
            Logger::log(QStringLiteral("%1: %2").arg(*path, file.errorString()), __FILE__, "openSaveDialog",
                        __LINE__, true);
    });
}

void JavaScriptHelper::selectFile(const QString& title, const QVariant& extensions,
                                  const ScriptValue& callback) {
    // The run's objects stay with the script until its callback has run.
    std::shared_ptr<void> lifetime = m_runLifetime.lock();
    DataModel* model = &m_model;
    m_asksForFile = true;
    MainQueue::async([desktop = m_desktop, engineThread = m_engineThread,
                      runner = std::exchange(m_fileAnswerRunner, {}), model, lifetime, title,
                      types = texts(extensions), callback] {
        std::optional<QString> text;
        if (const std::optional<QString> path = desktop->chooseOpenFile(title, types)) {
            QFile file(*path);
            if (file.open(QIODevice::ReadOnly)) {
                const QByteArray bytes = file.readAll();
                auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
                const QString decoded = decoder(bytes);
                if (!decoder.hasError())
                    text = decoded;
            }
        }
        auto call = [lifetime, callback, text] {
            ScriptValue exception;
            const std::optional<ScriptValue> answer =
                callback.call(text ? QVariantList{*text} : QVariantList{}, &exception);
            if (!answer && !exception.isUndefined())
                Logger::log(exception.toString(), __FILE__, "selectFile", __LINE__, true);
            return answer && !(answer->isBool() && !answer->toBool());
        };
        if (runner) {
            runner(text.has_value(), std::move(call));
            return;
        }
        engineThread([model, call] {
            call();
            // What the callback made is saved and cleaned up as after a run.
            model->coreDataCoordinator().save(
                [model] { JavaScriptBridgeObject::deleteMarkedObjects(*model); });
        });
    });
}

void JavaScriptHelper::setSecureValue(const QString& key, const QString& value) {
    if (isMissing(value) && !value.isEmpty())
        m_keyChainHelper->remove(key);
    else
        m_keyChainHelper->set(value, key);
}

QVariant JavaScriptHelper::getSecureValue(const QString& key) {
    const std::optional<QByteArray> data = m_keyChainHelper->getData(key);
    if (!data)
        return {};
    return QString::fromUtf8(*data);
}

QString JavaScriptHelper::beginAuthorization() const {
    return PluginAuthorization::begin(m_pluginID);
}
