#include "app/Classes/forms/RecordFormElements.h"

#include "app/Classes/controls/FormItemBuilders.h"
#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/forms/RecordFormServices.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/team/TeamMembersModel.h"
#include "app/Classes/tracking/TimeTracker.h"

#include "Plinth/Clock.h"
#include "Plinth/Localization.h"
#include "Vellum/FormElementDropDown.h"

std::optional<QString> initialMemberID(const ATaskRecord* record, const TeamSession& session) {
    if (record && !record->userID().isEmpty())
        return record->userID();
    const std::optional<TeamMember>& member = session.member();
    if (!member)
        return std::nullopt;
    return member->isMe() ? ATaskRecord::localUserID() : member->id();
}

void requestMemberItems(const std::shared_ptr<FormElementDropDown>& dropDown, TeamMembersModel* members,
                        const std::optional<QString>& selectedID) {
    if (!members)
        return;
    const std::weak_ptr<FormElementDropDown> weakDropDown = dropDown;
    members->refresh(false, [weakDropDown, selectedID](const QList<TeamMember>& delivered) {
        if (const auto dropDown = weakDropDown.lock())
            setTeamMemberItems(*dropDown, delivered, selectedID);
    });
}

QString chosenUserID(const FormElementDropDown& dropDown, const ATaskRecord* record) {
    const QString chosen = dropDown.selectedValue().value_or(QString());
    if (!chosen.isEmpty())
        return chosen;
    if (record && !record->userID().isEmpty())
        return record->userID();
    return ATaskRecord::localUserID();
}

bool stopRunningRecord(const RecordFormServices& services, ATaskRecord* record) {
    ATask* task = record ? record->relatedTask() : nullptr;
    if (!services.timeTracker || !task)
        return false;
    task->updatedCache();
    if (task->cache().activeRecord != record)
        return false;
    services.model.beginUndoGroup(localized(QStringLiteral("ProjectContextInteractionStopTimer")));
    services.timeTracker->stop(task, Clock::now());
    services.model.endUndoGroup();
    return true;
}

bool stopTimerMovedOnto(const RecordFormServices& services, const ATaskRecord* record, ATask* target) {
    if (!services.timeTracker || !record || !target || record->timeEnd() || record->relatedTask() == target ||
        record->userID() != ATaskRecord::localUserID())
        return false;
    services.timeTracker->stop(target, Clock::now());
    return true;
}

void endTimerMovedBeside(const RecordFormServices& services, ATaskRecord* record) {
    if (!services.timeTracker || !record || record->timeEnd() ||
        record->userID() != ATaskRecord::localUserID())
        return;
    record->endNow();
    services.timeTracker->ended(record);
}

QString escapedMarkdown(const QString& text) {
    QString escaped;
    escaped.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            escaped += QLatin1Char(' ');
            continue;
        }
        if (c.unicode() < 128 && (c.isPunct() || c.isSymbol()))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

RGBColor formColor(const QString& name) {
    const QColor color = NamedColors::named(name);
    return {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}
