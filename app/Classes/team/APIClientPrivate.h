#pragma once

// The REST client's state, shared by the files that implement its requests.

#include "app/Classes/team/APIClient.h"
#include "app/Classes/team/AuthorizationCodeSignIn.h"
#include "app/Classes/team/OAuth2Handler.h"

#include <QtCore/QJsonArray>
#include <QtNetwork/QNetworkAccessManager>

#include <deque>

class QNetworkReply;

// One request from its call until its completion has run.
struct APIClient::Request {
    QString endPoint;
    QByteArray method;
    QUrl url;
    std::optional<QByteArray> body;
    Progress progress;
    Completion completion;
    QNetworkReply* reply = nullptr;
    bool retriedAfterRefresh = false;
    bool cancelled = false;
    bool finished = false;
};

// The elements of `value` when it is a list of JSON objects; none otherwise.
inline std::optional<QList<QJsonObject>> jsonObjects(const QJsonValue& value) {
    if (!value.isArray())
        return std::nullopt;
    QList<QJsonObject> list;
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isObject())
            return std::nullopt;
        list.append(item.toObject());
    }
    return list;
}

struct APIClient::Private {
    QString endpointURL;
    DataModel* model = nullptr;
    TeamSession* teamSession = nullptr;
    std::unique_ptr<OAuth2Handler> oauth2Handler;
    QNetworkAccessManager sessionManager;

    // Requests waiting for the connection, the one using it, and all not yet answered.
    std::deque<std::shared_ptr<Request>> waiting;
    std::shared_ptr<Request> active;
    QList<std::shared_ptr<Request>> outstanding;

    std::optional<AuthorizationCodeSignIn> pendingSignIn;
    std::function<void()> logoutHandler;
    // Tells callbacks that outlive the client that it is gone.
    std::shared_ptr<int> life = std::make_shared<int>(0);
};
