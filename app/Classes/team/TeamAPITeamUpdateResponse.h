#pragma once

#include <QtCore/QJsonObject>

#include <optional>

// The outcome of creating or changing a member. Both fields absent: an unexpected reply
// (any status but 200 and 400, or none).
struct TeamAPITeamUpdateResponse {
    enum class SuccessType {
        created,            // "created"
        updated,            // "updated"
        activationMailSent, // "activation_mail_sent"
        changeEmailSent,    // "change_mail_sent"
    };
    enum class ErrorType {
        invalidName,      // "invalid_name"
        invalidEmail,     // "invalid_email"
        duplicateEmail,   // "duplicate_email"
        notAllowed,       // "not_allowed"
        invalidPassword,  // "invalid_password"
        passwordMismatch, // "password_mismatch"
        unknown,          // "unknown", and any refusal without a known reason
    };

    // 200 is `created`, whatever the body says.
    static TeamAPITeamUpdateResponse createReply(int status, const std::optional<QJsonObject>& reply);
    // 200 is the case named by "action", `updated` when it names none.
    static TeamAPITeamUpdateResponse updateReply(int status, const std::optional<QJsonObject>& reply);

    std::optional<SuccessType> success;
    std::optional<ErrorType> error;

    bool operator==(const TeamAPITeamUpdateResponse& other) const = default;
};
