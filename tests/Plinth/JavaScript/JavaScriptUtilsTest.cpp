#include "Plinth/JavaScript/JavaScriptUtils.h"
#include "Plinth/JavaScript/JavaScriptPlugin.h"

#include "Plinth/ErrorLogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>

#include <mutex>
#include <thread>

namespace {

using TestSupport::readFile;
using TestSupport::writeFile;

// A plug-in folder inside a temporary folder, with a neighbour outside the plug-in.
class ScriptFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        QDir(m_root.path()).mkpath(QStringLiteral("plugin"));
        writeFile(outside(QStringLiteral("secret.txt")), "secret");
    }

    QString plugin(const QString& name = {}) const {
        return m_root.filePath(QStringLiteral("plugin/") + name);
    }
    QString outside(const QString& name) const { return m_root.filePath(name); }

    ScriptValue run(const QString& script) const {
        const JavaScriptPlugin runner(plugin(), {{QStringLiteral("Greeting"), QStringLiteral("Guten Tag")}});
        return runner.execute(script, {}, {}).value_or(ScriptValue());
    }

    QTemporaryDir m_root;
};

TEST_F(ScriptFiles, writeReadAndRemoveStayInsideThePluginFolder) {
    run(QStringLiteral("utils.writeToFile('note.txt', 'Grüße')"));
    EXPECT_EQ(readFile(plugin(QStringLiteral("note.txt"))), QByteArray("Grüße"));
    EXPECT_EQ(run(QStringLiteral("utils.contentsOfFile('note.txt')")).toString(), QStringLiteral("Grüße"));
    EXPECT_TRUE(run(QStringLiteral("utils.fileExists('note.txt')")).toBool());

    run(QStringLiteral("utils.writeToFile('note.txt', 'replaced')"));
    EXPECT_EQ(readFile(plugin(QStringLiteral("note.txt"))), QByteArray("replaced"));

    writeFile(plugin(QStringLiteral("sub/deep/x.txt")), "x");
    run(QStringLiteral("utils.removeFile('note.txt'); utils.removeFile('sub')"));
    EXPECT_FALSE(QFile::exists(plugin(QStringLiteral("note.txt"))));
    EXPECT_FALSE(QFile::exists(plugin(QStringLiteral("sub"))));
}

TEST_F(ScriptFiles, missingFoldersAreNotCreated) {
    run(QStringLiteral("utils.writeToFile('sub/x.txt', 'x')"));
    EXPECT_FALSE(QFile::exists(plugin(QStringLiteral("sub"))));
    EXPECT_TRUE(run(QStringLiteral("utils.contentsOfFile('sub/x.txt')")).isUndefined());
}

TEST_F(ScriptFiles, invalidUTF8ReadsAsUndefined) {
    writeFile(plugin(QStringLiteral("bad.txt")), QByteArray("\xff\xfe\x80", 3));
    EXPECT_TRUE(run(QStringLiteral("utils.contentsOfFile('bad.txt')")).isUndefined());
}

TEST_F(ScriptFiles, pathsWithTwoDotsOrAbsolutePathsAreRefused) {
    writeFile(plugin(QStringLiteral("a..b")), "a");
    EXPECT_FALSE(run(QStringLiteral("utils.fileExists('a..b')")).toBool());
    run(QStringLiteral("utils.writeToFile('../x', 'x'); utils.removeFile('../secret.txt')"));
    EXPECT_FALSE(QFile::exists(outside(QStringLiteral("x"))));
    EXPECT_TRUE(QFile::exists(outside(QStringLiteral("secret.txt"))));

    // Refused even where the absolute path names a file of the plug-in's own.
    writeFile(plugin(QStringLiteral("own.txt")), "own");
    const QString own = plugin(QStringLiteral("own.txt"));
    EXPECT_TRUE(run(QStringLiteral("utils.contentsOfFile('%1')").arg(own)).isUndefined());
    EXPECT_FALSE(run(QStringLiteral("utils.fileExists('%1')").arg(own)).toBool());
    run(QStringLiteral("utils.removeFile('%1'); utils.writeToFile('/new.txt', 'x')").arg(own));
    EXPECT_TRUE(QFile::exists(own));
    EXPECT_FALSE(QFile::exists(plugin(QStringLiteral("new.txt"))));
}

