#include "app/Classes/team/TeamAPITeamUpdateResponse.h"

#include <array>
#include <utility>

namespace {

using SuccessType = TeamAPITeamUpdateResponse::SuccessType;
using ErrorType = TeamAPITeamUpdateResponse::ErrorType;

constexpr std::array<std::pair<SuccessType, const char*>, 4> successTypes{{
    {SuccessType::created, "created"},
    {SuccessType::updated, "updated"},
    {SuccessType::activationMailSent, "activation_mail_sent"},
    {SuccessType::changeEmailSent, "change_mail_sent"},
}};

constexpr std::array<std::pair<ErrorType, const char*>, 7> errorTypes{{
    {ErrorType::invalidName, "invalid_name"},
    {ErrorType::invalidEmail, "invalid_email"},
    {ErrorType::duplicateEmail, "duplicate_email"},
    {ErrorType::notAllowed, "not_allowed"},
    {ErrorType::invalidPassword, "invalid_password"},
    {ErrorType::passwordMismatch, "password_mismatch"},
    {ErrorType::unknown, "unknown"},
}};

// The case whose raw value is the reply's text under `key`.
template <typename T, std::size_t N>
std::optional<T> caseOf(const std::array<std::pair<T, const char*>, N>& cases,
                        const std::optional<QJsonObject>& reply, const char* key) {
    if (!reply)
        return std::nullopt;
    const QJsonValue value = reply->value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    for (const auto& [type, raw] : cases)
        if (value.toString() == QLatin1String(raw))
            return type;
    return std::nullopt;
}

std::optional<TeamAPITeamUpdateResponse> refusal(int status, const std::optional<QJsonObject>& reply) {
    if (status == 400)
        return TeamAPITeamUpdateResponse{std::nullopt,
                                         caseOf(errorTypes, reply, "error").value_or(ErrorType::unknown)};
    if (status != 200)
        return TeamAPITeamUpdateResponse{};
    return std::nullopt;
}

} // namespace

TeamAPITeamUpdateResponse TeamAPITeamUpdateResponse::createReply(int status,
                                                                 const std::optional<QJsonObject>& reply) {
    return refusal(status, reply).value_or(TeamAPITeamUpdateResponse{SuccessType::created, std::nullopt});
}

TeamAPITeamUpdateResponse TeamAPITeamUpdateResponse::updateReply(int status,
                                                                 const std::optional<QJsonObject>& reply) {
    return refusal(status, reply)
        .value_or(TeamAPITeamUpdateResponse{
            caseOf(successTypes, reply, "action").value_or(SuccessType::updated), std::nullopt});
}