TEST_F(ScriptFiles, symbolicLinksOutOfTheFolderAreRefused) {
    ASSERT_TRUE(QFile::link(outside(QStringLiteral("secret.txt")), plugin(QStringLiteral("link.txt"))));
    ASSERT_TRUE(QFile::link(m_root.path(), plugin(QStringLiteral("up"))));

    EXPECT_FALSE(
        run(QStringLiteral("utils.fileExists('link.txt') || utils.fileExists('up/secret.txt')")).toBool());
    EXPECT_TRUE(run(QStringLiteral("utils.contentsOfFile('link.txt')")).isUndefined());
    EXPECT_TRUE(run(QStringLiteral("utils.contentsOfFile('up/secret.txt')")).isUndefined());
    run(QStringLiteral("utils.writeToFile('link.txt', 'changed'); utils.writeToFile('up/new.txt', 'new');"
                       "utils.removeFile('up/secret.txt')"));
    EXPECT_EQ(readFile(outside(QStringLiteral("secret.txt"))), QByteArray("secret"));
    EXPECT_FALSE(QFile::exists(outside(QStringLiteral("new.txt"))));
}

TEST_F(ScriptFiles, linksThatStayInsideWork) {
    writeFile(plugin(QStringLiteral("data/real.txt")), "inside");
    ASSERT_TRUE(QFile::link(plugin(QStringLiteral("data/real.txt")), plugin(QStringLiteral("alias.txt"))));
    EXPECT_EQ(run(QStringLiteral("utils.contentsOfFile('alias.txt')")).toString(), QStringLiteral("inside"));
}

TEST_F(ScriptFiles, thePluginFolderItselfCannotBeRemoved) {
    run(QStringLiteral("utils.removeFile(''); utils.removeFile('/')"));
    EXPECT_TRUE(QFileInfo(plugin()).isDir());
}

struct TextCase {
    const char* name;
    const char* script;
    const char* expected;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class ScriptText : public ScriptFiles, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ScriptText, answersTheExpectedText) {
    EXPECT_EQ(run(QString::fromUtf8(GetParam().script)).toString().toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptText,
    ::testing::Values(TextCase{"Base64OfEmptyText", "utils.base64Encode('')", ""},
                      TextCase{"Base64OfUnicode", "utils.base64Encode('Grüße')", "R3LDvMOfZQ=="},
                      TextCase{"Base64RoundTrip", "utils.base64Decode(utils.base64Encode('a\\nb'))", "a\nb"},
                      TextCase{"Base64DecodeOfNonsense", "utils.base64Decode('not base64!')", ""},
                      TextCase{"Base64DecodeWithLineBreak", "utils.base64Decode('R3LD\\nvMOfZQ==')", ""},
                      TextCase{"Base64DecodeWithoutPadding", "utils.base64Decode('R3LDvMOfZQ')", ""},
                      TextCase{"Base64DecodeOfInvalidUTF8", "utils.base64Decode('//79')", ""},
                      TextCase{"LocalizedKey", "utils.localize('Greeting')", "Guten Tag"},
                      TextCase{"MissingKeyIsTheKey", "utils.localize('Missing')", "Missing"},
                      TextCase{"MarkdownToHTML", "utils.markdownToHTML('# Hi\\n\\n- [ ] ~~a~~\\n')",
                               "<h1>Hi</h1><ul><li><p><del>a</del></p></li></ul>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JavaScriptUtils, logWritesArraysObjectsAndTextToTheErrorLog) {
    ErrorLogCapture log;
    JavaScriptPlugin(QStringLiteral("/nonexistent"), {})
        .execute(QStringLiteral(
                     "utils.log([1, 'a']); utils.log({k: 'v'}); utils.log('plain'); utils.log(undefined)"),
                 {}, {});
    const QStringList entries = log.entries();
    ASSERT_EQ(entries.size(), 4);
    const QStringList texts{QStringLiteral("[1,\"a\"]"), QStringLiteral("{\"k\":\"v\"}"),
                            QStringLiteral("plain"), QStringLiteral("undefined")};
    for (qsizetype i = 0; i < texts.size(); ++i) {
        EXPECT_TRUE(entries[i].startsWith(QStringLiteral("JavaScriptUtils.log:")))
            << entries[i].toStdString();
        EXPECT_EQ(entries[i].section(QStringLiteral(": "), 1), texts[i]);
    }
}

// The plug-in's HTTP peer: answers every request with what it received.
class EchoServer {
public:
    struct Seen {
        std::string method;
        std::string target;
        std::string body;
        httplib::Headers headers;
    };

    EchoServer() {
        auto handler = [this](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(m_mutex);
                m_seen = {request.method, request.target, request.body, request.headers};
            }
            response.status = request.path == "/missing" ? 404 : 201;
            response.set_header("X-Echo", "yes");
            if (request.path != "/empty")
                response.set_content("{\"ok\":true}", "application/json");
        };
        m_server.Get(".*", handler);
        m_server.Post(".*", handler);
        m_server.Put(".*", handler);
        // The socket listens once bound: requests made before the thread runs wait in its backlog.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~EchoServer() {
        m_server.stop();
        m_thread.join();
    }

    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
    }
    Seen seen() const {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    Seen m_seen;
};

class ScriptRequest : public ::testing::Test {
protected:
    void SetUp() override { QCoreApplication::setApplicationVersion(QStringLiteral("3.2.1")); }
    void TearDown() override { QCoreApplication::setApplicationVersion(QString()); }

    QVariantMap request(const QString& call) const {
        const auto result =
            JavaScriptPlugin(QStringLiteral("/nonexistent"), {})
                .execute(QStringLiteral("utils.request(") + call + QStringLiteral(")"), {}, {});
        return result ? result->toVariant().toMap() : QVariantMap();
    }
    std::string header(const char* name) const {
        return server.seen().headers.count(name) ? server.seen().headers.find(name)->second
                                                 : std::string("<none>");
    }

    EchoServer server;
};

TEST_F(ScriptRequest, returnsStatusBodyAndHeadersAndSendsTheFixedUserAgent) {
    ErrorLogCapture log;
    const QVariantMap answer =
        request(QStringLiteral("'%1', 'GET', {'User-Agent': 'Mine', 'X-Key': 'k'}, null")
                    .arg(server.url(QStringLiteral("/items"))));
    EXPECT_EQ(answer.value(QStringLiteral("statusCode")).toInt(), 201);
    EXPECT_EQ(answer.value(QStringLiteral("result")).toString(), QStringLiteral("{\"ok\":true}"));
    EXPECT_EQ(answer.value(QStringLiteral("headers")).toMap().value(QStringLiteral("X-Echo")).toString(),
              QStringLiteral("yes"));
    EXPECT_EQ(header("User-Agent"), "Velt/3.2.1 JSPlugin/1.2");
    EXPECT_EQ(header("X-Key"), "k");
    EXPECT_EQ(header("Accept"), "application/json");
    EXPECT_EQ(header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_TRUE(log.entries().isEmpty());
}

struct RequestCase {
    const char* name;
    const char* method;
    const char* path;
    const char* headers;
    const char* parameters;
    const char* sentMethod;
    const char* sentTarget;
    const char* sentBody;
};

void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.name;
}

class ScriptRequestShapes : public ScriptRequest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(ScriptRequestShapes, sendsQueryOrBodyByMethod) {
    const RequestCase& c = GetParam();
    request(QStringLiteral("'%1', '%2', %3, %4")
                .arg(server.url(QString::fromUtf8(c.path)), QString::fromUtf8(c.method),
                     QString::fromUtf8(c.headers), QString::fromUtf8(c.parameters)));
    const EchoServer::Seen seen = server.seen();
    EXPECT_EQ(seen.method, c.sentMethod);
    EXPECT_EQ(seen.target, c.sentTarget);
    EXPECT_EQ(seen.body, c.sentBody);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptRequestShapes,
    ::testing::Values(
        RequestCase{"GetReplacesTheQuery", "GET", "/q?a=1", "null", "{b: 2}", "GET", "/q?b=2", ""},
        RequestCase{"GetWithoutParametersDropsTheQuery", "GET", "/q?a=1", "undefined", "null", "GET", "/q",
                    ""},
        RequestCase{"GetEncodesQueryComponents", "GET", "/q", "null", "{t: 'a&b=c d', yes: true, n: 2.5}",
                    "GET", "/q?n=2.5&t=a%26b%3Dc%20d&yes=1", ""},
        RequestCase{"GetSendsTheShortestTextOfANumber", "GET", "/q", "null",
                    "{a: 0.1, b: 0.1 + 0.2, c: 1e-7, d: 2 ** 60, e: 1234567890123456}", "GET",
                    "/q?a=0.1&b=0.30000000000000004&c=1e-07&d=1152921504606847000&e=1234567890123456", ""},
        RequestCase{"PostSendsCompactJSON", "POST", "/p?keep=1", "null", "{name: 'x', n: 1}", "POST",
                    "/p?keep=1", "{\"n\":1,\"name\":\"x\"}"},
        RequestCase{"PutSendsNeitherBodyNorQuery", "PUT", "/u", "null", "{name: 'x'}", "PUT", "/u", ""},
        RequestCase{"HeaderWithLineBreakIsDropped", "GET", "/h", "{'X-Evil': 'a\\r\\nX-Injected: 1'}", "null",
                    "GET", "/h", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptRequest, contentTypeCanBeReplacedAndInjectedHeadersNeverArrive) {
    request(QStringLiteral(
                "'%1', 'POST', {'Content-Type': 'text/plain', 'X-Evil': 'a\\r\\nX-Injected: 1'}, {a: 1}")
                .arg(server.url(QStringLiteral("/c"))));
    EXPECT_EQ(header("Content-Type"), "text/plain");
    EXPECT_EQ(header("X-Injected"), "<none>");
    EXPECT_EQ(header("X-Evil"), "<none>");
}

TEST_F(ScriptRequest, errorStatusStillAnswersWithItsBody) {
    const QVariantMap answer =
        request(QStringLiteral("'%1', 'GET', null, null").arg(server.url(QStringLiteral("/missing"))));
    EXPECT_EQ(answer.value(QStringLiteral("statusCode")).toInt(), 404);
    EXPECT_EQ(answer.value(QStringLiteral("result")).toString(), QStringLiteral("{\"ok\":true}"));
}

struct UnreachableCase {
    const char* name;
    QString url;
};

void PrintTo(const UnreachableCase& c, std::ostream* os) {
    *os << c.name;
}

class ScriptRequestUnreachable : public ::testing::TestWithParam<UnreachableCase> {};

TEST_P(ScriptRequestUnreachable, answersZeroEmptyAndLogsNothing) {
    ErrorLogCapture log;
    QTemporaryDir folder;
    writeFile(folder.filePath(QStringLiteral("local.json")), "{\"local\":true}");
    const QString url = QString(GetParam().url).replace(QStringLiteral("FOLDER"), folder.path());
    const auto result =
        JavaScriptPlugin(QStringLiteral("/nonexistent"), {})
            .execute(QStringLiteral("utils.request(u, 'GET', null, null)"), {{QStringLiteral("u"), url}}, {});
    ASSERT_TRUE(result);
    const QVariantMap answer = result->toVariant().toMap();
    EXPECT_EQ(answer.value(QStringLiteral("statusCode")), QVariant(0.0));
    EXPECT_EQ(answer.value(QStringLiteral("result")), QVariant(QString()));
    EXPECT_EQ(answer.value(QStringLiteral("headers")), QVariant(QVariantMap()));
    EXPECT_TRUE(log.entries().isEmpty());
}

// Port 9 on the loopback has no listener here: the connection is refused at once.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptRequestUnreachable,
    ::testing::Values(UnreachableCase{"ClosedPort", QStringLiteral("http://127.0.0.1:9/x")},
                      UnreachableCase{"FileScheme", QStringLiteral("file://FOLDER/local.json")},
                      UnreachableCase{"DataScheme", QStringLiteral("data:application/json,%7B%7D")},
                      UnreachableCase{"NoScheme", QStringLiteral("just/a/path")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JavaScriptUtils, urlThatDoesNotParseAnswersAnEmptyObject) {
    const JavaScriptUtils utils(QStringLiteral("Velt"), QStringLiteral("/nonexistent"), {});
    EXPECT_TRUE(
        utils.request(QStringLiteral("http://exa mple.com/%zz"), QStringLiteral("GET"), {}, {}).isEmpty());
}

} // namespace
